#ifndef LINKERRORSTATE_H
#define LINKERRORSTATE_H

#include "bridgecommand.h"

#include <QSet>
#include <QSharedMemory>
#include <QString>

#include <functional>

// The image's error flag while the server serves. A failed poll or write
// raises it with its text. It goes down again once every object of the
// session has been read without a failure since; after a failed write,
// also no sooner than MinimumWriteErrorMs after it, so that a reader that
// looks now and then still sees it.
class LinkErrorState
{
public:
    static constexpr qint64 MinimumWriteErrorMs = 1000;

    using MonotonicMs = std::function<qint64()>;
    explicit LinkErrorState(QSharedMemory *image, MonotonicMs now);

    void pollFailed(const QString &text);
    // The serial line went away; it goes down again as after a failed poll.
    void lineLost(const QString &text);
    void writeFailed(const QString &text);
    // One object of `session` was read and stored.
    void pollSucceeded(const BACnet::BacnetObjectId &object, const BACnet::BacnetObjectIdList &session);

private:
    void raise(const QString &text);

    QSharedMemory *m_image;
    MonotonicMs m_now;
    bool m_raised = false;
    bool m_writeFailed = false;
    qint64 m_writeFailedAt = 0;
    QSet<quint64> m_readSince;
};

#endif // LINKERRORSTATE_H
