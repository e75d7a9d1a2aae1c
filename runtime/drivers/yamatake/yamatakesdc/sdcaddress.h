#ifndef SDCADDRESS_H
#define SDCADDRESS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A data word of an SDC controller as an address names it. The area in
// front (case as given) picks the notation of the word number and the
// frames: "RAMH" and "ROMH" a hexadecimal number (RD, WD), "RAM" and "ROM"
// a decimal one (RS, WS); the frames carry no area. A bit address adds a
// point and the bit as one hexadecimal digit (RAMH0010.A, RAM100.F).
class SdcAddress
{
public:
    enum Notation { Unknown, Hexadecimal, Decimal };

    // The word `text` names; a bit address's word is the text before its point.
    static SdcAddress of(const QString &text);
    // The bit of a bit address: its last character in hexadecimal, 0 when
    // it is no hexadecimal digit.
    static int bitOf(const QString &text);
    // The word text of a bit address.
    static QString wordText(const QString &text);

    Notation notation() const { return m_notation; }
    bool isKnown() const { return m_notation != Unknown; }
    // The word number as a hexadecimal request field takes it.
    QByteArray hexNumber() const { return m_hexText; }
    // The word number; -1 when a hexadecimal address's text is no number.
    int number() const { return m_number; }
    // The key of the word in the value table: for hexadecimal addresses
    // the word text as given, upper-cased; for decimal ones the number in
    // upper-case hexadecimal.
    QString key() const;
    // The keys the random reads of a session keep this word under: the
    // number without leading zeros and, for hexadecimal addresses, the word
    // text too. Only four digits fit a random read's field: a longer or
    // unreadable word number has none.
    QStringList randomReadKeys() const;

private:
    Notation m_notation = Unknown;
    QByteArray m_hexText;
    int m_number = -1;
};

#endif // SDCADDRESS_H
