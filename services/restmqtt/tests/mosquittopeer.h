#ifndef MOSQUITTOPEER_H
#define MOSQUITTOPEER_H

#include "heldport.h"
#include "peerprocess.h"

#include <QByteArrayList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A mosquitto broker on 127.0.0.1 and a port of its own, which can be
// stopped and started again on the same port. With a user, only that user
// may log in; with TLS, it speaks TLS only, with a certificate for
// 127.0.0.1 from a certificate authority of the test's own (caFile()).
class MosquittoBroker
{
public:
    enum Transport { PlainTcp, Tls };

    explicit MosquittoBroker(const QString &user = QString(), const QString &password = QString(),
                             Transport transport = PlainTcp);

    bool start();
    void stop();
    quint16 port() const { return m_port.port(); }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString lastError() const { return m_error; }

private:
    bool makeCertificates();

    QTemporaryDir m_dir;
    const HeldPort m_port;  // the broker binds it beside the hold
    std::unique_ptr<PeerProcess> m_process;
    QString m_error;
};

// mosquitto_sub on one topic, collecting the payloads it prints.
class MosquittoSubscription
{
public:
    MosquittoSubscription(quint16 port, const QString &topic, const QStringList &login = {});

    // Waits until the broker has confirmed the subscription.
    bool start() { return m_process.start(); }
    QString lastError() const { return m_process.lastError(); }
    // The payloads received so far, in order.
    QByteArrayList payloads();

private:
    PeerProcess m_process;
};

// Publishes one message with mosquitto_pub; false when it failed.
bool publishWithMosquittoPub(quint16 port, const QString &topic, const QByteArray &payload);

#endif // MOSQUITTOPEER_H
