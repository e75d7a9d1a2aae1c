#ifndef QREPLYTIMEOUT_H
#define QREPLYTIMEOUT_H

#include <QObject>

class QNetworkReply;

// Ends a request that takes too long: once the time is up, a reply that is
// still running is aborted, which finishes it and frees its connection. A
// child of the reply, so it goes with it.
class QReplyTimeout : public QObject
{
    Q_OBJECT

public:
    QReplyTimeout(QNetworkReply *reply, int milliseconds);

private slots:
    void timeout();
};

#endif // QREPLYTIMEOUT_H
