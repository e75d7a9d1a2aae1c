// Adapter replies to one 1E request, through the FX3U Ethernet adapter
// driver on a scripted channel: bit, word and 32-bit counter reads and
// writes. Input: the access, the length, then the reply bytes.
#include "driverfx3uethadapter.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <utility>

namespace {

struct Access
{
    const char *address;
    CommunicatorCommand::DataType type;
};

const Access accesses[] = {
    {"D100", CommunicatorCommand::WordType},   {"M0", CommunicatorCommand::BitRunType},
    {"X17", CommunicatorCommand::BitType},     {"C200", CommunicatorCommand::DWordType},
    {"C5", CommunicatorCommand::WordType},     {"TN3", CommunicatorCommand::ByteType},
    {"R7", CommunicatorCommand::BlockType},    {"C255", CommunicatorCommand::WordType},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const Access &access = accesses[(choice >> 1) % (sizeof accesses / sizeof accesses[0])];
    CommunicatorCommand command;
    command.address = QLatin1String(access.address);
    command.dataType = access.type;
    // Beyond one request's points the driver refuses before the reply matters.
    command.length = input.takeWord() % 300 + 1;

    DriverFX3U_ETH_ADAPTER driver;
    ScriptedChannel channel;
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    if (choice & 1) {
        driver.write(&channel, command, QByteArray(command.getDataSize(), '\x5A'));
        return 0;
    }
    const QByteArray values = driver.read(&channel, command);
    // A value is whole or none, and no failure passes for one.
    if (!values.isEmpty() && (values.size() != command.getDataSize() || driver.hasError()))
        __builtin_trap();
    return 0;
}
