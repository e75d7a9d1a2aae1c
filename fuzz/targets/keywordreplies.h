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

// One request of a keyword target against answers from the input: the
// request the input picks (takeKeywordCommand), the retries (its next byte,
// 0 to 2), then the answers (answerFromInput).
class KeywordRun
{
public:
    template<size_t N>
    KeywordRun(const uint8_t *data, size_t size, const KeywordRequest (&requests)[N], int maxLength)
        : m_input(data, size)
        , m_command(takeKeywordCommand(m_input, requests, maxLength, m_write))
    {
        m_channel.setRetryTimes(m_input.takeByte() % 3);
        answerFromInput(m_channel, m_input);
    }

    bool isWrite() const { return m_write; }
    const CommunicatorCommand &command() const { return m_command; }
    ScriptedChannel &channel() { return m_channel; }

    // The request on `driver`: a read, or a write of as many bytes of 1 as
    // the command is long, each held to what its check asks.
    void check(DriverInterface &driver)
    {
        if (m_write)
            checkKeywordWrite(driver, m_channel, m_command, QByteArray(m_command.length, '\x01'));
        else
            checkKeywordRead(driver, m_channel, m_command);
    }

private:
    FuzzInput m_input;
    bool m_write = false;
    CommunicatorCommand m_command;
    ScriptedChannel m_channel;
};

#endif // KEYWORDREPLIES_H
