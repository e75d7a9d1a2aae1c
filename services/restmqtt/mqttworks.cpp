/*
 * Turns named MQTT works into running clients. A request finds its work, takes the broker address
 * from the host tag, gets or makes the work's publisher and signals a payload builder on another
 * thread. The finished payload comes back by signal to the publisher, which sends it from its own
 * thread. Subscribers pass what they receive on under the name of their work. Both kinds are kept
 * by work name, so that name must be unique among works of one role.
 */
#include "mqttworks.h"

#include "jsonemitter.h"
#include "jsonwrapper.h"
#include "publisher.h"
#include "subscriber.h"
#include "threadstart.h"
#include "worktagaccess.h"

#include <QDebug>
#include <QThread>

namespace {

const QString PublisherRole = QStringLiteral("Publisher");
const QString SubscriberRole = QStringLiteral("Subscriber");

} // namespace

// A publisher work: its handle on the builder, the builder with its thread,
// and the client. The builder's thread ends before the builder goes.
struct MqttWorks::PublisherWork
{
    PublisherWork(const MqttWork &work, const QHostAddress &broker, const QHash<int, CommunicatorInterface *> &links,
                  const QHash<int, QString> &nicknames)
        : wrapper(new jsonWrapper(QStringLiteral("MQTT"), links, nicknames))
        , publisher(broker, quint16(work.port), work.topic)
    {
        // Once moved, the builder runs its slot in the new thread, while the publisher's slot runs
        // in the thread that made it.
        wrapper->moveToThread(&thread);
        QObject::connect(&emitter, SIGNAL(startWrapV2(IntList, int)), wrapper.get(), SLOT(doWrapV2(IntList, int)));
        QObject::connect(wrapper.get(), SIGNAL(wrapV2Fin(QByteArray)), &publisher, SLOT(onPublish(QByteArray)));
        thread.setObjectName(QStringLiteral("mqtt %1").arg(work.name));
        ThreadStart::startTold(&thread, thread.objectName(), QThread::currentThread()->priority());
    }

    ~PublisherWork()
    {
        // Members are destroyed last to first, the builder ahead of the thread. The thread must
        // therefore have finished here: a running QThread may not be destroyed, nor an object it
        // still serves.
        thread.quit();
        thread.wait();
    }

    jsonEmitter emitter;
    QThread thread;
    std::unique_ptr<jsonWrapper> wrapper;
    Publisher publisher;
};

MqttWorks::MqttWorks(const RestApiSetting &setting, const QHash<int, CommunicatorInterface *> &links, QObject *parent)
    : QObject(parent)
    , m_setting(setting)
    , m_links(links)
{
}

MqttWorks::~MqttWorks()
{
    // The builders stop before the links they read go.
    m_publishers.clear();
}

MqttWork MqttWorks::work(const QList<MqttWork> &works, const QString &name, bool &found)
{
    for (const MqttWork &work : works) {
        if (work.name == name) {
            found = true;
            return work;
        }
    }
    found = false;
    return MqttWork();
}

bool MqttWorks::request(const QString &workName)
{
    bool found = false;
    // Qualified, because the new local hides the static function of the same name.
    const MqttWork work = MqttWorks::work(m_setting.getMqttWorks(), workName, found);
    if (!m_setting.isEnabled() || !found || work.role != PublisherRole)
        return false;
    PublisherWork *publisherWork = this->publisherWork(work, brokerAddress(work));
    publisherWork->publisher.connectToHost();
    publisherWork->emitter.callWrapV2(work.tagIDs, publisherWork->publisher.getTid());
    return true;
}

MqttWorks::PublisherWork *MqttWorks::publisherWork(const MqttWork &work, const QHostAddress &broker)
{
    // For a new name operator[] inserts a null entry, which the reference then fills in place.
    std::shared_ptr<PublisherWork> &entry = m_publishers[work.name];
    if (!entry) {
        entry = std::make_shared<PublisherWork>(work, broker, m_links, m_setting.getNicknameList());
        // Logins are handed over only when the publisher is made, so setBrokerOptions() must come
        // before the work's first request.
        entry->publisher.setBrokerOptions(m_brokerOptions.value(work.name));
    } else {
        entry->publisher.syncSetting(broker, quint16(work.port), work.topic);
    }
    return entry.get();
}

void MqttWorks::generateSubscriber(const MqttWork &work)
{
    const QHostAddress broker = brokerAddress(work);
    qDebug() << "url : " << broker.toString();
    auto *subscriber = new Subscriber(broker, quint16(work.port), work.topic, this);
    subscriber->setBrokerOptions(m_brokerOptions.value(work.name));
    // Copied for the lambda, which outlives the reference to the work.
    const QString name = work.name;
    connect(subscriber, qOverload<QByteArray>(&Subscriber::received), this,
            [this, name](const QByteArray &payload) { emit received(name, payload); });
    subscriber->connectToHost();
    // Deleting null does nothing, so the first subscriber of a name needs no special case.
    delete m_subscribers.value(work.name);
    m_subscribers.insert(work.name, subscriber);
}

void MqttWorks::generateSubscribers()
{
    for (const MqttWork &work : m_setting.getMqttWorks()) {
        if (work.role == SubscriberRole)
            generateSubscriber(work);
    }
}

MqttClient *MqttWorks::client(const QString &workName) const
{
    // value() leaves the map as it is, where operator[] would add a null entry. The map keeps its
    // share, so the returned pointer outlives the local one.
    if (const std::shared_ptr<PublisherWork> entry = m_publishers.value(workName))
        return &entry->publisher;
    return m_subscribers.value(workName);
}

// The address text of the host tag; a name is never looked up, and a tag
// that does not read gives no address.
QHostAddress MqttWorks::brokerAddress(const MqttWork &work) const
{
    bool ok = false;
    const QString text = WorkTagAccess(m_links).text(work.hostTagId, ok);
    return QHostAddress(ok ? text : QString());
}

