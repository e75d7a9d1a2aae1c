#ifndef ONECOMMAND_H
#define ONECOMMAND_H

#include "communicatorcommand.h"
#include "driverinterface.h"
#include "drivertools.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <utility>

// One command of a driver against a device reply from the fuzzer's input,
// on a scripted channel. Input: the command (bit 0 a write, the rest an
// index into `accesses`), its length (a word, modulo `maxLength`, plus 1),
// then the reply bytes. A read's value must be whole or none, and no
// failure may pass for one.
struct FuzzAccess
{
    const char *address;
    CommunicatorCommand::DataType type;
};

template <size_t N>
int runOneCommand(DriverInterface &driver, const uint8_t *data, size_t size, const FuzzAccess (&accesses)[N],
                  int maxLength)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const FuzzAccess &access = accesses[(choice >> 1) % N];
    CommunicatorCommand command;
    command.address = QLatin1String(access.address);
    command.dataType = access.type;
    command.length = input.takeWord() % maxLength + 1;

    ScriptedChannel channel;
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    if (choice & 1) {
        driver.write(&channel, command, QByteArray(GetSafeDataLen(command), '\x5A'));
        return 0;
    }
    const QByteArray values = driver.read(&channel, command);
    // A bit run's size is its bits' bytes, which getDataSize() does not say.
    if (!values.isEmpty() && (values.size() != GetSafeDataLen(command) || driver.hasError()))
        __builtin_trap();
    return 0;
}

#endif // ONECOMMAND_H
