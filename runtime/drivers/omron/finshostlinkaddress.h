#ifndef FINSHOSTLINKADDRESS_H
#define FINSHOSTLINKADDRESS_H

#include <QByteArray>
#include <QString>

// An address text of the FINS Host Link driver, taken apart once per
// command. Index registers IR (32 bits each); a word of an EM bank E[bank]_
// [n] with the bank in decimal (E2_100 is word 100 of bank 2); completion
// and task flags, whose second letter is S or K (TS, CS, TK), by their own
// number; otherwise a device by its prefix (CIO, W, H, A, D, DR, T, C, EM),
// with BCD_D, BCD_T and BCD_C for values held in BCD. Bit addresses of word
// devices are word x 100 + bit (CIO0105 is bit 5 of CIO 1). Prefixes ignore
// case. A prefix outside the table goes out as area FF, which the PLC
// refuses.
class FinsHostLinkAddress
{
public:
    enum Kind { Device, EmBank, IndexRegister, Flag };

    static constexpr int unknownArea = 0xFF;

    explicit FinsHostLinkAddress(const QString &text);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    bool isBcd() const { return m_bcd; }
    bool isReadOnly() const;
    bool isForcedFlag() const;
    // The device, word, register or flag number.
    int number() const { return m_number; }
    int word() const { return m_number / 100; }
    int bit() const { return m_number % 100; }

    // Whether the text names anything at all: a number, and a bank with an
    // area code.
    bool isValid() const;
    // The area of its words.
    int wordArea() const;
    // The address of word `word` with the device's offset, as a request
    // takes it (its low 16 bits).
    int wordAddress(int word) const;
    // The area its bits are written to; -1 for devices without bits of
    // their own (timers, counters, data registers, index registers).
    int bitWriteArea() const;
    int flagArea() const;
    int flagAddress() const;

private:
    QString m_text;
    QByteArray m_prefix;   // without BCD_
    Kind m_kind = Device;
    bool m_bcd = false;
    int m_number = -1;
    int m_bank = -1;
};

#endif // FINSHOSTLINKADDRESS_H
