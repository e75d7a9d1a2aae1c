#ifndef HITACHIADDRESS_H
#define HITACHIADDRESS_H

#include <QByteArray>
#include <QString>

// The memory of a Hitachi PLC as its addresses name it, shared by the
// serial and the TCP driver. Bit areas X, Y, R, L, M and T (timer
// contacts) and word areas WX, WY, WR, WL, WM and TC (timer/counter
// values); every area has a one-digit code. Numbers are hexadecimal but
// those of T and TC, which are decimal. An address goes out as a field of
// six characters; a bit area read as words names its first bit with one
// digit more ("0" appended), since the PLC counts such a read in bits.

namespace Hitachi {
// Characters of the address field.
constexpr int AddressFieldSize = 6;
// Bits a word of a bit area carries.
constexpr int BitsPerWord = 16;
// The PLC's error code for a request whose address it does not have (an
// area code it does not know, a field outside the area).
constexpr int AddressRefusal = 3;
} // namespace Hitachi

// The area code digit of the first area name found in `text` (searched in
// the order WX, WY, WR, WL, WM, TC, X, Y, R, L, M, T); empty when the text
// names none.
QByteArray transAddress(const QString &text);
// The area name at the head of an address: its run of letters and
// underscores, cut to two characters when it begins with "W" or is "TC",
// to one when it is longer than two otherwise (RFFF gives R, WRF00 WR).
QByteArray hitachiPrefix(const QString &address);
// Whether a prefix names a bit area: fewer than two characters.
bool isBitAddress(const QByteArray &prefix);
// The six-character address field of `address`: the text without its
// prefix, with one "0" more for a word access to a bit area, zero-padded
// in front. A longer text stays whole.
QByteArray getAddrBa(const QString &address, bool wordAccess);
// A word's 16 bits mirrored: bit i goes to bit 15 - i.
unsigned short reverseBits(unsigned short word);
// Words as the PLC sends them, most significant byte first, as the
// panel's words, low byte first; those of a bit area mirrored, so that
// the first bit lands in bit 0.
QByteArray hitachiWordsFromBigEndian(const QByteArray &bytes, bool bitArea);
// The reverse: the panel's words as the PLC takes them.
QByteArray hitachiWordsToBigEndian(const QByteArray &words, bool bitArea);

// An address as one request names it: its area code and address field.
struct HitachiArea
{
    char code = 0;               // the area code digit; 0: no area
    bool bitArea = false;        // a one-letter prefix: X, Y, R, L, M or T
    bool decimal = false;        // T and TC count in decimal
    bool wordAccess = false;     // a bit area's field with its "0" appended
    QByteArray field;            // the address field

    // A known area and a field of six digits of the area's base: what may
    // go out.
    bool isValid() const;
    // The area `offset` addresses further on, counted in the area's base:
    // words of a word area or of a bit area read as words, bits of a bit
    // read. Invalid when that runs past the field.
    HitachiArea after(qint64 offset) const;
};

// The area and field of a word access: area from the address's prefix,
// field for word access.
HitachiArea hitachiWordArea(const QString &address);
// The area and field of a bit access: area from the whole text, field for
// bit access. Bit accesses remove every "." first.
HitachiArea hitachiArea(const QString &address);

#endif // HITACHIADDRESS_H
