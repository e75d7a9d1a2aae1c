#include "qreplytimeout.h"

#include <QNetworkReply>
#include <QTimer>

QReplyTimeout::QReplyTimeout(QNetworkReply *reply, int milliseconds)
    : QObject(reply)
{
    if (reply)
        QTimer::singleShot(milliseconds, this, &QReplyTimeout::timeout);
}

void QReplyTimeout::timeout()
{
    auto *reply = qobject_cast<QNetworkReply *>(parent());
    if (reply && reply->isRunning())
        reply->close();
}
