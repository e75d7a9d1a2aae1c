// Scale board answers to the scale driver on a scripted channel: the board
// information, the weight, a capture, and every control command. Input:
// the request, its length (a word), the retries, the control value, then
// the answers, each a count byte and that many bytes, one for each command
// the driver sends.
#include "driverscale.h"
#include "keywordreplies.h"

namespace {

const KeywordRequest requests[] = {
    {"boardInfo0", false},    {"boardInfo30", false},   {"currentWeight0", false}, {"readbuf0", false},
    {"readbuf1000", false},   {"capacityValue0", false}, {"limitUpDownValue0", false},
    {"boardControl0", true},  {"boardControl1", true},  {"boardControl2", true},   {"boardControl3", true},
    {"boardControl4", true},  {"boardControl5", true},  {"boardControl6", true},   {"boardControl7", true},
    {"boardControl8", true},  {"setValue0", true},
};

CommunicatorCommand controlCommand(const QString &address)
{
    CommunicatorCommand control;
    control.address = address;
    control.dataType = CommunicatorCommand::ByteType;
    control.length = 1;
    return control;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    bool write = false;
    const CommunicatorCommand command = takeKeywordCommand(input, requests, 3000, write);
    ScriptedChannel channel;
    channel.setRetryTimes(input.takeByte() % 3);
    const char value = char(input.takeByte() % 4);
    answerFromInput(channel, input);
    DriverScale driver;
    if (write) {
        const bool control = command.address.startsWith(QLatin1String("boardControl"));
        const CommunicatorCommand written = control ? controlCommand(command.address) : command;
        checkKeywordWrite(driver, channel, written, QByteArray(written.length, value));
        return 0;
    }
    // A capture is asked for by its control command first.
    if (command.address.startsWith(QLatin1String("readbuf")))
        driver.write(&channel, controlCommand(QStringLiteral("boardControl4")), QByteArray(1, '\x02'));
    checkKeywordRead(driver, channel, command);
    return 0;
}
