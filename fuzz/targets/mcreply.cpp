// Device replies to one MC-protocol request, through the three drivers (3E
// binary, 3E ASCII, 3C format 4) on a scripted channel.
// Input: driver, access (word or bit, read or write), points, station, then
// the reply bytes.
#include "driverqj71c24.h"
#include "driverqj71e71.h"
#include "driverqj71e71ascii.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<DriverBase> makeDriver(uint8_t choice)
{
    switch (choice % 3) {
    case 0: return std::make_unique<DriverQJ71E71>();
    case 1: return std::make_unique<DriverQJ71E71Ascii>();
    default: return std::make_unique<DriverQJ71C24>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const auto driver = makeDriver(input.takeByte());
    const uint8_t access = input.takeByte();
    CommunicatorCommand command;
    command.dataType = access & 1 ? CommunicatorCommand::BitType : CommunicatorCommand::WordType;
    command.address = access & 1 ? QStringLiteral("M100") : QStringLiteral("D100");
    // Beyond one request's room the drivers refuse before the reply matters.
    command.length = input.takeWord() % 300 + 1;

    ScriptedChannel channel;
    channel.setStation(input.takeByte());
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    if (access & 2) {
        driver->write(&channel, command, QByteArray(command.getDataSize(), '\x5A'));
        return 0;
    }
    const QByteArray values = driver->read(&channel, command);
    // A value is whole or none, and no failure passes for one.
    if (!values.isEmpty() && (values.size() != command.getDataSize() || driver->hasError()))
        __builtin_trap();
    return 0;
}
