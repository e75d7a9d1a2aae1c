// Scale board answers to the scale driver on a scripted channel: the board
// information, the weight, a capture, and every control command. Input:
// the request, its length (a word), the retries, the control value, then
// the answers, each a count byte and that many bytes, one for each command
// the driver sends.
#include "communicatorcommand.h"
#include "driverscale.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <QStringList>

namespace {

struct ScaleRequest
{
    const char *address;
    bool write;
};

const ScaleRequest requests[] = {
    {"boardInfo0", false},    {"boardInfo30", false},   {"currentWeight0", false}, {"readbuf0", false},
    {"readbuf1000", false},   {"capacityValue0", false}, {"limitUpDownValue0", false},
    {"boardControl0", true},  {"boardControl1", true},  {"boardControl2", true},   {"boardControl3", true},
    {"boardControl4", true},  {"boardControl5", true},  {"boardControl6", true},   {"boardControl7", true},
    {"boardControl8", true},  {"setValue0", true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const ScaleRequest &request = requests[input.takeByte() % (sizeof requests / sizeof requests[0])];
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = CommunicatorCommand::BlockType;
    command.length = input.takeWord() % 3000 + 1;
    const int retries = input.takeByte() % 3;
    const char value = char(input.takeByte() % 4);

    ScriptedChannel channel;
    channel.setRetryTimes(retries);
    channel.setResponder([&input](const QByteArray &) { return input.take(input.takeByte()); });
    DriverScale driver;
    if (request.write) {
        CommunicatorCommand control = command;
        if (command.address.startsWith(QLatin1String("boardControl")))
            control.length = 1;
        if (driver.write(&channel, control, QByteArray(control.length, value)) == driver.hasError())
            __builtin_trap();
        return 0;
    }
    if (command.address.startsWith(QLatin1String("readbuf"))) {
        // The capture is asked for by its control command first.
        CommunicatorCommand capture = command;
        capture.address = QStringLiteral("boardControl4");
        capture.length = 1;
        driver.write(&channel, capture, QByteArray(1, '\x02'));
    }
    // A value is never a failure's, and never longer than asked; the
    // board information and capture are whole blocks however they came.
    const QByteArray values = driver.read(&channel, command);
    if (driver.hasError() && !values.isEmpty())
        __builtin_trap();
    if (values.size() > command.length)
        __builtin_trap();
    return 0;
}
