// FINS/TCP replies through the Omron FINS Ethernet driver on a scripted
// channel: the node address reply, the FINS/TCP header and its length, the
// reply's source, SID and end code, and the read data. Input: the address
// (one of a table), the data type (high bit: a write), the length, the
// retries, then the bytes the PLC sends.
#include "communicatorcommand.h"
#include "driveromronfinseth.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <utility>

namespace {

const char *const addresses[] = {
    "D100", "D10015", "CIO10", "W3", "H2", "A5", "DR3", "T4", "C5", "EM7",
    "E2_100", "E10_515", "IR2", "TS5", "CS5", "TK2", "X1", "C65535",
};

// The bytes a successful read hands over.
int valueBytes(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitRunType)
        return (command.length + 7) / 8;
    return command.getDataSize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    CommunicatorCommand command;
    command.address = QLatin1String(addresses[input.takeByte() % (sizeof addresses / sizeof *addresses)]);
    const uint8_t type = input.takeByte();
    const bool writing = type & 0x80;
    command.dataType = CommunicatorCommand::DataType((type & 0x7F) % 7);
    command.length = input.takeWord() % 2100;
    const int retries = input.takeByte() % 3;

    ScriptedChannel channel;
    channel.setRetryTimes(retries);
    QByteArray replies = input.rest();
    channel.setResponder([&replies](const QByteArray &) { return std::exchange(replies, QByteArray()); });
    DriverOmronFinsEth driver;
    if (writing) {
        const bool written = driver.write(&channel, command, QByteArray(4096, '\x5A'));
        if (written == driver.hasError() && command.dataType != CommunicatorCommand::QWordType)
            __builtin_trap(); // a write's answer and its error flag disagree
        return 0;
    }
    const QByteArray values = driver.read(&channel, command);
    if (driver.hasError() && !values.isEmpty())
        __builtin_trap(); // a failed read delivers values
    if (!values.isEmpty() && values.size() != valueBytes(command))
        __builtin_trap(); // more or fewer bytes than asked
    return 0;
}
