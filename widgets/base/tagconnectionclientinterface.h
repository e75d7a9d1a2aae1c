#ifndef TAGCONNECTIONCLIENTINTERFACE_H
#define TAGCONNECTIONCLIENTINTERFACE_H

#include <QList>
#include <QtPlugin>

// A control bound to several tags names them for the project's checks and
// the tag cross-reference.
class TagConnectionClientInterface
{
public:
    virtual QList<int> getUsedTagId(int kind) = 0;

protected:
    ~TagConnectionClientInterface() = default;
};

Q_DECLARE_INTERFACE(TagConnectionClientInterface, "com.veltrane.drivers.TagConnectionClientInterface/1.1")

#endif // TAGCONNECTIONCLIENTINTERFACE_H
