#ifndef MELSECQDEVICE_H
#define MELSECQDEVICE_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// MELSEC device addresses: a device name of one or two letters and the
// device number behind it ("D100", "DX1F", "ZR70000"). The numbers of B, W,
// X, Y, DX, DY, SB, SW and ZR are hexadecimal, all others decimal. Names
// travel as NUL-terminated upper-case text.

// Splits an address text, either case, into its device name (appended to
// `name`) and number. False, with nothing appended and `number` untouched,
// for a text that names no device ("DA1", "S-1", ""). A number part that
// does not convert counts as 0.
bool MelsecQParseDeviceStr(const QString &address, QByteArray &name, quint32 &number);

bool MelsecQDeviceAddrIsHex(const char *name);

// The one-byte device code of the binary frames; 0 for a name outside the
// table (the PLC then judges it).
unsigned char QnA3xFrameGetBinaryCode(const char *name);

// The two-character device code of the ASCII frames, "*" standing in for a
// missing second letter ("D*", "TN"), written to `code` with a NUL; answers
// the second character.
char QnA3xFrameGetAsciiCode(const char *name, char code[3]);

// A parsed device address.
struct MelsecQDevice
{
    QByteArray name;
    quint32 number = 0;

    const char *nameText() const { return name.constData(); }
    bool isHex() const { return MelsecQDeviceAddrIsHex(name.constData()); }
};

#endif // MELSECQDEVICE_H
