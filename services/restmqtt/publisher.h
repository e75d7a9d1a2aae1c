#ifndef PUBLISHER_H
#define PUBLISHER_H

#include "mqttclient.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Publishes the payloads of one MQTT publisher work on its topic. Every
// message carries the next transaction id, 0 to 65535 and round again.
class Publisher : public MqttClient
{
    Q_OBJECT

public:
    Publisher(const QHostAddress &host, quint16 port, QString topic, QObject *parent = nullptr);

    // Takes new settings without reconnecting (connectToHost() does); a new
    // topic is subscribed to beside the old one.
    void syncSetting(const QHostAddress &host, quint16 port, QString topic);
    // The id the next message will carry.
    quint16 getTid() const { return tid; }

public slots:
    void onConnected();
    void onPublish(QByteArray json);
    void onDisconnected();

private:
    quint16 tid = 0;
    QString topic;
};

#endif // PUBLISHER_H
