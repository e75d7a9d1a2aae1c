/*
 * Runs the project's MQTT works: start reads the setting and builds the works, setRequests checks
 * and keeps publisher names, run subscribes and sends the requests, and stop takes everything
 * down. start must come before setRequests, which looks names up in the setting that start read. A
 * disabled service still counts as a successful start but leaves m_works null, and run then does
 * nothing.
 */
#include "hostrestapi.h"

#include "mqttbrokeraccounts.h"
#include "mqttworks.h"
#include "restapisetting.h"
#include "restapisettingfile.h"
#include "sharedvaluecache.h"

#include <QCoreApplication>

#include <limits>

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
    // A missing setting file is no error: m_setting stays as it was, and isEnabled decides from
    // that.
    if (RestApiSettingFile::exists() && !RestApiSettingFile::read(RestApiSettingFile::filePath(), m_setting, error))
        return false;
    if (!m_setting.isEnabled())
        return true;
    m_valueCache = std::make_shared<SharedValueCache>();
    SharedValueCache::publish(QCoreApplication::instance(), m_valueCache);
    m_works = std::make_unique<MqttWorks>(m_setting, links);
    QHash<QString, MqttBrokerOptions> logins;
    QString loginError;
    // A failed load costs only the logins; the start goes on and the reason is sent out as a
    // message.
    if (!MqttBrokerAccounts::load(MqttBrokerAccounts::filePath(), logins, &loginError))
        emit message(QStringLiteral("MQTT works log in anonymously: %1").arg(loginError));
    m_works->setBrokerOptions(logins);
    connect(m_works.get(), &MqttWorks::received, this, [this](const QString &work, const QByteArray &payload) {
        emit message(QStringLiteral("MQTT %1 received %2").arg(work, QString::fromUtf8(payload)));
    });
    emit message(QStringLiteral("REST and MQTT service: %1 MQTT works").arg(m_setting.getMqttWorks().size()));
    return true;
}

QString HostRestApi::setRequests(const QStringList &requests, qint64 requestEveryMs)
{
    for (const QString &name : requests) {
        bool found = false;
        const MqttWork work = MqttWorks::work(m_setting.getMqttWorks(), name, found);
        if (!found || work.role != QLatin1String("Publisher"))
            return QStringLiteral("cannot request \"%1\": the project has no MQTT publisher work of that name "
                                  "(REST works come with the REST worker)")
                .arg(name);
        if (!m_works)
            return QStringLiteral("cannot request \"%1\": the project's REST and MQTT service is off").arg(name);
    }
    // Reached only when every name passed, so one bad name leaves the earlier requests in place.
    m_requests = requests;
    // Zero or less leaves the interval alone. Larger values are capped to what an int holds:
    // 3000000000 ms becomes 2147483647.
    if (requestEveryMs > 0)
        m_requestTimer.setInterval(int(qMin<qint64>(requestEveryMs, std::numeric_limits<int>::max())));
    return QString();
}

QList<int> HostRestApi::requestedTagIds() const
{
    QList<int> ids;
    for (const QString &name : m_requests) {
        bool found = false;
        // Tags shared by several works are listed once, in order of first use: works with 3, 5 and
        // 5, 7 give 3, 5, 7.
        for (int id : MqttWorks::work(m_setting.getMqttWorks(), name, found).tagIDs) {
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

void HostRestApi::run()
{
    if (!m_works)
        return;
    m_works->generateSubscribers();
    runRequests();
    if (m_requestTimer.interval() > 0 && !m_requests.isEmpty())
        m_requestTimer.start();
}

void HostRestApi::runRequests()
{
    for (const QString &name : qAsConst(m_requests)) {
        m_works->request(name);
        emit message(QStringLiteral("requested %1").arg(name));
    }
}

void HostRestApi::stop()
{
    // The timer stops first because runRequests uses m_works without a null check.
    m_requestTimer.stop();
    m_works.reset();
    if (m_valueCache) {
        SharedValueCache::publish(QCoreApplication::instance(), nullptr);
        m_valueCache.reset();
    }
}
