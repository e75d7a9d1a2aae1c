#ifndef MODBUSATTEMPTLOOP_H
#define MODBUSATTEMPTLOOP_H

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
        Bare
    };

    ModbusAttemptLoop(AbstractDeviceInterface *channel, ModbusErrorState &errors, CommandMark mark = Suffix);

    // Bits, bytes, words, double words, texts and bit runs.
    static bool isSupportedDataType(int dataType);

    QByteArray read(const CommunicatorCommand &command, const std::function<QByteArray()> &attempt);
    bool write(const CommunicatorCommand &command, const std::function<bool()> &attempt);

private:
    bool refuseUnsupported(const CommunicatorCommand &command);
    template<typename Result>
    Result run(const std::function<Result()> &attempt);
    void markRead(const CommunicatorCommand &command);
    void markWrite(const CommunicatorCommand &command);
    unsigned char station() const;

    AbstractDeviceInterface *m_channel;
    ModbusErrorState &m_errors;
    CommandMark m_mark;
};

#endif // MODBUSATTEMPTLOOP_H
