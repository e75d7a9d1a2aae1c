#ifndef NUMERICKEYPAD_H
#define NUMERICKEYPAD_H

// What a numeric keypad is asked for: the base its keys type in and the
// kind of number the entry stands for. Shared by the keypad widget and the
// plain classes that check entries and write its range labels.
namespace NumericKeypad {

enum BaseSystem {
    Decimal = 0,
    Hexadecimal = 1,
    Octal = 2,
    Bcd = 3 // typed like hexadecimal, without the letters
};

// Kept as a plain int by the keypad: askers pass it through QVariants, and
// values outside the list are taken as "no range check".
enum NumType {
    SignedInt = 0,
    UnsignedInt = 1,
    Float = 2,
    Double = 3,
    DigitString = 4
};

// 10, 16, 8 and 16 for the four bases; -1 for anything else.
int radix(int base);

} // namespace NumericKeypad

#endif // NUMERICKEYPAD_H
