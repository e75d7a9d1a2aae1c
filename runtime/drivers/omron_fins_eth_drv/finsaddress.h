#ifndef FINSADDRESS_H
#define FINSADDRESS_H

#include <QByteArray>
#include <QRegExp>
#include <QString>

// An address text of the FINS driver, taken apart once per command: a
// device of a memory area by its prefix (D100, CIO10, W3, H2, A5, DR3, T4,
// C5, EM7), a word of an EM bank (E2_100: bank in hexadecimal, word in
// decimal), a 32-bit index register (IR2), or a completion or task flag by
// its own number (TS5, CS5, TK2). Bit addresses of word devices are
// word x 100 + bit (D10015 is bit 15 of D100). Prefixes ignore case.
class FinsAddress
{
public:
    enum Kind { Device, EmBank, IndexRegister, Flag };

    // `emBank` is the caller's compiled EM bank pattern.
    FinsAddress(const QString &text, QRegExp &emBank);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    const QByteArray &prefix() const { return m_prefix; }
    // The device, word, register or flag number.
    int number() const { return m_number; }

    // The area of its words (a bank's own for an EM bank); FinsNoArea
    // when the address has none (flags, unknown prefixes, banks beyond E18_).
    int wordArea() const;
    // The address of word `word` with the device's offset, before a request
    // takes its low 16 bits.
    int wordAddress(int word) const;
    // The area its bits are written to; FinsNoArea for devices without
    // bits of their own (timers, counters, data registers, index
    // registers) and for flags.
    int bitWriteArea() const;
    // The area of a flag address; FinsNoArea for the others.
    int flagArea() const;
    int flagAddress() const;

private:
    QString m_text;
    Kind m_kind = Device;
    QByteArray m_prefix;
    int m_number = 0;
    int m_bank = -1; // EM banks: -1 when the bank text is no number
};

#endif // FINSADDRESS_H
