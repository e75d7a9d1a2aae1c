#ifndef MQTTWORKS_H
#define MQTTWORKS_H

#include "mqttbrokeroptions.h"
#include "restapisetting.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class CommunicatorInterface;
class MqttClient;
class Subscriber;

// Runs the MQTT works of a project's REST and MQTT settings, the way the
// REST and MQTT worker does, in the thread that makes it:
//
//  - request(name) publishes the tags of a "Publisher" work once. At its
//    first request the work gets its publisher and a payload builder on a
//    thread of its own; every request reads the broker address from the
//    work's host tag (an IP address, never a name), connects when needed
//    and has the builder publish the tags with the next transaction id.
//  - generateSubscriber(work) makes a work's subscriber, connected at once;
//    what it receives comes out as received().
//
// Publishers, builders and subscribers stay until the object goes, which
// must be before the links it was given.
class MqttWorks : public QObject
{
    Q_OBJECT

public:
    MqttWorks(const RestApiSetting &setting, const QHash<int, CommunicatorInterface *> &links,
              QObject *parent = nullptr);
    ~MqttWorks() override;

    // Logins by work name; works without one log in anonymously.
    void setBrokerOptions(const QHash<QString, MqttBrokerOptions> &options) { m_brokerOptions = options; }

    // The first work of that name in the list, and whether there is one.
    static MqttWork work(const QList<MqttWork> &works, const QString &name, bool &found);
    // Runs a work; false when it is no "Publisher" work of the settings or
    // the service is not enabled.
    bool request(const QString &workName);
    void generateSubscriber(const MqttWork &work);
    // A subscriber for every "Subscriber" work.
    void generateSubscribers();

    // The work's publisher or subscriber; null before it is made.
    MqttClient *client(const QString &workName) const;

signals:
    void received(const QString &workName, const QByteArray &payload);

private:
    struct PublisherWork;

    QHostAddress brokerAddress(const MqttWork &work) const;
    PublisherWork *publisherWork(const MqttWork &work, const QHostAddress &broker);

    RestApiSetting m_setting;
    QHash<int, CommunicatorInterface *> m_links;
    QHash<QString, MqttBrokerOptions> m_brokerOptions;
    QHash<QString, std::shared_ptr<PublisherWork>> m_publishers;
    QHash<QString, Subscriber *> m_subscribers;
};

#endif // MQTTWORKS_H
