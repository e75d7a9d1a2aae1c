#ifndef TORQUEFRAMES_H
#define TORQUEFRAMES_H

#include "framefinder.h"

#include <QByteArray>
#include <QDate>

// The torque-tool controller's frames: 48 bytes both ways, the code in byte
// 0, the 8-bit sum of bytes 0 to 45 in byte 46 and 255 minus the code in
// byte 47. Numbers travel most significant byte first while the driver's
// buffers hold them least significant first, so every multi-byte field is
// turned around on its way into a frame; a float field goes out as an
// unsigned 32-bit integer. Payloads shorter than a frame needs (a write can
// shrink a buffer) read as zeros past their end.
namespace TorqueFrames {

constexpr int FrameSize = 48;
constexpr int PowerOnSteps = 4;
constexpr int PowerOnRecordSize = 30;

// What a reply is, by its code and end byte.
enum ReplyType {
    NoReply = 0,
    WorkReply = 1,
    ImpactParameterReply = 2,
    TrainingReply = 3,
    SecondTrainingReply = 4,
    TwWorkReply = 5,
    RfPairReply = 6,
    TtWorkReply = 7,
    SystemReply = 8,
    BoardSystemReply = 9,
    TorqueAngleReply = 10,
    AirFlowReply = 11,
    LockSequenceReply = 12,
    EngineerReply = 13,
};

// The low 8 bits of the sum of bytes 0 to 45.
quint8 checkSum(const QByteArray &frame);
// Byte 46 of a 48-byte frame holds its check sum.
bool hasRightSum(const QByteArray &frame);
// The type of a 48-byte block whose end byte belongs to its code; NoReply
// for anything else. The check sum plays no part.
ReplyType replyType(const QByteArray &frame);
// Where a reply starts in what the line brought: a known code, its end byte
// 47 bytes on, and between them the sum that makes the frame sound.
FrameFinder::Scan scanReply(const char *bytes, int size);
// Whether the tool's identity comes in bytes 1 to 8 of replies of `type`.
bool carriesIdentity(ReplyType type);

// A float truncated toward zero, 0 for negatives and NaN, saturating at
// 4294967295.
quint32 wireValueOf(float value);
// Four bytes, least significant first, as an unsigned or a float.
quint32 uint32Of(const QByteArray &bytes, int at);
float floatOf(const QByteArray &bytes, int at);

// The power-on test: request `step` (1 to 4), whether an answer to it is
// good, and the fields a good answer fills in the 30-byte result record.
QByteArray powerOnRequest(int step);
bool isGoodPowerOnAnswer(const QByteArray &answer, int step);
void takePowerOnAnswer(QByteArray &record, const QByteArray &answer, int step);

// The command frames. T is the tool's identity record, the rest are the
// driver's buffers named after them.
QByteArray workStart(const QByteArray &identity, QByteArray work);
QByteArray workCurveSettings(const QByteArray &identity, const QByteArray &work2);
QByteArray impactParameterSave(const QByteArray &identity, QByteArray parameters);
QByteArray thresholdTraining(const QByteArray &identity, QByteArray training);
QByteArray torqueAngleSetting(const QByteArray &identity, const QByteArray &setting);
QByteArray airFlowSetting(const QByteArray &identity, const QByteArray &setting);
QByteArray secondThresholdTraining();
// In mode 1 (V[9]) the target angle is multiplied by the torque ratio and
// the target torque divided by the reduction ratio; an empty frame when
// that division has no ratio to divide by.
QByteArray twWorkStart(const QByteArray &identity, QByteArray work, float reductionRatio, float torqueRatio);
// The ratios that the TW parameters set come back through the references.
QByteArray twParameterSave(const QByteArray &identity, QByteArray parameters, float &reductionRatio,
                           float &torqueRatio);
QByteArray rfPairStart(const QByteArray &pairing);
QByteArray lockSequenceSetting(const QByteArray &identity, const QByteArray &setting);
QByteArray engineerRequest(const QByteArray &identity, QByteArray request);
QByteArray ttWorkStart(const QByteArray &identity, QByteArray work);
QByteArray ttParameterSave(const QByteArray &identity, const QByteArray &parameters);
QByteArray systemCommand(const QByteArray &identity, const QByteArray &command);
// A board command with B[1] set carries `today` in bytes 43 to 45.
QByteArray boardSystemCommand(const QByteArray &identity, const QByteArray &command, const QDate &today);

} // namespace TorqueFrames

#endif // TORQUEFRAMES_H
