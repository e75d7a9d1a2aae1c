#ifndef KEYWORDREPLIES_H
#define KEYWORDREPLIES_H

#include "communicatorcommand.h"
#include "driverinterface.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"

#include <QLatin1String>

// For drivers whose addresses are a keyword and an index into blocks they
// keep: one address each target drives, and whether it is a write.
struct KeywordRequest
{
    const char *address;
    bool write;
};

// The request the input's next byte picks, as a byte block of the input's
// next word (modulo `maxLength`, plus 1) bytes.
template<size_t N>
CommunicatorCommand takeKeywordCommand(FuzzInput &input, const KeywordRequest (&requests)[N], int maxLength,
                                       bool &write)
{
    const KeywordRequest &request = requests[input.takeByte() % N];
    write = request.write;
    CommunicatorCommand command;
    command.address = QLatin1String(request.address);
    command.dataType = CommunicatorCommand::BlockType;
    command.length = input.takeWord() % maxLength + 1;
    return command;
}

// Answers each request with the input's next count byte and that many bytes.
inline void answerFromInput(ScriptedChannel &channel, FuzzInput &input)
{
    channel.setResponder([&input](const QByteArray &) { return input.take(input.takeByte()); });
}

// A read never hands over a failure's value, nor more than asked; a block
// may give fewer near its end.
inline void checkKeywordRead(DriverInterface &driver, AbstractDeviceInterface &channel,
                             const CommunicatorCommand &command)
{
    const QByteArray values = driver.read(&channel, command);
    if (driver.hasError() && !values.isEmpty())
        __builtin_trap();
    if (values.size() > command.getDataSize())
        __builtin_trap();
}

// A write succeeds exactly when it leaves no error.
inline void checkKeywordWrite(DriverInterface &driver, AbstractDeviceInterface &channel,
                              const CommunicatorCommand &command, const QByteArray &values)
{
    if (driver.write(&channel, command, values) == driver.hasError())
        __builtin_trap();
}

#endif // KEYWORDREPLIES_H
