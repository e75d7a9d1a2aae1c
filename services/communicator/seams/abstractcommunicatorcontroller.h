#ifndef ABSTRACTCOMMUNICATORCONTROLLER_H
#define ABSTRACTCOMMUNICATORCONTROLLER_H

#include <QByteArray>

class CommunicatorCommand;

// The link controller as the services see it (the data logger reads tags
// through it). The order of the operations is fixed; the controller is
// never deleted through this interface.
class AbstractCommunicatorController
{
public:
    virtual bool writeOnly(int linkId, const CommunicatorCommand &command, QByteArray &data) = 0;
    virtual QByteArray read(int tagID) = 0;
    // Written, then read back: the tag's observers learn what the device
    // holds after the write.
    virtual bool write(int linkId, const CommunicatorCommand &command, const QByteArray &data) = 0;

protected:
    ~AbstractCommunicatorController() = default;
};

#endif // ABSTRACTCOMMUNICATORCONTROLLER_H
