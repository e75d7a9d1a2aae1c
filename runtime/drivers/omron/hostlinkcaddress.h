#ifndef HOSTLINKCADDRESS_H
#define HOSTLINKCADDRESS_H

#include <QByteArray>
#include <QString>

// An address text of a C-series PLC on Host Link, taken apart once per
// command. The first letter, either case, names the area: I (IR), H (HR),
// A (AR), L (LR), T (timers and counters) and D (DM); the number is the
// decimal number from the first digit. A word address is the word number
// (HR0010, DM0100, TC0005 the present value of timer/counter 5). A bit
// address is word x 100 + bit of IR, HR, AR or LR (IR00105 is bit 5 of IR
// word 1), or a completion flag TC by its own number (TC005); DM has no bit
// address. Word and flag numbers run 0 to 9999, bits 0 to 15.
class HostLinkCAddress
{
public:
    enum Area { Invalid, IR, HR, AR, LR, TimerCounter, DM, CompletionFlag };

    static constexpr int lastWord = 9999;

    // `bit`: the address of a bit command.
    HostLinkCAddress(const QString &text, bool bit);

    bool isValid() const { return m_area != Invalid; }
    Area area() const { return m_area; }
    const QString &text() const { return m_text; }
    // The word, or the timer/counter number of a completion flag.
    int word() const { return m_word; }
    int bit() const { return m_bit; }

    // The area letter of its read and write frames (R, H, J, L, C, D, G).
    char areaLetter() const;
    // The four characters naming its area in a forced set or reset.
    QByteArray forcedAreaName() const;

private:
    QString m_text;
    Area m_area = Invalid;
    int m_word = 0;
    int m_bit = 0;
};

#endif // HOSTLINKCADDRESS_H
