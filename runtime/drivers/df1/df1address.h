#ifndef DF1ADDRESS_H
#define DF1ADDRESS_H

#include <QByteArray>
#include <QRegExp>
#include <QString>

// A data-table place named by an address text: file text (B3, T4, N7 ...),
// element, and the sub-element name or mnemonic and bit number where the
// form has them.
struct Df1Address
{
    QByteArray file;
    unsigned short element = 0;
    // A type 2 bit address's mnemonic or a sub-element name.
    QByteArray name;
    unsigned char bit = 0;

    // The file letter in upper case, '\0' for an empty file text.
    char letter() const;
    // Timer, counter and control files: elements of three words.
    bool isTimerCounterOrControl() const;
};

// The five address forms of the DF1 drivers. Each match fills `address`;
// element numbers count modulo 65536, bit numbers modulo 256.
//   type 1 bit address   B3:0/5, T4:2/13
//   type 2 bit address   T4:0/DN, C5:3/cu
//   type 3 bit address   T4:0.ACC/3
//   type 1 word address  N7:10, F8:0
//   type 2 word address  T4:0.PRE (anything after the name is ignored)
// Holds its patterns, so one object serves one thread.
class Df1AddressForms
{
public:
    Df1AddressForms();

    bool bitType1(const QString &text, Df1Address &address);
    bool bitType2(const QString &text, Df1Address &address);
    bool bitType3(const QString &text, Df1Address &address);
    bool wordType1(const QString &text, Df1Address &address);
    bool wordType2(const QString &text, Df1Address &address);

private:
    QRegExp m_bitType1;
    QRegExp m_bitType2;
    QRegExp m_bitType3;
    QRegExp m_wordType1;
    QRegExp m_wordType2;
};

#endif // DF1ADDRESS_H
