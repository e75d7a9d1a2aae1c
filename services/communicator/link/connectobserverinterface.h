#ifndef CONNECTOBSERVERINTERFACE_H
#define CONNECTOBSERVERINTERFACE_H

#include <QByteArray>
#include <QString>

class CommunicatorCommand;
class QObject;

// A value observer: names the commands whose values it needs and takes
// their new values in the GUI thread. The order of the operations is
// fixed; links never delete an observer through this interface.
class ConnectObserverInterface
{
public:
    virtual void update(QObject *sender, const QString &key, const QByteArray &data) = 0;
    virtual void bitupdate(QObject *sender, const QString &key, bool value) = 0;
    // The first command, or null.
    virtual CommunicatorCommand *command() = 0;
    // Must not change while the observer is attached.
    virtual int numberOfCommunicateCommand() = 0;
    virtual bool testAddressHit(const QString &key) = 0;
    virtual bool isReadonce() = 0;
    virtual bool isBitType() = 0;
    virtual CommunicatorCommand *commandAt(int index) = 0;

protected:
    ~ConnectObserverInterface() = default;
};

#endif // CONNECTOBSERVERINTERFACE_H
