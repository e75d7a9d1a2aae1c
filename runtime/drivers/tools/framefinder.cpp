/*
 * Collects line bytes in m_held and cuts frames out of them by the rule's verdicts. append() or
 * readFrom() adds bytes, then takeFrame() is called until it returns false. m_at marks the first
 * byte not yet consumed; the bytes before it are dropped at the next append().
 */
#include "framefinder.h"

#include "abstractdeviceinterface.h"

namespace {

// The most one read takes from the channel.
constexpr int ReadChunk = 4096;

} // namespace

FrameFinder::FrameFinder(int capacity, Rule rule)
    : m_capacity(qMax(1, capacity))
    , m_rule(std::move(rule))
{
}

void FrameFinder::append(const QByteArray &bytes)
{
    // What was taken goes before the buffer grows.
    if (m_at > 0) {
        m_held.remove(0, m_at);
        m_at = 0;
    }
    m_held += bytes;
}

QByteArray FrameFinder::readAvailable(AbstractDeviceInterface *channel)
{
    QByteArray bytes(ReadChunk, '\0');
    // A missing channel or a negative result ends up as an empty array, just like silence.
    const int count = channel ? channel->readSome(bytes.data(), bytes.size()) : -1;
    bytes.resize(qBound(0, count, ReadChunk));
    return bytes;
}

bool FrameFinder::readFrom(AbstractDeviceInterface *channel)
{
    const QByteArray bytes = readAvailable(channel);
    append(bytes);
    return !bytes.isEmpty();
}

bool FrameFinder::takeFrame(QByteArray &frame)
{
    while (heldSize() > 0) {
        const Scan scan = m_rule(m_held.constData() + m_at, heldSize());
        // At least one byte goes per verdict, so a length of 0 cannot stall the loop.
        const int length = qBound(1, scan.length, heldSize());
        switch (scan.verdict) {
        case Verdict::NeedMore:
            // A start that the capacity does not settle is none.
            if (heldSize() < m_capacity)
                return false;
            skip(1);
            break;
        case Verdict::Frame:
            frame = m_held.mid(m_at, length);
            m_at += length;
            m_endsOnDamage = false;
            return true;
        case Verdict::Damaged:
            ++m_damaged;
            skip(length);
            // Set after skip(), which clears it.
            m_endsOnDamage = true;
            break;
        case Verdict::NoFrame:
            skip(1);
            break;
        }
    }
    return false;
}

void FrameFinder::lineFellSilent()
{
    // Also clears the damage flag, so endsOnDamagedFrame() must be asked before this call.
    skip(heldSize());
}

void FrameFinder::skip(int count)
{
    m_endsOnDamage = false;
    count = qBound(0, count, heldSize());
    m_skipped += count;
    m_at += count;
}
