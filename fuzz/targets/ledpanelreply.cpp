// LED controller answers to the LED panel driver on a scripted channel,
// over a run of accesses on a clock that the input steps: status and
// energy reads, scans with the result the controller sends unasked,
// read-alls and LED commands. Input: the retries, then steps of an access
// byte (its top bit first moves the clock on by the next byte's seconds),
// the access's length (a word, modulo 64, plus 1) and, for a write, its
// value byte. Each
// frame the driver sends is answered with a count byte and that many bytes
// of the input; answers longer than asked stay in the line for later reads.
#include "clock.h"
#include "driverledpanel.h"
#include "keywordreplies.h"

#include <iterator>

namespace {

const KeywordRequest requests[] = {
    {"ControllerInfo0", false}, {"EnergyInfo0", false}, {"AddressInfo0", false}, {"LEDInfo0", false},
    {"AllLEDInfo0", false},     {"Setting0", false},    {"Speed", false},        {"Setting7", true},
    {"Setting8", true},         {"Setting9", true},     {"Setting10", true},     {"AllLEDInfo2540", true},
    {"Setting0", true},         {"ControllerInfo0", true},
};

constexpr int MaxSteps = 24;

// What a read of the whole block gives: never more than the block holds.
void checkBlockSize(DriverLedPanel &driver, ScriptedChannel &channel, const char *block, int size)
{
    CommunicatorCommand command;
    command.address = QLatin1String(block);
    command.dataType = CommunicatorCommand::BlockType;
    command.length = 4096;
    if (driver.isScanning())
        return; // the read would look for the scan result
    if (driver.read(&channel, command).size() > size)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    SteppedClock clock;
    ScriptedChannel channel;
    channel.setRetryTimes(input.takeByte() % 3);
    answerFromInput(channel, input);
    DriverLedPanel driver;
    for (int step = 0; step < MaxSteps && !input.atEnd(); ++step) {
        const uint8_t access = input.takeByte();
        if (access & 0x80)
            clock.advance(qint64(input.takeByte()) * 1000);
        const KeywordRequest &request = requests[(access & 0x7f) % std::size(requests)];
        CommunicatorCommand command;
        command.address = QLatin1String(request.address);
        command.dataType = CommunicatorCommand::BlockType;
        command.length = input.takeWord() % 64 + 1;
        if (request.write)
            checkKeywordWrite(driver, channel, command, QByteArray(command.length, char(input.takeByte())));
        else
            checkKeywordRead(driver, channel, command);
    }
    checkBlockSize(driver, channel, "Setting0", 50);
    checkBlockSize(driver, channel, "AllLEDInfo0", 2550);
    // Requests are 7 to 15 bytes.
    for (const QByteArray &frame : channel.sent)
        if (frame.size() < 7 || frame.size() > 15)
            __builtin_trap();
    return 0;
}
