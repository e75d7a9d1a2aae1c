/*
 * Brings up the REST and MQTT service for the host and sends the works named on the command line.
 * The expected order is start(), setRequests(), run() and finally stop(), all sharing one worker
 * that belongs to a process-wide service. Calls that make the worker act are queued to it, and its
 * answers come back as signals turned into messages. Separate flags record how far start() came,
 * so stop() takes back just the steps that were done.
 */
#include "hostrestapi.h"

#include "actionrestapiservice.h"
#include "mqttbrokeraccounts.h"
#include "mqttmessage.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "restapiworker.h"
#include "sharedvaluecache.h"

#include <QCoreApplication>

#include <limits>

namespace {

RestApiWorker *worker()
{
    return ActionRestApiService::instance()->worker();
}

} // namespace

HostRestApi::HostRestApi()
{
    connect(&m_requestTimer, &QTimer::timeout, this, &HostRestApi::runRequests);
}

HostRestApi::~HostRestApi()
{
    stop();
}

bool HostRestApi::start(const QHash<int, CommunicatorInterface *> &links, QString *error)
{
    // A project without a settings file is no error: the default setting stays in place. A file
    // that cannot be read ends the start before the worker is touched.
    if (RestApiSettingFile::exists() && !RestApiSettingFile::read(RestApiSettingFile::filePath(), m_setting, error))
        return false;
    // The ping test writes its results through the links whether or not
    // the service runs.
    worker()->setComs(links);
    m_linksGiven = true;
    if (!m_setting.isEnabled())
        return true;
    // The PC runtime may have published the process's cache already.
    m_valueCache = SharedValueCache::published();
    // A cache found already published is shared and left in place by stop(); one made here is
    // withdrawn there.
    m_publishedCache = !m_valueCache;
    if (m_publishedCache) {
        m_valueCache = std::make_shared<SharedValueCache>();
        SharedValueCache::publish(QCoreApplication::instance(), m_valueCache);
    }
    QHash<QString, MqttBrokerOptions> logins;
    QString loginError;
    // Missing logins do not stop the service; the message tells of it and the start goes on.
    if (!MqttBrokerAccounts::load(MqttBrokerAccounts::filePath(), logins, &loginError))
        emit message(QStringLiteral("MQTT works log in anonymously: %1").arg(loginError));
    worker()->setBrokerOptions(logins);
    connect(worker(), &RestApiWorker::received, this, [this](const QString &work, const QByteArray &payload) {
        emit message(QStringLiteral("MQTT %1 received %2").arg(work, MqttMessage::logText(payload)));
    });
    connect(worker(), &RestApiWorker::replied, this, [this](const QString &work, int status) {
        emit message(QStringLiteral("REST %1 answered %2").arg(work).arg(status));
    });
    if (!ActionRestApiService::instance()->startService(m_setting)) {
        *error = QStringLiteral("its thread did not start");
        return false;
    }
    m_running = true;
    emit message(QStringLiteral("REST and MQTT service: %1 MQTT works, %2 REST works")
                     .arg(m_setting.getMqttWorks().size())
                     .arg(m_setting.getRestWorks().size()));
    return true;
}

QString HostRestApi::setRequests(const QStringList &requests, qint64 requestEveryMs)
{
    // The names are checked before anything is stored, so one bad name leaves the earlier requests
    // as they were. An MQTT work counts just as a publisher, since a subscriber has nothing to
    // send.
    for (const QString &name : requests) {
        bool rest = false;
        worker()->getRestWork(name, rest);
        bool mqtt = false;
        const MqttWork work = worker()->getMqttWork(name, mqtt);
        if (!rest && !(mqtt && work.role == QLatin1String("Publisher")))
            return QStringLiteral("cannot request \"%1\": the project has no REST work or MQTT publisher work "
                                  "of that name")
                .arg(name);
        if (!m_running)
            return QStringLiteral("cannot request \"%1\": the project's REST and MQTT service is off").arg(name);
    }
    m_requests = requests;
    // QTimer takes an int, so a longer period is cut to the largest one: 3000000000 ms becomes
    // 2147483647. A period of -1 sets no interval, and run() does not start the timer while the
    // interval is 0.
    if (requestEveryMs > 0)
        m_requestTimer.setInterval(int(qMin<qint64>(requestEveryMs, std::numeric_limits<int>::max())));
    return QString();
}

QList<int> HostRestApi::requestedTagIds() const
{
    QList<int> ids;
    for (const QString &name : m_requests) {
        bool found = false;
        // A REST work is looked for first and an MQTT work of the same name just when there is
        // none. Tags shared by works are listed once: works sending {4, 7} and {7, 9} give 4, 7,
        // 9.
        QList<int> sent = worker()->getRestWork(name, found).tagIDs;
        if (!found)
            sent = worker()->getMqttWork(name, found).tagIDs;
        for (int id : qAsConst(sent)) {
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

void HostRestApi::run()
{
    if (!m_running)
        return;
    // Queued calls to one object arrive in the order they were posted, so the subscribers are set
    // up before the first request is handled.
    QMetaObject::invokeMethod(worker(), "generateSubscribers", Qt::QueuedConnection);
    runRequests();
    if (m_requestTimer.interval() > 0 && !m_requests.isEmpty())
        m_requestTimer.start();
}

void HostRestApi::runRequests()
{
    for (const QString &name : qAsConst(m_requests)) {
        // The message tells that the request was posted, not that it was answered; a REST answer
        // is reported later through replied().
        QMetaObject::invokeMethod(worker(), "request", Qt::QueuedConnection, Q_ARG(QString, name));
        emit message(QStringLiteral("requested %1").arg(name));
    }
}

// The works end before the links they use.
void HostRestApi::stop()
{
    // The timer stops first, so no further request is posted to a worker being emptied.
    m_requestTimer.stop();
    if (m_running) {
        ActionRestApiService::instance()->stopService();
        worker()->clearWorks();
        worker()->disconnect(this);
        m_running = false;
    }
    // Apart from m_running, because start() hands over the links even when the setting turns the
    // service off.
    if (m_linksGiven) {
        worker()->setComs({});
        m_linksGiven = false;
    }
    if (m_publishedCache)
        SharedValueCache::publish(QCoreApplication::instance(), nullptr);
    m_publishedCache = false;
    m_valueCache.reset();
}
