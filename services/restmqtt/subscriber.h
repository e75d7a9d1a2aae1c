#ifndef SUBSCRIBER_H
#define SUBSCRIBER_H

#include "mqttclient.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Subscribes to the topic of one MQTT subscriber work and hands on the
// payload of every message that arrives.
class Subscriber : public MqttClient
{
    Q_OBJECT

public:
    Subscriber(const QHostAddress &host, quint16 port, QString topic, QObject *parent = nullptr);

    // The broker's address as text; empty while the subscriber has none.
    QString getIP() const;

signals:
    void received(QByteArray json);

public slots:
    void onConnected();
    void onSubscribed(QString topic);
    void onReceived(MqttMessage message);

private:
    QString topic;
};

#endif // SUBSCRIBER_H
