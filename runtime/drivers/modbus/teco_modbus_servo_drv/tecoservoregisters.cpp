#include "tecoservoregisters.h"

#include "drivertools.h"

bool TecoServoRegisters::isSpecial(unsigned short offset)
{
    return offset >= firstOffset && offset < firstOffset + entryCount;
}

QByteArray TecoServoRegisters::words(int first, int count) const
{
    QByteArray data;
    for (int i = first; i < first + count; ++i)
        data += wordToByteArray(m_entries[i]);
    return data;
}

void TecoServoRegisters::storeWords(int first, const QByteArray &words)
{
    for (int i = 0; i < words.size() / 2; ++i)
        m_entries[first + i] = QByteArrayToWord(words.mid(2 * i, 2));
    if (m_entries[readBackEntry] > listSlots)
        m_entries[readBackEntry] = listSlots;
}

void TecoServoRegisters::setBit(int index, int bit, bool on)
{
    if (bit < 16)
        m_entries[index] = on ? ::setBit(m_entries[index], ushort(bit)) : clearBit(m_entries[index], ushort(bit));
}

void TecoServoRegisters::limitStationCount(int bitWrittenEntry)
{
    if (bitWrittenEntry == 0 || m_entries[0] > listSlots)
        m_entries[0] = listSlots;
}

int TecoServoRegisters::broadcastCount() const
{
    return qMin<int>(m_entries[0], listSlots);
}

unsigned char TecoServoRegisters::broadcastStation(int index) const
{
    return static_cast<unsigned char>(m_entries[index + 1] & 0xFF);
}

unsigned char TecoServoRegisters::readBackStation() const
{
    return static_cast<unsigned char>(m_entries[readBackEntry] & 0xFF);
}
