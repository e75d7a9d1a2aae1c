#ifndef MULTICONNECTINTERFACE_H
#define MULTICONNECTINTERFACE_H

#include <QList>
#include <QString>
#include <QStringList>

// A widget that shows values of several links. Link control asks it which
// links it needs and which command keys it needs from each. The order of
// the operations is fixed.
class MultiConnectInterface
{
public:
    virtual bool hadLinkData(int linkId) = 0;
    // The command string keys the widget needs from that link.
    virtual QStringList keys(int linkId) = 0;
    virtual QList<int> MultiConnectInterfaceTags() = 0;

protected:
    ~MultiConnectInterface() = default;
};

#endif // MULTICONNECTINTERFACE_H
