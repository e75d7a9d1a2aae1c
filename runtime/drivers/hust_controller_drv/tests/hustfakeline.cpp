#include "hustfakeline.h"

#include "hustframes.h"

#include <QThread>
#include <QVariant>

namespace {

QByteArray shifted(quint32 value)
{
    QByteArray digits = QByteArray::number(value, 16).rightJustified(8, '0');
    for (char &c : digits) {
        if (c >= 'a' && c <= 'f')
            c = char(':' + (c - 'a'));
    }
    return digits;
}

quint32 unshifted(const QByteArray &digits)
{
    quint32 value = 0;
    for (char c : digits)
        value = (value << 4) | quint32((c - '0') & 0xf);
    return value;
}

} // namespace

HustFakeLine::HustFakeLine()
    : TestChannel(DeviceSetting(DEVICE_RS232, QStringLiteral("COM1"), 38400, 7, 2, 2))
{
    m_clock.start();
}

void HustFakeLine::setPrograms(const QByteArray &current, const QByteArray &all)
{
    QMutexLocker locker(&m_lock);
    m_currentProgram = current;
    m_allPrograms = all;
}

void HustFakeLine::setProgramCut(int bytes)
{
    QMutexLocker locker(&m_lock);
    m_programCut = bytes;
}

void HustFakeLine::setProgramsVary(bool vary)
{
    QMutexLocker locker(&m_lock);
    m_programsVary = vary;
}

int HustFakeLine::programRequests() const
{
    QMutexLocker locker(&m_lock);
    return m_programRequests;
}

QList<QPair<QByteArray, qint64>> HustFakeLine::transferFrames() const
{
    QMutexLocker locker(&m_lock);
    return m_transferFrames;
}

QByteArray HustFakeLine::programReply(bool all)
{
    ++m_programRequests;
    QByteArray text = all ? m_allPrograms : m_currentProgram;
    if (m_programsVary)
        text += "\n(" + QByteArray::number(m_programRequests) + ")";
    const QByteArray reply = QByteArray("\x12%\r") + text + "%\x14";
    return m_programCut < 0 ? reply : reply.left(m_programCut);
}

void HustFakeLine::setSilent(bool silent)
{
    QMutexLocker locker(&m_lock);
    m_silent = silent;
}

void HustFakeLine::setHCodesAfterNextReadList(const QList<quint32> &codes)
{
    QMutexLocker locker(&m_lock);
    m_nextCodes = codes;
}

void HustFakeLine::setGarbage(const QByteArray &bytes)
{
    QMutexLocker locker(&m_lock);
    m_garbage = bytes;
}

void HustFakeLine::setShortField(int position)
{
    QMutexLocker locker(&m_lock);
    m_shortField = position;
}

void HustFakeLine::setChatty(bool chatty)
{
    QMutexLocker locker(&m_lock);
    m_chatty = chatty;
}

void HustFakeLine::setFlushLandsMidReply(int step)
{
    QMutexLocker locker(&m_lock);
    m_flushStep = step;
}

void HustFakeLine::setWriteLimit(int bytes)
{
    QMutexLocker locker(&m_lock);
    m_writeLimit = bytes;
}

void HustFakeLine::setValue(int dword, quint32 value)
{
    QMutexLocker locker(&m_lock);
    m_memory[dword] = value;
}

quint32 HustFakeLine::value(int dword) const
{
    QMutexLocker locker(&m_lock);
    return m_memory.value(dword);
}

QList<QByteArray> HustFakeLine::writes() const
{
    QMutexLocker locker(&m_lock);
    return m_writes;
}

QList<QByteArray> HustFakeLine::frames() const
{
    QMutexLocker locker(&m_lock);
    return m_frames;
}

int HustFakeLine::readListFrames() const
{
    QMutexLocker locker(&m_lock);
    return m_readLists;
}

int HustFakeLine::stopFrames() const
{
    QMutexLocker locker(&m_lock);
    return m_stops;
}

QStringList HustFakeLine::lastKeys() const
{
    QMutexLocker locker(&m_lock);
    return m_keys;
}

int HustFakeLine::emptyReads() const
{
    QMutexLocker locker(&m_lock);
    return m_emptyReads;
}

bool HustFakeLine::streaming() const
{
    QMutexLocker locker(&m_lock);
    return m_streaming;
}

void HustFakeLine::clearLog()
{
    QMutexLocker locker(&m_lock);
    m_writes.clear();
    m_frames.clear();
    m_transferFrames.clear();
    m_readLists = 0;
    m_stops = 0;
    m_emptyReads = 0;
}

int HustFakeLine::write(char *buf, int len)
{
    QMutexLocker locker(&m_lock);
    const int taken = m_writeLimit < 0 ? len : qMin(len, m_writeLimit);
    const QByteArray bytes(buf, taken);
    m_writes << bytes;
    m_received += bytes;
    for (;;) {
        const int start = m_received.indexOf(HustFrames::DC2);
        const int end = m_received.indexOf(HustFrames::DC4, start);
        if (start < 0 || end < 0)
            break;
        const QByteArray frame = m_received.mid(start, end - start + 1);
        m_received.remove(0, end + 1);
        m_frames << frame;
        take(frame);
    }
    return taken;
}

void HustFakeLine::take(const QByteArray &frame)
{
    const QList<QByteArray> lines = frame.mid(3, frame.size() - 5).split(HustFrames::CR);
    const QByteArray program = lines.value(0);
    const QByteArray number = lines.value(1);
    if (program == "O9000" && number == "N0") {
        ++m_readLists;
        m_keys.clear();
        for (int i = 3; i < lines.size(); ++i) {
            if (lines.at(i).startsWith('d'))
                m_keys << QString::fromLatin1(lines.at(i));
        }
        m_streaming = true;
        m_codes = m_nextCodes;
        m_nextCodes.clear();
        m_pending.clear();
    } else if (program == "O9000" && number == "N1") {
        ++m_stops;
        m_streaming = false;
    } else if (program == "O9012" && number == "N10768") {
        const QByteArray value = lines.value(2);
        if (value == "D000003>:" || value == "D000003?1")
            m_pending += programReply(value == "D000003?1");
        else
            m_transferFrames << qMakePair(frame, m_clock.elapsed());
    } else if (program == "O9012") {
        m_memory[number.mid(1).toInt()] = unshifted(lines.value(2).mid(1));
    } else if (program == "O9000" && number == "N100011") {
        m_transferFrames << qMakePair(frame, m_clock.elapsed());
    } else if (!frame.startsWith("\x12%\r")) {
        m_transferFrames << qMakePair(frame, m_clock.elapsed());
    } else if (program == "O9013" || program == "O9014") {
        const int dword = number.mid(1).toInt();
        const int bit = lines.value(2).mid(1).toInt();
        if (program == "O9013")
            m_memory[dword] |= 1u << bit;
        else
            m_memory[dword] &= ~(1u << bit);
    }
}

QByteArray HustFakeLine::reply()
{
    const quint32 hCode = m_codes.isEmpty() ? ++m_hCode : m_codes.takeFirst();
    QByteArray reply = m_garbage + HustFrames::DC2 + 'H' + shifted(hCode) + HustFrames::CR + 'v'
                     + QByteArray::number(m_keys.size()).rightJustified(2, '0') + HustFrames::CR;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QByteArray field = shifted(m_memory.value(m_keys.at(i).mid(1).toInt()));
        reply += 'd' + (i == m_shortField ? field.right(5) : field) + HustFrames::CR;
    }
    // The rest of a reply's length is not looked at.
    return reply + QByteArray("%") + HustFrames::DC4 + QByteArray(8, ' ');
}

int HustFakeLine::read(char *buf, int len)
{
    QMutexLocker locker(&m_lock);
    if (m_silent || (!m_streaming && m_pending.isEmpty())) {
        ++m_emptyReads;
        locker.unlock();
        QThread::msleep(1);
        return 0;
    }
    while (m_streaming && m_pending.size() < len)
        m_pending += reply();
    const int count = qMin(len, m_pending.size());
    std::copy(m_pending.constBegin(), m_pending.constBegin() + count, buf);
    m_pending.remove(0, count);
    return count;
}

bool HustFakeLine::query(IoCtlCode code, QVariant &value)
{
    QMutexLocker locker(&m_lock);
    if (code != IOCTL_BYTES_AVAILABLE)
        return false;
    value = m_chatty ? 100 : m_silent ? 0 : m_pending.size();
    return true;
}

bool HustFakeLine::configure(IoCtlCode code, QVariant)
{
    QMutexLocker locker(&m_lock);
    if (code != IOCTL_FLUSH)
        return true;
    m_pending.clear();
    if (m_streaming && m_flushStep > 0) {
        m_pending = reply();
        m_flushPhase = (m_flushPhase + m_flushStep) % m_pending.size();
        m_pending.remove(0, m_flushPhase);
    }
    return true;
}
