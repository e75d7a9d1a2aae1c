#include "qreplytimeout.h"

#include <QNetworkReply>
#include <QTimer>

QReplyTimeout::QReplyTimeout(QNetworkReply *reply, int milliseconds)
    : QObject(reply)
{
    if (reply)
        QTimer::singleShot(milliseconds, this, &QReplyTimeout::timeout);
}

// Aborted, not closed: a closed request finishes its reply but goes on in
// the network thread, holding one of the few connections the manager keeps
// per host. A few requests that never get an answer then hold all of them,
// and every later request waits for them unsent.
void QReplyTimeout::timeout()
{
    auto *reply = qobject_cast<QNetworkReply *>(parent());
    if (reply && reply->isRunning())
        reply->abort();
}
