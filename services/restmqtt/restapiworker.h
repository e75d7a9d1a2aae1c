#ifndef RESTAPIWORKER_H
#define RESTAPIWORKER_H

#include "httpconnections.h"
#include "mqttbrokeroptions.h"
#include "restapisetting.h"
#include "restpayloadbackup.h"
#include "restreply.h"
#include "servicetagwrites.h"
#include "worktagaccess.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>

class CommunicatorInterface;
class MqttWorks;
class HttpExchange;

// Runs the works of the REST and MQTT settings by name:
//
//  - "Controls" REST works GET JSON objects from the URLs their URL tags
//    hold and write the values into tags;
//  - "Tags" REST works POST or PUT a JSON image of their tags (built on a
//    thread of their own), each payload first kept in the day's backup
//    file when backup is on;
//  - "Resend" REST works send the kept payloads of the time range their
//    two tags give again, as {"rows":[...]};
//  - MQTT "Publisher" works publish their tags; "Subscriber" works write
//    what arrives into tags.
//
// A reply or message only writes tags of its own work (its tag list), and a
// REST reply only when its status is 2xx; each tag once, with the last value
// it names, converted by the tag's type and range. What cannot be written
// (no value of the tag, refused by the device, its station silent for
// longer than a write waits) is told in the message center, as is a request
// that could not be sent or got no answer. A request still running after
// ReplyTimeoutMs is aborted. Beside the works, a reachability test pings
// three public sites and a host from a tag and writes each exit code into
// a tag.
//
// applySetting and setComs come before the object's thread runs the works;
// the slots then run in that thread.
class RestApiWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int ReplyTimeoutMs = 8000;

    explicit RestApiWorker(QObject *parent = nullptr);
    ~RestApiWorker() override;

    // Waits for the pings still running on the links handed over before.
    void setComs(const QHash<int, CommunicatorInterface *> &links);
    void setBrokerOptions(const QHash<QString, MqttBrokerOptions> &options) { m_brokerOptions = options; }
    // Takes the works and flags over and makes the payload builders of the
    // "Tags" works.
    void applySetting(const RestApiSetting &setting);
    // Ends every builder and MQTT client; once the thread has stopped.
    void clearWorks();

    // The first REST (or else MQTT) work of that name, and whether there is one.
    RestWork getRestWork(const QString &name, bool &found) const;
    MqttWork getMqttWork(const QString &name, bool &found) const;

    // The sites the reachability test pings, the custom host last.
    QStringList pingSites() const;

public slots:
    // Runs the named work; nothing while the service is off or for a
    // name no work has.
    void request(const QString &workName);
    // Starts a subscriber for every "Subscriber" work.
    void generateSubscribers();
    // Result tags of the three sites, the tag holding the custom host, the
    // result tag of the custom host; -1 leaves a place out. False when no
    // ping could start: no result tag on a link, or no host to ping.
    bool websitePingAction(QList<int> tagIDs);
    // A trigger tag back to 0 once its work was started.
    void resetTriggerTag(int tagId);

signals:
    // A REST request answered (status 0: no HTTP answer, a time-out included).
    void replied(const QString &workName, int status);
    // An MQTT subscriber work received a payload.
    void received(const QString &workName, const QByteArray &payload);

private:
    struct TagsWork;

    void restRequest(const RestWork &work);
    void runRetention();
    void getControls(const RestWork &work, const QStringList &urls);
    void sendTags(const RestWork &work, const QStringList &urls, const QByteArray &json);
    void resend(const RestWork &work, const QStringList &urls);
    void readReply(HttpExchange *exchange, const RestWork &work, bool writesTags);
    // Sends one request of `work` and watches its reply; told when it cannot go.
    void sendWork(const RestWork &work, const QString &url, const QByteArray &method, const QByteArray &body,
                  bool writesTags);
    void writeValues(ServiceTagWrites &writes, const QString &source, const QString &fault,
                     const QList<RestReply::NamedValue> &values, const QList<int> &allowedTags);
    int tagOfName(const QString &name) const;
    void handleSubReceive(const QString &workName, const QByteArray &payload);
    MqttWorks *mqttWorks();
    bool ping(const QString &host, int resultTag);
    // Why a request of `work` was not sent or not answered, told once in
    // the message center until one of the work's requests is answered.
    void tellRequestFault(const QString &work, const QString &fault);
    void requestAnswered(const QString &work);

    WorkTagAccess m_tags;
    // Children: they move to the service's thread with the worker.
    ServiceTagWrites m_restWrites{QStringLiteral("REST"), this};
    ServiceTagWrites m_mqttWrites{QStringLiteral("MQTT"), this};
    HttpConnections m_connections{this};
    RestApiSetting m_setting;
    QHash<QString, MqttBrokerOptions> m_brokerOptions;
    QHash<QString, std::shared_ptr<TagsWork>> m_tagsWorks;
    std::unique_ptr<MqttWorks> m_mqttWorks;
    // By work: the faults told since its last answer, and its message entry.
    QHash<QString, QSet<QString>> m_toldRequestFaults;
    QHash<QString, QObject *> m_requestFaultEntries;
    RestPayloadBackup m_backup;
    DailyRetention m_retention;
    int m_retentionDays = 30;

    mutable QMutex m_pingMutex;
    QStringList m_pingSites;
    // The pings write their results through the links: they end before the
    // links are handed over or the worker goes.
    QThreadPool m_pings;
};

#endif // RESTAPIWORKER_H
