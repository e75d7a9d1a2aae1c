#ifndef LEDPANELLINES_H
#define LEDPANELLINES_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <QByteArray>

#include <cstring>

// A scripted line to the LED controller: it answers as ScriptedChannel
// does, counts the driver's attempts (each starts with the node's delay)
// and holds the bytes the controller sends unasked (the scan result),
// which reads hand out after the answers and a flush drops.
class ControllerLine : public ScriptedChannel
{
public:
    int getDelay() override
    {
        ++attempts;
        return ScriptedChannel::getDelay();
    }

    int read(char *buffer, int count) override
    {
        const int answered = ScriptedChannel::read(buffer, count);
        const int more = qMin(count - answered, unasked.size());
        std::memcpy(buffer + answered, unasked.constData(), size_t(more));
        unasked.remove(0, more);
        return answered + more;
    }

    bool configure(IoCtlCode code, QVariant value) override
    {
        if (code == IOCTL_FLUSH)
            unasked.clear();
        return ScriptedChannel::configure(code, value);
    }

    QByteArray unasked;
    int attempts = 0;
};

inline CommunicatorCommand ledCommand(const char *address, int bytes = 1)
{
    return driverCommand(address, CommunicatorCommand::BlockType, bytes);
}

// `body` followed by its sum modulo 256.
inline QByteArray summed(const QByteArray &body)
{
    int sum = 0;
    for (char byte : body)
        sum += quint8(byte);
    return body + char(sum);
}

#endif // LEDPANELLINES_H
