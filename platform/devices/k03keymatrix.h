#ifndef K03KEYMATRIX_H
#define K03KEYMATRIX_H

// The 21 keys of the K03 keypad as Qt keys, in three patterns: 0 with no
// on-screen keyboard open (digits act as F6-F11 and arrows), 1 with a
// hexadecimal or character keyboard open (digits, F1-F5 as A-E, minus as
// F), 2 with a decimal keyboard open (as 1, minus as minus).
class K03KeyMatrix
{
public:
    static constexpr int Patterns = 3;
    static constexpr int Rows = 4;
    static constexpr int Columns = 9;

    void setPattern(int pattern);
    int pattern() const { return m_pattern; }
    // The Qt key at the place in the current pattern; 0 for no key.
    int getKeyValue(int row, int column) const;

    // The place of a Linux key code on the keypad; false for a code the
    // keypad does not have.
    static bool placeOf(int linuxCode, int *row, int *column);

private:
    int m_pattern = 0;
};

#endif // K03KEYMATRIX_H
