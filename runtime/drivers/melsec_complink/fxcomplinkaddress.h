#ifndef FXCOMPLINKADDRESS_H
#define FXCOMPLINKADDRESS_H

#include <QByteArray>
#include <QString>

// An address of an FX CPU on its computer-link board: the device letter
// (the first of the leading letters, so T10 and TN10 are both timer 10)
// and the number, octal for X and Y, decimal otherwise. The counters C200
// and up are 32 bits wide.
struct FxComplinkAddress
{
    enum HeadForm {
        BitHead,       // BR, BW: TS010, X0017, M0100
        ShortWordHead, // WR, WW: TN010, X0017, D0100
        LongWordHead,  // QR, QW: TN00010, X000017, D000100
    };

    // Invalid when the text does not start with a letter or its number
    // does not convert or exceeds 16 bits.
    static FxComplinkAddress parse(const QString &address);

    bool isValid() const { return letter != 0; }
    bool isCounter32() const { return letter == 'C' && number >= 200; }
    // The head device in `form`; empty when the number does not fit it.
    QByteArray headDevice(HeadForm form) const;

    char letter = 0;
    quint16 number = 0;
};

#endif // FXCOMPLINKADDRESS_H
