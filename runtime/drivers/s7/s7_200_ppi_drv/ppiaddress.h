#ifndef PPIADDRESS_H
#define PPIADDRESS_H

#include <QString>

// The numbers of an S7-200 address text (VW100, I0.3, SMB28, T37, HC0).

// All decimal digits of the text, in order, as one number (V10.3 gives
// 103); false when they make a number past what an address field holds.
bool S7_200_PPIExtractByteAddress(const QString &text, unsigned int &number);
// A bit address: the byte from the digits before the first '.', the bit
// from the last character (Q0.7: byte 0, bit 7; V13: byte 13, bit 3);
// false when the last character is no bit number 0 to 7 or the byte is
// past what an address field holds.
bool S7_200_PPIExtractAddress(const QString &text, unsigned int &byte, unsigned int &bit);

#endif // PPIADDRESS_H
