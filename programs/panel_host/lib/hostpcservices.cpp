/*
 * Three separate jobs for the PC runtime: reading a project's compile status, running the
 * automatic REST and MQTT works, and testing the alarm database. The automatic works run in a
 * process-wide service whose worker is given links, logins and a reply connection before the
 * service starts; the trigger items are attached to their links afterwards. stopRestAutomation()
 * undoes this while the links still exist, and does nothing unless a start succeeded.
 */
#include "hostpcservices.h"

#include "communicatorinterface.h"
#include "compilestatus.h"
#include "databaseservice.h"
#include "mqttbrokeraccounts.h"
#include "restapiservice.h"
#include "restapisetting.h"
#include "restapitriggeritem.h"
#include "restapiworker.h"
#include "scratchdatabasefiles.h"
#include "servicefactory.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {

// A connection name of its own keeps this short read apart from the other database connections of
// the process.
const char compileStatusConnection[] = "pc compile status";

// One entry of either mode is enough; entries with another mode do not make the service start.
bool hasAutomaticWorks(const RestApiSetting &setting)
{
    for (const RestAuto &entry : setting.getAutoList()) {
        if (entry.mode == QLatin1String("Loop") || entry.mode == QLatin1String("Trigger"))
            return true;
    }
    return false;
}

} // namespace

QString HostPcServices::compileStatusOf(const QString &databaseFile)
{
    const bool compiled =
        CompileStatus::loadCompileStatusFromDatabase(databaseFile, QLatin1String(compileStatusConnection)).isCompiled();
    // Qt wants nothing to use a connection when it is removed. The status object was a temporary
    // of the statement above, so it is gone by now and just the bool remains.
    QSqlDatabase::removeDatabase(QLatin1String(compileStatusConnection));
    return compiled ? QStringLiteral("true") : QStringLiteral("false");
}

bool HostPcServices::startRestAutomation(const RestApiSetting &setting,
                                         const QHash<int, CommunicatorInterface *> &links)
{
    if (!hasAutomaticWorks(setting))
        return false;
    RestApiService *service = RestApiService::instance();
    RestApiWorker *worker = service->worker();
    worker->setComs(links);
    QHash<QString, MqttBrokerOptions> logins;
    QString loginError;
    if (MqttBrokerAccounts::load(MqttBrokerAccounts::filePath(), logins, &loginError))
        worker->setBrokerOptions(logins);
    connect(worker, &RestApiWorker::replied, this, [this](const QString &work, int status) {
        emit message(QStringLiteral("automatic REST %1 answered %2").arg(work).arg(status));
    });
    if (!service->startService(setting))
        return false;
    int watched = 0;
    // An item whose link is not in `links` is passed over and not counted: with three items, one
    // of them on an absent link, the message says 2 trigger tags watched.
    for (RestApiTriggerItem *item : service->getTriggerItems()) {
        if (CommunicatorInterface *link = links.value(service->triggerItemLinkID(item))) {
            link->attachObserverToGlobal(item);
            ++watched;
        }
    }
    m_restAutomation = true;
    emit message(QStringLiteral("automatic REST and MQTT works: %1 entries, %2 trigger tags watched")
                     .arg(setting.getAutoList().size())
                     .arg(watched));
    return true;
}

void HostPcServices::stopRestAutomation()
{
    if (!m_restAutomation)
        return;
    RestApiService *service = RestApiService::instance();
    // The service is stopped and waited for before its worker loses works and links, so the worker
    // is not emptied under a running service.
    service->stopService();
    service->wait();
    // The works' payload threads read through the links, which go next.
    RestApiWorker *worker = service->worker();
    worker->clearWorks();
    worker->setComs({});
    worker->disconnect(this);
    m_restAutomation = false;
}

QString HostPcServices::runDatabaseSelfTest(SelfTest mode)
{
    DatabaseService *live = ServiceFactory::instance()->databaseService();
    if (mode == SelfTest::Live) {
        TestDatabase test(nullptr, live);
        test.testDatabase();
        return test.inserted() ? QStringLiteral("live: one row added")
                               : QStringLiteral("live: failed \"%1\"").arg(test.errorText());
    }
    // Held as a member so that the tested copy can be looked at after the call; the folder goes
    // with this object or when another copy test replaces it.
    m_selfTestFolder = std::make_unique<QTemporaryDir>();
    QSqlDatabase *alarms = live->getAlarmDatabase();
    const QString liveFile = alarms ? alarms->databaseName() : QString();
    const QString copy = m_selfTestFolder->filePath(DatabaseService::alarmDBFileName());
    // With no live file there is nothing to copy and the test begins in an empty folder. A copy
    // that fails ends the run before the test.
    if (!liveFile.isEmpty() && QFile::exists(liveFile) && !QFile::copy(liveFile, copy))
        return QStringLiteral("cannot copy %1 to %2").arg(liveFile, copy);
    // Declaration order matters: the test uses the scratch service, which uses these files, and
    // they are destroyed in reverse.
    ScratchDatabaseFiles files(m_selfTestFolder->path());
    DatabaseService scratch(&files);
    TestDatabase test(nullptr, &scratch);
    test.testDatabase();
    return test.inserted() ? QStringLiteral("on a copy in %1: one row added").arg(m_selfTestFolder->path())
                           : QStringLiteral("on a copy in %1: failed \"%2\"")
                                 .arg(m_selfTestFolder->path(), test.errorText());
}
