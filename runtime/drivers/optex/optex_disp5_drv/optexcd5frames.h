#ifndef OPTEXCD5FRAMES_H
#define OPTEXCD5FRAMES_H

#include <QByteArray>
#include <QString>

// The CD5 sensor's binary frames: every request is five bytes (STX, a
// command letter, a value byte, ETX, the check code) and every reply six
// (a lead byte, four bytes ending in ETX, their check code), the check code
// being the exclusive OR of the bytes it follows, the leading STX left out.
namespace OptexCd5 {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Query = '?';
constexpr int RequestSize = 5;
constexpr int ReplySize = 6;

constexpr char TypeLetter = 'p';
constexpr char MeasureLetter = 'M';

// How an exchange ended; the texts follow "read NAME" or "write NAME".
enum class Exchange {
    Done,
    NoResponse,
    PacketLoss,
    CheckCodeError,
    NotRecognized,
    Unsupported,
    OutOfRange,
};
QString exchangeText(Exchange result);

// The query of a letter, a set frame with the value as one hexadecimal
// digit, and a step frame with one binary byte.
QByteArray queryFrame(char letter);
QByteArray setFrame(char letter, int value);
QByteArray stepFrame(char letter, quint8 value);

// The verdict on the `received` bytes of a reply (`reply` holds them):
// length, check code and, where `refusalCounts`, the sensor's refusal.
Exchange checkReply(const char *reply, int received, bool refusalCounts);

// The value digit of a setting or type reply (0 for a character that is
// no hexadecimal digit).
int replyDigit(const char *reply);
// The 24-bit raw reading of a measurement reply.
quint32 replyReading(const char *reply);

// A setting letter a read may query: any but the step letters, M and the
// type query's own letter.
bool isQueryLetter(char letter);
// The highest value a set of `letter` takes; -1 for a letter that cannot be set.
int highestSetting(char letter);

// The scale and offset of a sensor type, 0 to 5; false for another type.
struct Calibration
{
    double scale;
    double offset;
};
bool calibrationOf(int type, Calibration &calibration);
// A raw reading as a distance.
double distanceOf(quint32 raw, const Calibration &calibration);

// Span and shift as the raw values of their three byte steps; false for a
// value outside 0 to 3.9999, or outside -699050 to 699050.
bool spanRaw(double span, qint32 &raw);
bool shiftRaw(double shift, double scale, qint32 &raw);
constexpr char SpanSteps[] = {'Q', 'P', 'O'};
constexpr char ShiftSteps[] = {'F', 'G', 'H'};

} // namespace OptexCd5

#endif // OPTEXCD5FRAMES_H
