#ifndef DIRECTNETSLAVE_H
#define DIRECTNETSLAVE_H

#include <QByteArray>
#include <QList>
#include <QMap>

// A DirectNET slave for a scripted channel, written from the protocol's
// steps: it answers the enquiry, a read or write header, the master's ACK
// after a read block and a write's data block, and keeps each data type's
// memory as bytes at their header addresses (one less than the header
// names; V memory two bytes an address). `misbehave` spoils the next
// answer of one step.
class DirectNetSlave
{
public:
    enum class Fault {
        None,
        OtherStation,  // the enquiry is answered for another station
        NakEnquiry,
        NakHeader,
        NakData,
        BadLrc,        // the read block's LRC is wrong
        ShortBlock,    // the read block stops two bytes short
        Silent,        // the enquiry goes unanswered
        NoEot,         // the master's ACK after a read block goes unanswered
    };

    int station = 1;
    Fault fault = Fault::None;
    // How many transactions the fault spoils before the slave behaves.
    int faultCount = 0;
    // Every header the slave acknowledged: its 14 characters.
    QList<QByteArray> headers;

    QByteArray respond(const QByteArray &frame)
    {
        if (frame.size() == 3 && frame.at(0) == 'N' && frame.at(2) == 0x05)
            return answerEnquiry(frame);
        if (frame.size() == 17 && frame.at(0) == 0x01)
            return answerHeader(frame);
        if (frame == QByteArray(1, 0x06) && m_state == State::SentBlock) {
            m_state = State::Idle;
            return spoiled(Fault::NoEot) ? QByteArray() : QByteArray(1, 0x04);
        }
        if (frame.size() >= 3 && frame.at(0) == 0x02 && m_state == State::AwaitData)
            return answerData(frame);
        if (frame == QByteArray(1, 0x04))
            m_state = State::Idle;
        return QByteArray();
    }

    QByteArray memory(char type, int address, int bytes) const
    {
        const QByteArray &area = m_memory[type];
        const int at = offset(type, address);
        return area.mid(at, bytes).leftJustified(bytes, '\0');
    }
    void setMemory(char type, int address, const QByteArray &bytes)
    {
        QByteArray &area = m_memory[type];
        const int at = offset(type, address);
        if (area.size() < at + bytes.size())
            area.resize(at + bytes.size());
        area.replace(at, bytes.size(), bytes);
    }

private:
    enum class State { Idle, Enquired, SentBlock, AwaitData };

    static int offset(char type, int address) { return type == '1' ? 2 * address : address; }

    bool spoiled(Fault step)
    {
        if (fault != step || faultCount <= 0)
            return false;
        --faultCount;
        return true;
    }

    QByteArray answerEnquiry(const QByteArray &frame)
    {
        if (static_cast<unsigned char>(frame.at(1)) != station + 0x20 || spoiled(Fault::Silent))
            return QByteArray();
        m_state = State::Enquired;
        const int named = spoiled(Fault::OtherStation) ? station + 1 : station;
        return QByteArray("N") + char(named + 0x20) + char(spoiled(Fault::NakEnquiry) ? 0x15 : 0x06);
    }

    QByteArray answerHeader(const QByteArray &frame)
    {
        if (m_state != State::Enquired)
            return QByteArray();
        const QByteArray fields = frame.mid(1, 14);
        char lrc = 0;
        for (const char c : fields)
            lrc ^= c;
        if (frame.at(15) != 0x17 || frame.at(16) != lrc || spoiled(Fault::NakHeader)) {
            m_state = State::Idle;
            return QByteArray(1, 0x15);
        }
        headers << fields;
        m_type = fields.at(3);
        m_address = fields.mid(4, 4).toInt(nullptr, 16) - 1;
        m_bytes = fields.mid(10, 2).toInt(nullptr, 16);
        if (fields.at(2) == '8') {
            m_state = State::AwaitData;
            return QByteArray(1, 0x06);
        }
        QByteArray block = memory(m_type, m_address, m_bytes);
        char sum = 0;
        for (const char c : block)
            sum ^= c;
        block = char(0x02) + block + char(0x03) + char(spoiled(Fault::BadLrc) ? sum ^ 0x5A : sum);
        if (spoiled(Fault::ShortBlock))
            block.chop(2);
        m_state = State::SentBlock;
        return QByteArray(1, 0x06) + block;
    }

    QByteArray answerData(const QByteArray &frame)
    {
        m_state = State::Idle;
        const QByteArray data = frame.mid(1, frame.size() - 3);
        char sum = 0;
        for (const char c : data)
            sum ^= c;
        if (data.size() != m_bytes || frame.at(frame.size() - 2) != 0x03 || frame.back() != sum
            || spoiled(Fault::NakData))
            return QByteArray(1, 0x15);
        setMemory(m_type, m_address, data);
        return QByteArray(1, 0x06);
    }

    QMap<char, QByteArray> m_memory;
    State m_state = State::Idle;
    char m_type = 0;
    int m_address = 0;
    int m_bytes = 0;
};

#endif // DIRECTNETSLAVE_H
