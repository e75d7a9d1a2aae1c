/*
 * Builds the controller's command frames and recognises its replies. Each builder takes fixed
 * stretches of its payload, turns the numbers around and chains FrameWriter calls, whose order
 * alone decides where a field lands; finish() then adds the sum and the end byte. For input,
 * scanReply finds a sound frame in the line's bytes and replyType names it, both from one code
 * table. The power-on exchange has its own codes and its own check. Nothing is remembered between
 * calls, so the ratios twWorkStart needs come in as arguments.
 */
#include "torqueframes.h"

#include "checksum.h"
#include "drivertools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace TorqueFrames {

namespace {

// Serves both as the index of the sum byte and as the number of bytes summed, since the sum covers
// everything before it.
constexpr int SumAt = 46;
constexpr int EndAt = 47;
constexpr quint8 PowerOnCode = 0x62;
// Not in replyCodes, so scanReply and replyType do not recognise this answer; isGoodPowerOnAnswer
// does.
constexpr quint8 PowerOnAnswerCode = 0x6B;

// `count` bytes of `bytes` from `at`, zeros where it has none.
QByteArray field(const QByteArray &bytes, int at, int count)
{
    return bytes.mid(at, count).leftJustified(count, '\0', true);
}

// Shifts instead of copying memory, so the result does not depend on the machine's byte order: 300
// becomes 00 00 01 2C.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// Writes by index, so `bytes` must already reach at + 4; workStart pads its buffer first.
void putLittleEndian(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Turns the field at `at` of `bytes` around in place.
void reverseField(QByteArray &bytes, int at, int count)
{
    bytes.replace(at, count, reverseArray(field(bytes, at, count)));
}

// The float at `at` of `bytes` as the unsigned integer that goes out, most
// significant byte first, in place.
void floatFieldToWire(QByteArray &bytes, int at)
{
    // The length stays at four, so later offsets hold. A float of 12.7 goes out as 00 00 00 0C.
    bytes.replace(at, 4, bigEndian(wireValueOf(floatOf(bytes, at))));
}

// Appends fields in frame order; finish() seals bytes 0 to 45.
class FrameWriter
{
public:
    explicit FrameWriter(quint8 code)
    {
        m_frame.reserve(FrameSize);
        m_frame.append(char(code));
    }

    // `at` is an offset in the payload, not in the frame. A short payload still adds `count`
    // bytes, so the fields after it keep their places.
    FrameWriter &bytes(const QByteArray &payload, int at, int count)
    {
        m_frame.append(field(payload, at, count));
        return *this;
    }
    FrameWriter &byte(char value)
    {
        m_frame.append(value);
        return *this;
    }
    FrameWriter &zeros(int count)
    {
        m_frame.append(QByteArray(count, '\0'));
        return *this;
    }
    FrameWriter &reversed(const QByteArray &payload, int at, int count)
    {
        m_frame.append(reverseArray(field(payload, at, count)));
        return *this;
    }
    FrameWriter &wireFloat(const QByteArray &payload, int at)
    {
        m_frame.append(bigEndian(wireValueOf(floatOf(payload, at))));
        return *this;
    }
    // Frame bytes 1 to 8: the identity's two 32-bit fields.
    FrameWriter &identityHead(const QByteArray &identity)
    {
        return reversed(identity, 0, 4).reversed(identity, 4, 4);
    }
    // Frame bytes 43 and 44 of the parameter saves.
    FrameWriter &identityModel(const QByteArray &identity)
    {
        return reversed(identity, 9, 2);
    }
    // Frame byte 45.
    FrameWriter &identityTail(const QByteArray &identity)
    {
        // Identity byte 8 travels apart from bytes 0 to 7, at the end of the frame body.
        return bytes(identity, 8, 1);
    }

    QByteArray finish()
    {
        // The calls after the code must add exactly 45 bytes. In workStart that is 8 for the
        // identity head, 36 of work and 1 for the tail.
        Q_ASSERT(m_frame.size() == SumAt);
        m_frame.append(char(checkSum(m_frame)));
        // Taken from byte 0, so code 0x11 ends in 0xEE.
        m_frame.append(char(0xFF - quint8(m_frame.at(0))));
        return m_frame;
    }

private:
    QByteArray m_frame;
};

struct ReplyCode
{
    quint8 code;
    ReplyType type;
};

// scanReply and replyType both search this table, so a new reply needs a row here before either
// accepts its code.
const ReplyCode replyCodes[] = {
    {0x1A, WorkReply},        {0x2A, ImpactParameterReply}, {0x3A, TrainingReply},     {0x3D, SecondTrainingReply},
    {0x4A, TwWorkReply},      {0x6A, RfPairReply},          {0x7A, TtWorkReply},       {0x9A, SystemReply},
    {0x92, BoardSystemReply}, {0x3B, TorqueAngleReply},     {0x3C, AirFlowReply},      {0x6C, LockSequenceReply},
    {0x6D, EngineerReply},
};

} // namespace

quint8 checkSum(const QByteArray &frame)
{
    // Stopping at SumAt gives the same result for the 46 bytes finish() has so far and for a
    // complete 48-byte frame; the minimum keeps shorter input within its own length.
    return UInt8CheckSum(reinterpret_cast<const unsigned char *>(frame.constData()), qMin(int(frame.size()), SumAt));
}

bool hasRightSum(const QByteArray &frame)
{
    // The size is compared first, so that at(SumAt) is within the array.
    return frame.size() == FrameSize && quint8(frame.at(SumAt)) == checkSum(frame);
}

ReplyType replyType(const QByteArray &frame)
{
    if (frame.size() != FrameSize)
        return NoReply;
    const quint8 code = quint8(frame.at(0));
    // The subtraction is done in int and stays within 0 to 255; code 0x1A needs end byte 0xE5.
    if (quint8(frame.at(EndAt)) != 0xFF - code)
        return NoReply;
    for (const ReplyCode &known : replyCodes) {
        if (known.code == code)
            return known.type;
    }
    return NoReply;
}

// Reads bytes[0] before looking at `size`, so the caller must pass at least one byte. The tests
// run from cheap to costly: code, length, end byte, sum.
FrameFinder::Scan scanReply(const char *bytes, int size)
{
    using Verdict = FrameFinder::Verdict;
    const quint8 code = quint8(bytes[0]);
    const bool known = std::any_of(std::begin(replyCodes), std::end(replyCodes),
                                   [code](const ReplyCode &reply) { return reply.code == code; });
    // Decided before the length, so a stray byte is rejected at once instead of waiting for 47
    // more.
    if (!known)
        return {Verdict::NoFrame};
    if (size < FrameSize)
        return {Verdict::NeedMore};
    if (quint8(bytes[EndAt]) != 0xFF - code)
        return {Verdict::NoFrame};
    const quint8 sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(bytes), SumAt);
    // Any byte may be a code: a reply may start inside a damaged one.
    if (quint8(bytes[SumAt]) != sum)
        return {Verdict::Damaged, 1};
    return {Verdict::Frame, FrameSize};
}

bool carriesIdentity(ReplyType type)
{
    return type == WorkReply || type == ImpactParameterReply || type == TrainingReply || type == TwWorkReply
        || type == LockSequenceReply || type == EngineerReply;
}

quint32 wireValueOf(float value)
{
    // Written as a negated comparison because NaN fails every comparison and so ends up here too.
    if (!(value > 0))
        return 0;
    // Converting a float outside the target's range is undefined in C++, so 2^32 and above must be
    // caught before the cast.
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return quint32(value);
}

quint32 uint32Of(const QByteArray &bytes, int at)
{
    return QByteArrayToInt(field(bytes, at, 4));
}

float floatOf(const QByteArray &bytes, int at)
{
    const quint32 pattern = uint32Of(bytes, at);
    float value;
    // Copies the bit pattern and does not convert the number: bytes 00 00 80 3F give the pattern
    // 0x3F800000, which is 1.0.
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

QByteArray powerOnRequest(int step)
{
    return FrameWriter(PowerOnCode).byte(char(step)).zeros(44).finish();
}

bool isGoodPowerOnAnswer(const QByteArray &answer, int step)
{
    // The size test guards the at() calls. The answer must repeat the step in byte 5, and 0x94 is
    // 0xFF minus the answer code.
    return answer.size() == FrameSize && quint8(answer.at(0)) == PowerOnAnswerCode && answer.at(5) == char(step)
        && quint8(answer.at(EndAt)) == 0x94;
}

// Each step fills places of its own, so the record builds up over four calls and earlier results
// stay. Expects an answer that isGoodPowerOnAnswer has accepted.
void takePowerOnAnswer(QByteArray &record, const QByteArray &answer, int step)
{
    // Fixes the length first, so an empty record starts as zeros and the offsets below exist.
    record = record.leftJustified(PowerOnRecordSize, '\0', true);
    const auto put = [&record](int at, const QByteArray &bytes) { record.replace(at, bytes.size(), bytes); };
    switch (step) {
    case 1:
        // Multi-byte numbers arrive most significant byte first and are stored the other way
        // round, like the driver's other buffers.
        put(0, reverseArray(answer.mid(1, 4)));
        put(6, answer.mid(6, 1));
        put(10, reverseArray(answer.mid(7, 2)));
        break;
    case 2:
        put(7, answer.mid(6, 1));
        put(12, reverseArray(answer.mid(7, 2)));
        put(14, reverseArray(answer.mid(9, 2)));
        put(16, reverseArray(answer.mid(11, 2)));
        break;
    case 3:
        put(8, answer.mid(6, 1));
        break;
    case 4:
        put(9, answer.mid(6, 1));
        break;
    default:
        break;
    }
}

QByteArray workStart(const QByteArray &identity, QByteArray work)
{
    work = field(work, 0, 36);
    if (work.at(16) == 1 && work.at(23) == 0) {
        // Both targets scaled by the percentage in W[17..20], in 32 bits.
        const quint32 percent = uint32Of(work, 17);
        // Multiplies before dividing to keep the fraction: 80 percent of 500 is 40000 / 100 = 400.
        // The result is stored least significant byte first because the reversals below expect
        // that order, so this block has to stay ahead of them.
        putLittleEndian(work, 0, quint32(percent * uint32Of(work, 0)) / 100);
        putLittleEndian(work, 4, quint32(percent * uint32Of(work, 4)) / 100);
    }
    reverseField(work, 0, 4);
    reverseField(work, 4, 4);
    reverseField(work, 8, 4);
    floatFieldToWire(work, 12);
    reverseField(work, 17, 4);
    // Four two-byte fields, at 27, 29, 31 and 33.
    for (int at = 27; at < 35; at += 2)
        reverseField(work, at, 2);
    return FrameWriter(0x11).identityHead(identity).bytes(work, 0, 36).identityTail(identity).finish();
}

QByteArray workCurveSettings(const QByteArray &identity, const QByteArray &work2)
{
    return FrameWriter(0x12)
        .identityHead(identity)
        .wireFloat(work2, 0)
        .wireFloat(work2, 4)
        .reversed(work2, 8, 4)
        .reversed(work2, 12, 4)
        .reversed(work2, 16, 2)
        .bytes(work2, 18, 1)
        .zeros(17)
        .identityTail(identity)
        .finish();
}

QByteArray impactParameterSave(const QByteArray &identity, QByteArray parameters)
{
    parameters = field(parameters, 0, 34);
    // Bytes 10 and 11 form the one number turned around here; the other bytes go out as they
    // stand.
    parameters.replace(10, 2, reverseArray(parameters.mid(10, 2)));
    return FrameWriter(0x21)
        .identityHead(identity)
        .bytes(parameters, 0, 34)
        .identityModel(identity)
        .identityTail(identity)
        .finish();
}

QByteArray thresholdTraining(const QByteArray &identity, QByteArray training)
{
    training = field(training, 0, 20);
    floatFieldToWire(training, 2);
    floatFieldToWire(training, 6);
    return FrameWriter(0x31).identityHead(identity).bytes(training, 0, 20).zeros(16).identityTail(identity).finish();
}

QByteArray torqueAngleSetting(const QByteArray &identity, const QByteArray &setting)
{
    FrameWriter frame(0x32);
    frame.identityHead(identity).bytes(setting, 0, 2);
    // Three floats at 2, 6 and 10, then four integers at 14, 18, 22 and 26. The setting needs no
    // padding beforehand, since every read goes through field().
    for (int at = 2; at < 14; at += 4)
        frame.wireFloat(setting, at);
    for (int at = 14; at < 30; at += 4)
        frame.reversed(setting, at, 4);
    return frame.bytes(setting, 30, 1).zeros(5).identityTail(identity).finish();
}

QByteArray airFlowSetting(const QByteArray &identity, const QByteArray &setting)
{
    return FrameWriter(0x33).identityHead(identity).bytes(setting, 0, 1).zeros(35).identityTail(identity).finish();
}

QByteArray secondThresholdTraining()
{
    // Carries no identity: with 45 zeros the sum equals the code, 0x34, and the end byte is 0xCB.
    return FrameWriter(0x34).zeros(45).finish();
}

QByteArray twWorkStart(const QByteArray &identity, QByteArray work, float reductionRatio, float torqueRatio)
{
    work = field(work, 0, 10);
    if (work.at(9) == 1) {
        // Callers have to test for the empty frame before sending.
        if (reductionRatio == 0.0f)
            return QByteArray();
        const float angle = float(uint32Of(work, 0)) * torqueRatio;
        const float torque = float(uint32Of(work, 4)) / reductionRatio;
        // bigEndian already gives wire order, so this branch must not reverse the fields again.
        // With a torque ratio of 2.5 an angle of 100 goes out as 250; with a reduction ratio of 3
        // a torque of 90 goes out as 30.
        work.replace(0, 4, bigEndian(wireValueOf(angle)));
        work.replace(4, 4, bigEndian(wireValueOf(torque)));
    } else {
        reverseField(work, 0, 4);
        reverseField(work, 4, 4);
    }
    return FrameWriter(0x41).identityHead(identity).bytes(work, 0, 10).zeros(26).identityTail(identity).finish();
}

QByteArray twParameterSave(const QByteArray &identity, QByteArray parameters, float &reductionRatio,
                           float &torqueRatio)
{
    parameters = field(parameters, 0, 15);
    // The ratios are held in tenths, so 35 means 3.5. They must be read before the reversals
    // below, because uint32Of expects the least significant byte first.
    torqueRatio = float(uint32Of(parameters, 4) / 10.0);
    reductionRatio = float(uint32Of(parameters, 8) / 10.0);
    reverseField(parameters, 4, 4);
    reverseField(parameters, 8, 4);
    return FrameWriter(0x51)
        .identityHead(identity)
        .bytes(parameters, 0, 2)
        .bytes(parameters, 13, 2)
        .bytes(parameters, 4, 8)
        .zeros(22)
        .identityModel(identity)
        .identityTail(identity)
        .finish();
}

QByteArray rfPairStart(const QByteArray &pairing)
{
    // The pairing data fills the whole body, bytes 1 to 45, leaving no room for an identity.
    QByteArray r = field(pairing, 0, 45);
    reverseField(r, 0, 4);
    return FrameWriter(0x61).bytes(r, 0, 45).finish();
}

QByteArray lockSequenceSetting(const QByteArray &identity, const QByteArray &setting)
{
    return FrameWriter(0x63).identityHead(identity).bytes(setting, 0, 10).zeros(26).identityTail(identity).finish();
}

QByteArray engineerRequest(const QByteArray &identity, QByteArray request)
{
    request = field(request, 0, 20);
    reverseField(request, 2, 2);
    return FrameWriter(0x64).identityHead(identity).bytes(request, 0, 20).zeros(16).identityTail(identity).finish();
}

QByteArray ttWorkStart(const QByteArray &identity, QByteArray work)
{
    work = field(work, 0, 20);
    reverseField(work, 0, 4);
    reverseField(work, 4, 4);
    // The third number is only two bytes wide, unlike the two before it.
    reverseField(work, 8, 2);
    return FrameWriter(0x71).identityHead(identity).bytes(work, 0, 20).zeros(16).identityTail(identity).finish();
}

QByteArray ttParameterSave(const QByteArray &identity, const QByteArray &parameters)
{
    return FrameWriter(0x81)
        .identityHead(identity)
        .bytes(parameters, 0, 8)
        .zeros(26)
        .identityModel(identity)
        .identityTail(identity)
        .finish();
}

QByteArray systemCommand(const QByteArray &identity, const QByteArray &command)
{
    return FrameWriter(0x91).identityHead(identity).bytes(command, 0, 36).identityTail(identity).finish();
}

QByteArray boardSystemCommand(const QByteArray &identity, const QByteArray &command, const QDate &today)
{
    // Takes 37 bytes, one more than systemCommand, so the last one occupies byte 45 and no
    // identity tail follows.
    QByteArray b = field(command, 0, 37);
    if (b.at(1) != 0) {
        // Offsets 34 to 36 land in frame bytes 43 to 45, after the code and eight identity bytes.
        // The year is sent as years since 2000.
        b[34] = char(today.year() - 2000);
        b[35] = char(today.month());
        b[36] = char(today.day());
    } else {
        // Only the last byte is cleared; offsets 34 and 35 go out as the command holds them.
        b[36] = 0;
    }
    return FrameWriter(0x9B).identityHead(identity).bytes(b, 0, 37).finish();
}

} // namespace TorqueFrames
