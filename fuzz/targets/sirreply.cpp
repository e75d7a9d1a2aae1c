// SIR unit answers to the SIR driver on a scripted channel: parameter and
// countdown reads, start, stop and set-parameter writes. Input: the
// request, its length (a word), the retries, then the answers, each a
// count byte and that many bytes, one for each frame the driver sends.
#include "communicatorcommand.h"
#include "driversirctl.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

namespace {

struct SirRequest
{
    const char *address;
    bool write;
};

const SirRequest requests[] = {
    {"SIR_PARAM0", false}, {"SIR_PARAM7", false}, {"COUNTDOWN0", false}, {"COUNTDOWN1", false},
    {"START_SIR", false},  {"START_SIR", true},   {"STOP_SIR", true},    {"SET_PARAM", true},
    {"SIR_PARAM3", true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const SirRequest &request = requests[input.takeByte() % (sizeof requests / sizeof requests[0])];
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = CommunicatorCommand::BlockType;
    command.length = input.takeWord() % 300 + 1;
    const int retries = input.takeByte() % 3;

    ScriptedChannel channel;
    channel.setRetryTimes(retries);
    channel.setResponder([&input](const QByteArray &) { return input.take(input.takeByte()); });
    DriverSirCtl driver([] { return qint64(0); });
    if (request.write) {
        const QByteArray values(command.length, '\x01');
        if (driver.write(&channel, command, values) == driver.hasError())
            __builtin_trap();
        // Never more than the ten bytes its length byte announces.
        for (const QByteArray &frame : channel.sent)
            if (frame.size() > 16)
                __builtin_trap();
        return 0;
    }
    // A value is never a failure's, and never longer than asked.
    const QByteArray values = driver.read(&channel, command);
    if (driver.hasError() && !values.isEmpty())
        __builtin_trap();
    if (values.size() > command.length)
        __builtin_trap();
    return 0;
}
