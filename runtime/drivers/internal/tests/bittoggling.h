#ifndef BITTOGGLING_H
#define BITTOGGLING_H

#include <QtGlobal>

#include <functional>

// One of two writers that share a word, each owning eight of its bits: it
// sets its bits one by one, then clears them, `rounds` times (an odd count
// leaves them set), and after every write reads the word back. Another
// writer that reads the word before such a write and stores it after would
// undo the bit: the read-back then finds the group otherwise than written.
// Answers the number of such read-backs and of failed writes.
inline int toggleBitGroup(const std::function<bool(int bit, bool value)> &writeBit,
                          const std::function<quint16()> &readWord, int firstBit, int rounds)
{
    int faults = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool value = round % 2 == 0;
        for (int i = 0; i < 8; ++i) {
            if (!writeBit(firstBit + i, value)) {
                ++faults;
                continue;
            }
            // Bits up to i hold the new value, the others the last round's.
            const quint16 written = quint16((1u << (i + 1)) - 1);
            const quint16 expected = value ? written : quint16(~written & 0xFF);
            if (((readWord() >> firstBit) & 0xFF) != expected)
                ++faults;
        }
    }
    return faults;
}

#endif // BITTOGGLING_H
