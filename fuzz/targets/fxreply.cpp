// Controller replies to one FX programming-port request, through the
// driver of the FX2N, the older FX series or the FX3U on a scripted
// channel: read replies of each data type and length, and the
// acknowledgement of a write or a force. Input: the kind of request (with
// the line in bits 5 and 6), the address, the length, then the bytes the
// controller sends.
#include "driverdpc.h"
#include "driverdpe.h"
#include "driverfx2n.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <memory>
#include <utility>

namespace {

const char *const addresses[] = {"D100", "D7990", "D8250", "M0", "M5", "M8000", "X17", "Y0", "S8", "TS0",
                                 "T5", "TR5", "CS8", "CR5", "C198", "C200", "C255", "M1520", "M7664", "R100", "R32766"};
const CommunicatorCommand::DataType types[] = {CommunicatorCommand::BitType, CommunicatorCommand::BitRunType,
                                               CommunicatorCommand::ByteType, CommunicatorCommand::BlockType,
                                               CommunicatorCommand::WordType, CommunicatorCommand::DWordType};

// The bytes a successful read hands over.
int resultBytes(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::WordType:
        return 2 * command.length;
    case CommunicatorCommand::DWordType:
        return 4 * command.length;
    default:
        return command.length;
    }
}

std::unique_ptr<FxProgPortDriver> lineDriver(uint8_t kind)
{
    switch ((kind >> 5) & 3) {
    case 1:
        return std::make_unique<DriverDpc>(DriverDpc::FX);
    case 2:
        return std::make_unique<DriverDpe>(DriverDpe::FX3U);
    case 3:
        return std::make_unique<DriverDpe>(DriverDpe::Dpe);
    default:
        return std::make_unique<DriverFX2N>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t kind = input.takeByte();
    CommunicatorCommand command;
    command.dataType = types[kind % (sizeof types / sizeof *types)];
    command.address = QLatin1String(addresses[input.takeByte() % (sizeof addresses / sizeof *addresses)]);
    command.length = input.takeByte() % 64 + 1;
    const bool isWrite = kind & 0x80;

    ScriptedChannel channel;
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    const std::unique_ptr<FxProgPortDriver> driver = lineDriver(kind);
    if (isWrite) {
        const bool written = driver->write(&channel, command, QByteArray(4 * command.length, '\x5A'));
        // A write is true exactly when no error was left; bit runs are not written.
        if (written == driver->hasError() && !(command.dataType == CommunicatorCommand::BitRunType && !written))
            __builtin_trap();
        return 0;
    }
    const QByteArray values = driver->read(&channel, command);
    if (driver->hasError() != values.isEmpty() || (!values.isEmpty() && values.size() != resultBytes(command)))
        __builtin_trap(); // a read delivers all it was asked for, or nothing and an error
    return 0;
}
