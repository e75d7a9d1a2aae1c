// CTC replies to the CTC driver on a scripted channel: reads and writes of
// every area, runs of data-table entries and outputs. Input: the request,
// its length (a word), the retries, then the replies, each a count byte and
// that many bytes, one reply for each request the driver sends.
#include "chunkedreplies.h"
#include "communicatorcommand.h"
#include "driverctcbin.h"
#include "drivertools.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

namespace {

const LineRequest requests[] = {
    {"NR100", CommunicatorCommand::DWordType, false},        {"NR100", CommunicatorCommand::WordType, false},
    {"NR100.3", CommunicatorCommand::BitType, false},        {"Output20", CommunicatorCommand::BitType, false},
    {"Input35", CommunicatorCommand::WordType, false},       {"Analog_In3", CommunicatorCommand::WordType, false},
    {"Servo_Posn2", CommunicatorCommand::DWordType, false},  {"Flag1", CommunicatorCommand::BitType, false},
    {"NVAR7", CommunicatorCommand::DWordType, false},        {"FVAR2", CommunicatorCommand::DWordType, false},
    {"SVAR5000", CommunicatorCommand::BlockType, false},     {"Data_Table1250", CommunicatorCommand::WordType, false},
    {"NR100", CommunicatorCommand::DWordType, true},         {"NR100.31", CommunicatorCommand::BitType, true},
    {"Output120", CommunicatorCommand::BitRunType, true},    {"Flag3", CommunicatorCommand::BitType, true},
    {"Analog_Out4", CommunicatorCommand::WordType, true},    {"NVAR7", CommunicatorCommand::DWordType, true},
    {"SVAR1000", CommunicatorCommand::BlockType, true},      {"Data_Table1240", CommunicatorCommand::WordType, true},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = takeLineRequest(input, requests);
    const CommunicatorCommand command = commandOf(request, input.takeWord() % 300);
    const int retries = input.takeByte() % 3;

    ScriptedChannel channel;
    channel.setRetryTimes(retries);
    channel.setResponder([&input](const QByteArray &) { return input.take(input.takeByte()); });
    DriverCtcBin driver;
    if (request.write) {
        const QByteArray values(qMax(1, GetSafeDataLen(command)), '\x5A');
        if (driver.write(&channel, command, values) == driver.hasError())
            __builtin_trap();
        return 0;
    }
    const QByteArray values = driver.read(&channel, command);
    if (values.isEmpty() != driver.hasError())
        __builtin_trap();
    if (!values.isEmpty() && values.size() != GetSafeDataLen(command))
        __builtin_trap();
    return 0;
}
