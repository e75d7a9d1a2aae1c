// CPU replies to one SLMP request, through the FX5U built-in Ethernet
// driver on a scripted channel: batch reads and writes in word and bit
// units, random reads and writes of double words, module buffer memory.
// Input: the access, the length, then the reply bytes.
#include "driverfx5ubuiltineth.h"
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
    {"D100", CommunicatorCommand::WordType},    {"M0", CommunicatorCommand::BitRunType},
    {"X17", CommunicatorCommand::BitType},      {"LCN10", CommunicatorCommand::DWordType},
    {"LZ0", CommunicatorCommand::WordType},     {"U1\\G100", CommunicatorCommand::WordType},
    {"SW1F", CommunicatorCommand::ByteType},    {"R7", CommunicatorCommand::BlockType},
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
    // Beyond one request's room the driver refuses before the reply matters.
    command.length = input.takeWord() % 1100 + 1;

    DriverFx5uBuiltinEth driver;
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
