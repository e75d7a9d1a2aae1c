#ifndef TOSHIBAFRAMES_H
#define TOSHIBAFRAMES_H

#include <QByteArray>
#include <QString>

// The messages of the Toshiba controller link over UDP. The panel sends a
// header holding the length of the text behind it: area reads and bit
// writes as requests (SOH "TLT1R051" ENQ ...), its acknowledgements with
// ACK. The controller answers with a text, closes an exchange with EOT and
// reports errors as NAK STX text ETX. The functions that look into a
// received message search anywhere in it.
namespace Toshiba {

constexpr char Soh = 0x01;
constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Eot = 0x04;
constexpr char Enq = 0x05;
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;

// A message fits this many bytes.
constexpr int MessageSize = 1400;

// A bit area: its code in the messages and how many bit addresses it has.
struct Area
{
    int code;
    int bits;
};

extern const Area Io;
extern const Area Gio;
extern const Area Pio;

// The area of an address's prefix ("GIO", "PIO", any other: IO).
const Area &areaOf(const QString &address);
// Whether an address names a bit area at all.
bool isAreaAddress(const QString &address);

QByteArray areaReadRequest(const Area &area);
QByteArray bitWriteRequest(const Area &area, int bit, bool value);
QByteArray acknowledgement();

// The controller's image of `area` in `message`: one character a bit
// address from address 1; false when it holds none.
bool findImage(const QByteArray &message, const Area &area, QByteArray &characters);
// Whether `message` answers the bit write of `bit` in `area`; the IO code
// stands for every area.
bool holdsBitAnswer(const QByteArray &message, const Area &area, int bit);
// Whether `message` says the controller is still at work (STX "0131" or
// STX "0141").
bool holdsWaiting(const QByteArray &message);
bool holdsEot(const QByteArray &message);
// The text of an error message (NAK STX text ETX); empty without one.
QByteArray nakText(const QByteArray &message);
// The text between the first STX and the next ETX; empty without one.
QByteArray firstText(const QByteArray &message);

// An image's characters as bits: bit i set for a '1' at character i.
QByteArray imageBits(const QByteArray &characters);
// The addresses an image reports ('0' or '1') as a mask of `bits` bits;
// false for an image with more characters than that.
bool maskBits(const QByteArray &characters, int bits, QByteArray &mask);

} // namespace Toshiba

#endif // TOSHIBAFRAMES_H
