// SIR unit answers to the SIR driver on a scripted channel: parameter and
// countdown reads, start, stop and set-parameter writes. Input: the
// request, its length (a word), the retries, then the answers, each a
// count byte and that many bytes, one for each frame the driver sends.
#include "driversirctl.h"
#include "keywordreplies.h"

namespace {

const KeywordRequest requests[] = {
    {"SIR_PARAM0", false}, {"SIR_PARAM7", false}, {"COUNTDOWN0", false}, {"COUNTDOWN1", false},
    {"START_SIR", false},  {"START_SIR", true},   {"STOP_SIR", true},    {"SET_PARAM", true},
    {"SIR_PARAM3", true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    bool write = false;
    const CommunicatorCommand command = takeKeywordCommand(input, requests, 300, write);
    ScriptedChannel channel;
    channel.setRetryTimes(input.takeByte() % 3);
    answerFromInput(channel, input);
    DriverSirCtl driver([] { return qint64(0); });
    if (!write) {
        checkKeywordRead(driver, channel, command);
        return 0;
    }
    checkKeywordWrite(driver, channel, command, QByteArray(command.length, '\x01'));
    // Never more than the ten bytes the length byte announces.
    for (const QByteArray &frame : channel.sent)
        if (frame.size() > 16)
            __builtin_trap();
    return 0;
}
