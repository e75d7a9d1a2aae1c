#ifndef LEDPANELFRAMES_H
#define LEDPANELFRAMES_H

#include <QByteArray>

// Frames of the LED lighting controller on its RS-485 line. Every frame has
// a fixed length per request and ends in the sum of its earlier bytes
// modulo 256. A request is 'H', the controller address, the frame length,
// the command letters and their data.
namespace LedPanelFrames {

enum class Request {
    Status,  // CHK
    Energy,  // PMR
    Scan,    // SCAN
    ReadAll, // RLAD
};

// The LED commands by the kind the Setting block names (1 to 6).
enum class LedCommand {
    WS = 1,
    DI = 2,
    SG = 3,
    FB = 4, // answered with the LED's data
    WI = 5,
    WP = 6,
};

// What an LED command carries besides the address.
struct LedCommandData
{
    char mode;            // goes into kinds 1, 2, 5 and 6
    char ledNumber;
    QByteArray parameter; // 1 byte for kinds 1 and 2, 4 for 3, 2 for 5
};

constexpr int ScanResultSize = 18;
constexpr int ReadAllFrameSize = 17;
constexpr int ReadAllDataOffset = 6;
constexpr int ReadAllDataSize = 10;

QByteArray request(Request request, char address);
// Null for a kind outside 1 to 6.
QByteArray ledCommand(int kind, char address, const LedCommandData &data);

int replySize(Request request);
// 0 for a kind outside 1 to 6.
int ledReplySize(int kind);

// A whole reply whose last byte is the sum of the bytes before it.
bool isValid(const QByteArray &reply, int size);
// The feedback reply: its first 10 bytes carry no sum; bytes 10 to 29 are
// summed into byte 30.
bool isValidFeedback(const QByteArray &reply);
// The validity check of the reply to LED command `kind`.
bool isValidLedReply(int kind, const QByteArray &reply);

// The controller's figures out of valid replies.
QByteArray controllerInfo(const QByteArray &statusReply); // 8 bytes
QByteArray energyInfo(const QByteArray &energyReply);     // five floats, 20 bytes
QByteArray ledInfo(const QByteArray &feedbackReply);      // 14 bytes
QByteArray scanResult(const QByteArray &result);          // the 7 address bytes
QByteArray readAllData(const QByteArray &frame);          // 10 bytes

} // namespace LedPanelFrames

#endif // LEDPANELFRAMES_H
