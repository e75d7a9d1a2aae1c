#ifndef MEMORYADAPTER_H
#define MEMORYADAPTER_H

#include "mpiadapterport.h"
#include "mpiimage.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QtEndian>

#include <functional>
#include <memory>
#include <optional>

// An adapter port on a byte memory that the test lays out: the driver's
// reads take its bytes, its writes are kept. The test keeps the state, the
// driver owns the port.
struct AdapterState
{
    QByteArray memory;
    QList<QByteArray> written;
    bool present = true;
    // What a write answers, when not the whole message.
    std::optional<int> writeResult;
    // Offsets whose reads deliver fewer bytes, and how many.
    QMap<quint32, int> shortReads;
    int reads = 0;
    // Called before each read, `reads` already counting it.
    std::function<void()> beforeRead;

    // The memory of an adapter that runs the session of `image`: every block
    // with `status`, its data zero.
    void adopt(const QByteArray &image, unsigned short status = Mpi::StatusCurrent)
    {
        memory = image;
        const int sections = qFromLittleEndian<quint16>(image.constData() + 2);
        int end = image.size();
        for (int at = 4 + 6 * sections; at < image.size(); at += MpiDataHeader::Size) {
            qToLittleEndian<quint16>(status, memory.data() + at + 6);
            const MpiDataHeader header = MpiDataHeader::fromBytes(image.constData() + at);
            end = qMax(end, header.dataOffset + header.length);
        }
        memory.append(QByteArray(end - memory.size(), '\0'));
    }
    // The data offset of the block whose data header is the n-th.
    int dataOffsetOf(int n) const
    {
        const int sections = qFromLittleEndian<quint16>(memory.constData() + 2);
        return MpiDataHeader::fromBytes(memory.constData() + 4 + 6 * sections + n * MpiDataHeader::Size).dataOffset;
    }
    void setStatus(int n, unsigned short status)
    {
        const int sections = qFromLittleEndian<quint16>(memory.constData() + 2);
        qToLittleEndian<quint16>(status, memory.data() + 4 + 6 * sections + n * MpiDataHeader::Size + 6);
    }
    void setIdentifier(unsigned short identifier) { qToLittleEndian<quint16>(identifier, memory.data()); }
};

class MemoryAdapter : public MpiAdapterPort
{
public:
    explicit MemoryAdapter(std::shared_ptr<AdapterState> state)
        : m_state(std::move(state))
    {
    }

    bool open() override
    {
        if (!m_state->present)
            return false;
        if (!m_open) {
            m_open = true;
            countOpen();
        }
        return true;
    }
    bool isOpen() const override { return m_open; }
    int write(const QByteArray &message) override
    {
        m_state->written.append(message);
        return m_state->writeResult.value_or(message.size());
    }
    int read(quint32 offset, int length, QByteArray &data) override
    {
        ++m_state->reads;
        if (m_state->beforeRead)
            m_state->beforeRead();
        const int available = qMax(0, m_state->memory.size() - int(offset));
        const int n = qMin(qMin(length, available), m_state->shortReads.value(offset, length));
        data = m_state->memory.mid(int(offset), n);
        return n;
    }
    // Drops the open, as a restarted adapter does.
    void close() { m_open = false; }

private:
    std::shared_ptr<AdapterState> m_state;
    bool m_open = false;
};

#endif // MEMORYADAPTER_H
