/*
 * A work starts in request(), which looks for its name among the REST works and otherwise passes
 * it to the MQTT works. REST works read their URLs from tags and go out through sendWork(), send()
 * and watch(); a "Tags" work first passes through its builder's thread and comes back to
 * sendTags() by a signal. REST replies and subscriber messages meet in writeValues(), which lets
 * through the work's own tags only. setComs() has to come before applySetting(), since the
 * builders take their links from m_tags when they are made. Pings run apart on a thread pool with
 * a copy of the tag access.
 */
#include "restapiworker.h"

#include "clock.h"
#include "commandrunner.h"
#include "intlist.h"
#include "jsonemitter.h"
#include "jsonwrapper.h"
#include "kmessagecenter.h"
#include "mqttmessage.h"
#include "mqttworks.h"
#include "qreplytimeout.h"
#include "replybody.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"
#include "threadstart.h"

#include <QDebug>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

namespace {

const QString Controls = QStringLiteral("Controls");
const QString Tags = QStringLiteral("Tags");
const QString Resend = QStringLiteral("Resend");
const QString SubscriberRole = QStringLiteral("Subscriber");
const QString ConfigFlag = QStringLiteral("Config_flag");
const QString CustomPlace = QStringLiteral("custom URL");
constexpr int PingTimeoutMs = 20000;

bool isSendMethod(const QString &method)
{
    return method == QLatin1String("POST") || method == QLatin1String("PUT");
}

// A reply without an HTTP answer has status 0 and so fails here too; 204 passes, 304 does not.
bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

// The payload builder of a "Tags" work on a thread of its own. The thread
// ends before the builder goes.
struct RestApiWorker::TagsWork
{
    // The wrapper lives on the new thread, so startWrap emitted from the worker's thread is queued
    // and doWrap runs on the builder's thread without holding up the caller.
    TagsWork(const RestWork &work, const QHash<int, CommunicatorInterface *> &links,
             const QHash<int, QString> &nicknames)
        : wrapper(new jsonWrapper(work.method, links, nicknames))
    {
        wrapper->moveToThread(&thread);
        QObject::connect(&emitter, &jsonEmitter::startWrap, wrapper.get(), &jsonWrapper::doWrap);
        thread.setObjectName(QStringLiteral("rest %1").arg(work.name));
        ThreadStart::startTold(&thread, thread.objectName(), QThread::currentThread()->priority());
    }

    // quit() lets a doWrap that is running finish and wait() blocks until it has. Only then may
    // the members go: the wrapper is destroyed before the thread object, and a QObject must not be
    // deleted while its thread still works on it.
    ~TagsWork()
    {
        thread.quit();
        thread.wait();
    }

    jsonEmitter emitter;
    QThread thread;
    std::unique_ptr<jsonWrapper> wrapper;
};

RestApiWorker::RestApiWorker(QObject *parent)
    : QObject(parent)
    , m_pingSites{QStringLiteral("www.google.com"), QStringLiteral("www.yahoo.com"), QStringLiteral("www.baidu.com"),
                  CustomPlace}
{
    registerIntList();
}

RestApiWorker::~RestApiWorker()
{
    clearWorks();
    m_pings.waitForDone();
}

// Only the worker's own access and its two writers get the new links. Builders and MQTT works made
// earlier are not told of them here; they get them when they are made again after clearWorks().
void RestApiWorker::setComs(const QHash<int, CommunicatorInterface *> &links)
{
    m_pings.waitForDone();
    m_tags = WorkTagAccess(links);
    m_restWrites.setLinks(links);
    m_mqttWrites.setLinks(links);
}

void RestApiWorker::applySetting(const RestApiSetting &setting)
{
    // The old builders end before the setting changes, so none of them is left to deliver a
    // payload for a work of the former setting.
    clearWorks();
    m_setting = setting;
    // Without a fixed period the former value stays, 30 at first, until runRetention() reads a
    // usable one from the tag.
    if (setting.getBackUpIsFixed())
        m_retentionDays = setting.getBackUpDays();
    m_backup = RestPayloadBackup(setting.getBackUpPath());
    for (const RestWork &work : setting.getRestWorks()) {
        if (work.kind != Tags)
            continue;
        auto tagsWork = std::make_shared<TagsWork>(work, m_tags.links(), setting.getNicknameList());
        // The wrapper emits on its own thread; `this` as the context object brings the lambda back
        // to the worker's thread. The work is captured by value, so the lambda does not depend on
        // m_setting staying as it is.
        connect(tagsWork->wrapper.get(), &jsonWrapper::wrapFin, this,
                [this, work](const QStringList &urls, const QString &, const QByteArray &json) {
                    sendTags(work, urls, json);
                });
        m_tagsWorks.insert(work.name, tagsWork);
    }
}

// Dropping the last reference to a TagsWork joins its thread, so this call blocks until payloads
// being built are done. The MQTT works are made afresh by the next mqttWorks().
void RestApiWorker::clearWorks()
{
    m_tagsWorks.clear();
    m_mqttWorks.reset();
}

RestWork RestApiWorker::getRestWork(const QString &name, bool &found) const
{
    for (const RestWork &work : m_setting.getRestWorks()) {
        if (work.name == name) {
            found = true;
            return work;
        }
    }
    found = false;
    return RestWork();
}

MqttWork RestApiWorker::getMqttWork(const QString &name, bool &found) const
{
    return MqttWorks::work(m_setting.getMqttWorks(), name, found);
}

// A REST work hides an MQTT work of the same name. A name unknown to the REST works goes on to
// MqttWorks unchecked.
void RestApiWorker::request(const QString &workName)
{
    if (!m_setting.isEnabled())
        return;
    bool found = false;
    const RestWork work = getRestWork(workName, found);
    if (found)
        restRequest(work);
    else
        mqttWorks()->request(workName);
}

void RestApiWorker::restRequest(const RestWork &work)
{
    QStringList urls;
    // A tag that cannot be read is left out and the others still count: of three URL tags with one
    // unreadable, two requests go out. A tag that reads as an empty text stays in the list and is
    // told later, by sendWork().
    for (int tagId : work.urlTagIDs) {
        bool ok = false;
        const QString url = m_tags.text(tagId, ok);
        if (ok)
            urls << url;
    }
    // This comes before the URL check, so old backup files are also deleted when the work has
    // nowhere to send to.
    if (m_setting.getBackUpEnabled() && work.method != QLatin1String("GET"))
        runRetention();
    if (urls.isEmpty()) {
        tellRequestFault(work.name, QStringLiteral("not sent: its URL tags hold no URL"));
        return;
    }
    if (work.kind == Controls) {
        getControls(work, urls);
    } else if (work.kind == Tags) {
        // callWrap() only hands the job over; the sending goes on in sendTags() once the builder
        // emits wrapFin.
        if (const std::shared_ptr<TagsWork> tagsWork = m_tagsWorks.value(work.name))
            tagsWork->emitter.callWrap(urls, work.tagIDs);
    } else if (work.kind == Resend) {
        resend(work, urls);
    }
}

// The retention days may come from a tag; the pass runs at most once a day.
void RestApiWorker::runRetention()
{
    if (!m_setting.getBackUpIsFixed()) {
        bool ok = false;
        const QByteArray bytes = m_tags.read(m_setting.getBackUpTagId(), ok);
        QVariant days;
        if (ok)
            TagSystem::instance()->byteArray2Var(m_setting.getBackUpTagId(), bytes, days);
        // An unreadable tag, a text that is no number, zero or a negative value leaves the last
        // good number of days in force, so a bad tag cannot move the cut-off to today or later.
        if (ok && days.toInt() > 0)
            m_retentionDays = days.toInt();
    }
    const QDateTime now = Clock::instance()->currentDateTime();
    // dueAt() changes its state when it answers true, so it is asked once per request and after
    // the days are up to date.
    if (m_retention.dueAt(now))
        m_backup.removeOlderThan(now.date(), m_retentionDays);
}

QNetworkAccessManager *RestApiWorker::requestManager()
{
    // Made on first use rather than in the constructor, because a network manager has to be used
    // in the thread it lives in and the worker is moved to its thread after construction.
    if (!m_requestManager)
        m_requestManager = new QNetworkAccessManager(this);
    return m_requestManager;
}

// A request to one URL, with its time-out; null for a URL text that is no
// valid URL of more than five characters.
QNetworkReply *RestApiWorker::send(QNetworkAccessManager *manager, const QString &url, const QByteArray &method,
                                   const QByteArray &body)
{
    const QUrl target(url);
    if (!target.isValid() || url.size() <= 5)
        return nullptr;
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ReplyBody::acceptEncodings(request);
    QNetworkReply *reply = manager->sendCustomRequest(request, method, body);
    connect(reply, &QNetworkReply::errorOccurred, this,
            [](QNetworkReply::NetworkError error) { qDebug() << "Rest got error :" << error; });
    // The errors are only logged. As ignoreSslErrors() is not called, the request then fails and
    // reaches watch() through finished like any other failure.
    connect(reply, &QNetworkReply::sslErrors, this, [](const QList<QSslError> &errors) {
        qDebug() << "ssl error occurs:===";
        for (const QSslError &error : errors)
            qDebug() << error.errorString();
        qDebug() << "======";
    });
    new QReplyTimeout(reply, ReplyTimeoutMs);
    return reply;
}

// When the reply is in: a 2xx answer that is a JSON object writes the
// work's own tags among its members.
void RestApiWorker::watch(QNetworkReply *reply, const RestWork &work, bool writesTags)
{
    auto *body = new ReplyBody(reply, RestReply::MaxBodyBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, work, writesTags] {
        // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 0)
            tellRequestFault(work.name, QStringLiteral("not answered by %1: %2")
                                            .arg(reply->url().toString(), reply->errorString()));
        else
            requestAnswered(work.name);
        const QByteArray bytes = body->take();
        const QString source = QStringLiteral("the reply of ") + work.name;
        if (body->tooLarge()) {
            // Told for any work whose reply is too large, also when its reply would write no tags.
            m_restWrites.messageRead(source, QStringLiteral("it is larger than %1 bytes and was refused")
                                                 .arg(body->maxBytes()));
        } else if (writesTags && isSuccess(status) && reply->error() == QNetworkReply::NoError
                   && !bytes.trimmed().isEmpty()) {
            // An empty body carries nothing to write: no fault.
            QString fault;
            const QList<RestReply::NamedValue> values = RestReply::objectMembers(bytes, &fault);
            writeValues(m_restWrites, source, fault, values, work.tagIDs);
        }
        // The reply is still emitting finished here, so it may only be deleted later, from the
        // event loop. replied goes out after the values were handed to writeValues().
        reply->deleteLater();
        emit replied(work.name, status);
    });
}

void RestApiWorker::getControls(const RestWork &work, const QStringList &urls)
{
    if (work.method != QLatin1String("GET"))
        return;
    // Each URL gets its own request, and the replies are handled as they arrive. When two of them
    // name the same tag, the later arrival decides its value.
    for (const QString &url : urls)
        sendWork(work, url, "GET", QByteArray(), true);
}

void RestApiWorker::sendWork(const RestWork &work, const QString &url, const QByteArray &method,
                             const QByteArray &body, bool writesTags)
{
    if (QNetworkReply *reply = send(requestManager(), url, method, body))
        watch(reply, work, writesTags);
    else
        tellRequestFault(work.name, QStringLiteral("not sent: \"%1\" is no URL").arg(url.left(80)));
}

void RestApiWorker::tellRequestFault(const QString &work, const QString &fault)
{
    // Ten time-outs in a row with the same text post one message; after an answer the next one is
    // posted again. A different fault text is told at once.
    QSet<QString> &told = m_toldRequestFaults[work];
    if (told.contains(fault))
        return;
    told.insert(fault);
    // The entry outlives requestAnswered(), so later faults of the work are posted under the same
    // object.
    QObject *&entry = m_requestFaultEntries[work];
    if (!entry)
        entry = new QObject(this);
    KHost::postMessage(entry, QStringLiteral("REST"), QStringLiteral("%1 %2").arg(work, fault));
}

// Any HTTP status counts as an answer, 500 included, since the faults told here are about reaching
// the server.
void RestApiWorker::requestAnswered(const QString &work)
{
    m_toldRequestFaults.remove(work);
}

void RestApiWorker::sendTags(const RestWork &work, const QStringList &urls, const QByteArray &json)
{
    if (json.isEmpty())
        return;
    // A payload that cannot be kept is still sent; the failure is only logged.
    if (m_setting.getBackUpEnabled() && !m_backup.append(json, Clock::instance()->currentDateTime()))
        qDebug() << "REST work" << work.name << ": the payload could not be kept in the backup";
    // Checked after the backup, so a work with another method keeps its payload without sending
    // it.
    if (!isSendMethod(work.method))
        return;
    for (const QString &url : urls)
        sendWork(work, url, work.method.toLatin1(), json, true);
}

void RestApiWorker::resend(const RestWork &work, const QStringList &urls)
{
    bool startRead = false;
    bool endRead = false;
    const QString from = m_tags.text(work.startTimeTagId, startRead);
    // The end is read only when the start was, so endRead alone tells whether both are there.
    const QString to = startRead ? m_tags.text(work.endTimeTagId, endRead) : QString();
    if (!endRead || !isSendMethod(work.method))
        return;
    const QByteArray body = RestPayloadBackup::resendBody(m_backup.select(from, to));
    // The reply to a resend writes no tags, hence the false. A range without payloads still sends
    // a body, with an empty list of rows.
    for (const QString &url : urls)
        sendWork(work, url, work.method.toLatin1(), body, false);
}

// The tag of a nickname, else of a tag name; -1 for neither.
int RestApiWorker::tagOfName(const QString &name) const
{
    const QHash<int, QString> nicknames = m_setting.getNicknameList();
    for (auto it = nicknames.constBegin(); it != nicknames.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return TagSystem::instance()->getIdByTagName(name);
}

// Writes the values named after tags of `allowedTags`, each tag once with
// the last value named for it. A "Config_flag" of false, once written,
// holds the other values back. The message they came in (`source`) is told
// when it could not be read (`fault`) and the work has tags to write.
void RestApiWorker::writeValues(ServiceTagWrites &writes, const QString &source, const QString &fault,
                                const QList<RestReply::NamedValue> &values, const QList<int> &allowedTags)
{
    // A work without tags has nothing to write, so even an unreadable message is not told for it.
    if (allowedTags.isEmpty())
        return;
    writes.messageRead(source, fault);
    // Returns whether the value was written, which decides about the "Config_flag" below.
    const auto write = [&writes](int tagId, const RestReply::NamedValue &value) {
        if (value.isValue)
            return writes.writeText(tagId, value.text);
        writes.refuseText(tagId, value.text, QStringLiteral("JSON null, arrays and objects are no tag values"));
        return false;
    };
    QList<int> order;
    QHash<int, RestReply::NamedValue> lastValue;
    for (const RestReply::NamedValue &value : values) {
        const int tagId = tagOfName(value.name);
        if (tagId == -1 || !allowedTags.contains(tagId))
            continue;
        // The flag is written during the scan, ahead of all other values, wherever it stands in
        // the message. A JSON false and the string "false" both hold the rest back; a flag whose
        // write fails does not.
        if (value.name == ConfigFlag) {
            if (write(tagId, value) && value.text == QLatin1String("false"))
                return;
            continue;
        }
        // The first mention fixes the place and the last one the value: A=1, B=2, A=3 writes A=3,
        // then B=2.
        if (!lastValue.contains(tagId))
            order.append(tagId);
        lastValue.insert(tagId, value);
    }
    for (int tagId : qAsConst(order))
        write(tagId, lastValue.value(tagId));
}

MqttWorks *RestApiWorker::mqttWorks()
{
    if (!m_mqttWorks) {
        m_mqttWorks = std::make_unique<MqttWorks>(m_setting, m_tags.links());
        // Options set after this point do not reach the existing object; they take effect when
        // clearWorks() has dropped it and it is made again.
        m_mqttWorks->setBrokerOptions(m_brokerOptions);
        connect(m_mqttWorks.get(), &MqttWorks::received, this, &RestApiWorker::handleSubReceive);
    }
    return m_mqttWorks.get();
}

void RestApiWorker::generateSubscribers()
{
    if (m_setting.isEnabled())
        mqttWorks()->generateSubscribers();
}

// A subscriber work's message writes that work's tags only.
void RestApiWorker::handleSubReceive(const QString &workName, const QByteArray &payload)
{
    qDebug() << "handle sub rec" << payload.size();
    // Emitted before any check, so listeners also get payloads that are too large or belong to no
    // subscriber work.
    emit received(workName, payload);
    bool found = false;
    const MqttWork work = getMqttWork(workName, found);
    if (!found || work.role != SubscriberRole)
        return;
    const QString source = QStringLiteral("a message of ") + workName;
    if (payload.size() > MqttMessage::MaxPayloadBytes) {
        m_mqttWrites.messageRead(
            source, QStringLiteral("it is larger than %1 bytes and was refused").arg(MqttMessage::MaxPayloadBytes));
        return;
    }
    QString fault;
    const QList<RestReply::NamedValue> values = RestReply::publishedTags(payload, &fault);
    writeValues(m_mqttWrites, source, fault, values, work.tagIDs);
}

void RestApiWorker::resetTriggerTag(int tagId)
{
    m_restWrites.writeValue(tagId, 0);
}

QStringList RestApiWorker::pingSites() const
{
    QMutexLocker lock(&m_pingMutex);
    return m_pingSites;
}

bool RestApiWorker::websitePingAction(QList<int> tagIDs)
{
    if (tagIDs.size() != 5)
        return false;
    bool started = false;
    const QStringList sites = pingSites();
    for (int i = 0; i < 3; ++i) {
        // ping() stands left of the || so that it runs for each site; the other way round, the
        // first started ping would keep the rest from starting.
        if (tagIDs.at(i) != -1)
            started = ping(sites.at(i), tagIDs.at(i)) || started;
    }
    bool ok = false;
    const QString custom = m_tags.text(tagIDs.at(3), ok);
    if (tagIDs.at(4) == -1 || !ok)
        return started;
    {
        QMutexLocker lock(&m_pingMutex);
        // Stored before ping() looks at it, so pingSites() shows the host from the tag even when
        // no ping starts for it.
        m_pingSites[3] = custom;
    }
    return ping(custom, tagIDs.at(4)) || started;
}

// Pings away from the caller's thread through the command runner, never a
// shell; the exit code goes into the result tag when the program ran. False
// when there is nothing to ping or nowhere to write the result.
bool RestApiWorker::ping(const QString &host, int resultTag)
{
    // A host with a leading dash would be taken by the ping program as an option instead of a
    // name.
    if (host.isEmpty() || host.startsWith(QLatin1Char('-')) || !m_tags.reaches(resultTag))
        return false;
    // The task gets its own copy, so the pool's thread does not touch m_tags.
    const WorkTagAccess tags = m_tags;
    m_pings.start([host, resultTag, tags] {
        const CommandRunner::Result result =
            CommandRunner::instance()->run(QStringLiteral("ping"), {"-c", "3", host}, PingTimeoutMs);
        // The tag is looked up again because the run can take up to 20 seconds and the tag may be
        // gone by then. A run that did not finish leaves the tag as it was.
        if (result.finished && TagSystem::instance()->getTagIDList().contains(resultTag))
            tags.writeValue(resultTag, result.exitCode);
    });
    return true;
}
