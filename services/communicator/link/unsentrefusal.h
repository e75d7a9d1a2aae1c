#ifndef UNSENTREFUSAL_H
#define UNSENTREFUSAL_H

#include <QString>

class Interface;
class QObject;

// Tells a failed driver call that never reached the device: it wrote
// nothing on the link's channel, read nothing from it and met no line that
// would not open. Whatever kind of error the driver set, the address or
// type was then the driver's own "no" (an address it cannot parse, a type
// it does not carry), which fails the command alone instead of putting the
// station in error. Not for a driver whose exchanges need not run on the
// caller's thread through the link's channel: one whose own thread talks
// on the channel (DriverChannelUser) or one that names a transport or
// thread of its own (class info "DriverTransport" "own"); nor on a serial
// line that is not open, whose failure it is.
class UnsentRefusal
{
public:
    // Looks at the driver once, when the link takes it.
    void setDriver(QObject *driver);
    // Whether all the driver's exchanges pass the link's channel on the
    // calling thread.
    bool talksOnChannel() const { return m_driverTalksOnChannel; }

    // Whether the call that began at the channel's use count `usesBefore`
    // and failed refused its command unsent.
    bool refusedUnsent(quint64 usesBefore, Interface &channel, bool deviceless) const;

    // The text told of a refusal or a failure: the driver's, or the link's
    // own when the driver gave none.
    static QString refusalReason(const QString &driverText);
    static QString failureReason(const QString &driverText);

private:
    bool m_driverTalksOnChannel = false;
};

#endif // UNSENTREFUSAL_H
