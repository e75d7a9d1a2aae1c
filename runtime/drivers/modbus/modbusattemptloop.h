#ifndef MODBUSATTEMPTLOOP_H
#define MODBUSATTEMPTLOOP_H

#include "commandconnection.h"

#include <QByteArray>

#include <functional>

class AbstractDeviceInterface;
class CommunicatorCommand;
class ModbusErrorState;

// Runs one driver command: refuses a data type no Modbus driver carries,
// then tries the command up to the channel's retry count + 1 times, each
// attempt after the channel's delay and with the error cleared, and finally
// marks a failure's text with the command.
class ModbusAttemptLoop
{
public:
    // How the last error names the failed command.
    enum CommandMark {
        // " (read 10 word(s) from 1-HR100)" after the text: the RTU family.
        Suffix,
        // The text as the failed request left it.
        Bare,
        // "read 10 word(s) from 1-HR100> " ahead of the text, unless it
        // already holds a ">": the Modbus TCP driver.
        Prefix
    };

    // Who opens the channel.
    enum Connection {
        // The link opened it before the command.
        OpenedByLink,
        // Each attempt connects a channel that is not connected (TCP links,
        // which a failed exchange may have closed) and gives it the
        // station's reply time-out. A failed connect ends the command at
        // once with the channel's error text, unmarked; a command opens one
        // connection at most (see CommandConnection).
        ConnectEachAttempt
    };

    ModbusAttemptLoop(AbstractDeviceInterface *channel, ModbusErrorState &errors, CommandMark mark = Suffix,
                      Connection connection = OpenedByLink);

    // Bits, bytes, words, double words, texts and bit runs.
    static bool isSupportedDataType(int dataType);

    QByteArray read(const CommunicatorCommand &command, const std::function<QByteArray()> &attempt);
    bool write(const CommunicatorCommand &command, const std::function<bool()> &attempt);

private:
    bool refuseUnsupported(const CommunicatorCommand &command);
    template<typename Result>
    Result run(const std::function<Result()> &attempt);
    bool ensureConnected();
    void markRead(const CommunicatorCommand &command);
    void markWrite(const CommunicatorCommand &command);
    void prefix(const char *direction, const char *const formats[], const CommunicatorCommand &command);
    unsigned char station() const;

    AbstractDeviceInterface *m_channel;
    ModbusErrorState &m_errors;
    CommandMark m_mark;
    Connection m_connection;
    CommandConnection m_commandConnection;
    // The last connect failed: the command ended without its mark.
    bool m_connectFailed = false;
};

#endif // MODBUSATTEMPTLOOP_H
