// Replies of the torque-tool controller to its driver's listener. Input:
// whether curves are gathered, a buffer the panel rewrites first (its pick,
// the span and the bytes written in it), then frames of 48 bytes, each led by a choice byte whose low bits pick a reply
// code (or leave byte 0 as it came) and whose top bit keeps byte 47 as it
// came instead of fitting it to the code; then the power-on answers of a
// test, as the rest. No reply grows a buffer past its size (or what the
// panel's write made it) and the record stays 30 bytes.
#include "communicatorcommand.h"
#include "cpctorquecontroller.h"
#include "fuzzinput.h"
#include "seriallistener.h"
#include "torqueframes.h"


namespace {

const quint8 replyCodes[] = {0x1A, 0x2A, 0x3A, 0x3B, 0x3C, 0x3D, 0x4A, 0x6A, 0x6C, 0x6D, 0x7A, 0x92, 0x9A};

// What the parsers may grow: a buffer's stores stay in the record layouts.
const int maximumSizes[cpcTorqueController::BufferCount] = {11, 50, 302, 50, 80, 50, 14, 35, 79, 88,
                                                            79, 31, 36, 37, 50, 5,  30, 50, 20, 30};

const char *const shortened[] = {"WorkVar0", "TW_WorkVar0", "TT_WorkVar0", "TH_TL_Var0", "LockSequenceSetting0",
                                 "RF_Pair_Var0", "statusBarVar0", "BoardSYSCMD0", "ImpactParameter0", "T_A_Setting0"};

CommunicatorCommand byteCommand(const char *address, int length)
{
    CommunicatorCommand command;
    command.address = QLatin1String(address);
    command.dataType = CommunicatorCommand::ByteType;
    command.length = length;
    return command;
}

QByteArray takeFrame(FuzzInput &input)
{
    const quint8 choice = input.takeByte();
    QByteArray frame = input.take(TorqueFrames::FrameSize);
    if (frame.size() < TorqueFrames::FrameSize)
        return frame;
    const int pick = choice & 0x0F;
    if (pick < int(sizeof replyCodes))
        frame[0] = char(replyCodes[pick]);
    if (!(choice & 0x80))
        frame[47] = char(0xFF - quint8(frame.at(0)));
    return frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    cpcTorqueController driver;
    SerialListener *listener = driver.listener();
    listener->setDeviceInterface(&driver, nullptr);
    driver.write(nullptr, byteCommand("EnableCurve", 1), QByteArray(1, char(input.takeByte() & 1)));
    const quint8 pick = input.takeByte();
    const int span = input.takeByte();
    const QByteArray written = input.take(input.takeByte() % 4);
    if (pick < sizeof shortened / sizeof *shortened)
        driver.write(nullptr, byteCommand(shortened[pick], span), written);
    // A panel's write may lengthen a buffer; the replies may not beyond it.
    int allowed[cpcTorqueController::BufferCount];
    for (int i = 0; i < cpcTorqueController::BufferCount; ++i)
        allowed[i] = qMax(maximumSizes[i], int(driver.buffer(cpcTorqueController::Buffer(i)).size()));
    for (int frames = 0; frames < 16 && !input.atEnd(); ++frames)
        listener->processDetailResponse(takeFrame(input));

    QByteArray record(TorqueFrames::PowerOnRecordSize, '\0');
    for (int step = 1; step <= TorqueFrames::PowerOnSteps && !input.atEnd(); ++step)
        TorqueFrames::takePowerOnAnswer(record, input.take(TorqueFrames::FrameSize), step);
    if (record.size() != TorqueFrames::PowerOnRecordSize)
        __builtin_trap();
    for (int i = 0; i < cpcTorqueController::BufferCount; ++i) {
        if (driver.buffer(cpcTorqueController::Buffer(i)).size() > allowed[i])
            __builtin_trap();
    }
    return 0;
}
