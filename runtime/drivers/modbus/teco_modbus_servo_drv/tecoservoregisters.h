#ifndef TECOSERVOREGISTERS_H
#define TECOSERVOREGISTERS_H

#include <QByteArray>

// The eleven holding registers 60000 to 60010 that a TECO servo link keeps
// in the driver (address offsets 59999 to 60009, entries 0 to 10):
//
//   60000         station count of the broadcast list
//   60001..60008  station numbers of the broadcast list (low byte)
//   60009         read-back station (low byte)
//   60010         broadcast value: register 1300 of the listed stations
//
// Values are held low byte first, as word reads return them.
class TecoServoRegisters
{
public:
    static constexpr unsigned short firstOffset = 59999;
    static constexpr int entryCount = 11;
    static constexpr int valueEntry = 10;
    static constexpr int readBackEntry = 9;
    static constexpr int listSlots = 8;
    // Holding register 1300 of every drive, where the broadcast value goes.
    static constexpr unsigned short broadcastOffset = 1299;

    static bool isSpecial(unsigned short offset);
    static int entryOf(unsigned short offset) { return offset - firstOffset; }

    unsigned short entry(int index) const { return m_entries[index]; }
    void setEntry(int index, unsigned short value) { m_entries[index] = value; }

    // `count` entries from `first` on, 2 bytes each, low byte first.
    QByteArray words(int first, int count) const;
    // Stores words (low byte first) from entry `first` on; a read-back
    // station above 8 becomes 8.
    void storeWords(int first, const QByteArray &words);
    // Sets or clears bit 0 to 15 of an entry; other bit numbers change nothing.
    void setBit(int index, int bit, bool on);
    // After a bit write: the station count becomes 8 when the write went to
    // 60000, else it is lowered to 8 when above.
    void limitStationCount(int bitWrittenEntry);

    // The stations a broadcast goes to: the count is taken as 8 at most,
    // since the list has eight slots.
    int broadcastCount() const;
    unsigned char broadcastStation(int index) const;
    unsigned char readBackStation() const;

private:
    unsigned short m_entries[entryCount] = {};
};

#endif // TECOSERVOREGISTERS_H
