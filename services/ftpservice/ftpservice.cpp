#include "ftpservice.h"

#include "abstractalarmservice.h"
#include "abstractdataloggerservice.h"
#include "abstractservicefactory.h"
#include "commandrunner.h"
#include "filesysservice.h"
#include "ftpaccounts.h"
#include "ftpfolders.h"
#include "ftpmounts.h"
#include "ftpsupportinterface.h"
#include "ftpuploaddialog.h"
#include "ftpworkitem.h"
#include "internalmemory.h"
#include "kdevice.h"
#include "kmessagecenter.h"
#include "platform.h"
#include "recipeserviceinterfaceforwidget.h"
#include "rootfolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTimer>

FtpService *FtpService::m_instance = nullptr;

namespace {

bool isX86Panel()
{
    return Platform::getInstance()->isX86HMI();
}

// Where an export folder comes from, what it is bound onto, and what the
// log calls it.
struct ExportSource
{
    QString folder;
    QString logLine;
    QString exportPath;
};

QList<ExportSource> exportSources()
{
    QList<ExportSource> sources;
    sources.append({QStringLiteral("file_mapping_memory"), QStringLiteral("internal memory at:"),
                    InternalMemory::instance()->getExportPath()});
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    if (!services)
        return sources;
    if (AbstractDataLoggerService *logger = services->dataloggerService())
        sources.append({QStringLiteral("datalog"), QStringLiteral("datalogger at:"), logger->getExportPath()});
    if (auto *recipes = dynamic_cast<FtpSupportInterface *>(services->recipeServiceInterfaceForWidget()))
        sources.append({QStringLiteral("recipe"), QStringLiteral("rcp at:"), recipes->getExportPath()});
    if (auto *alarms = dynamic_cast<FtpSupportInterface *>(services->alarmServiceInterface()))
        sources.append({QStringLiteral("alarm"), QStringLiteral("alm at:"), alarms->getExportPath()});
    return sources;
}

} // namespace

FtpService *FtpService::getInstance()
{
    if (!m_instance)
        m_instance = new FtpService;
    return m_instance;
}

void FtpService::drop()
{
    if (!m_instance)
        return;
    m_instance->dropStop();
    delete m_instance;
    m_instance = nullptr;
}

FtpService::FtpService()
    : m_setting(new FtpSetting(this))
    , m_mounts(std::make_unique<FtpMounts>())
{
    connect(m_setting, &FtpSetting::timeToUpload, this, &FtpService::doDailyUpload);
    connect(KDevice::getInstance(), &KDevice::deviceMounted, this, &FtpService::deviceChanged);
    joinMessageCenter();
}

FtpService::~FtpService()
{
    // A transfer still running ends with its program.
    delete m_worker;
    m_mounts->takeDownAll();
}

QString FtpService::getPath(int type)
{
    return FtpFolders::published(type);
}

// Joined again when the host's center is another than the one joined.
void FtpService::joinMessageCenter()
{
    KMessageCenterInterface *center = KHost::messageCenter();
    if (m_joinedMessages && m_messageCenter == center)
        return;
    m_joinedMessages = KHost::connectMessageSource(this);
    m_messageCenter = center;
}

void FtpService::message(const QString &text)
{
    joinMessageCenter();
    emit showMessage(tr("FTP"), text, true);
}

void FtpService::loadProjectSetting(const QByteArray &stream)
{
    m_setting->load(stream);
}

void FtpService::applySetting()
{
    refreshUsers();
    initDir();
    m_setting->startAlarm();
    if (m_setting->serverEnabled())
        QTimer::singleShot(ServerStartDelayMs, this, &FtpService::start);
    else if (m_serverRunning)
        stop();
    else
        // Nothing ran, so nothing is told: a panel start would otherwise
        // greet the operator with "Server stopped".
        dropStop();
}

int FtpService::queueCount() const
{
    return m_workQueue.size() + runningStatus();
}

int FtpService::runningStatus() const
{
    return m_worker ? 1 : 0;
}

QString FtpService::startScript()
{
    return RootFolder::path(isX86Panel() ? QStringLiteral("/opt/quenith/bios/ftpd/startftp.sh")
                                         : QStringLiteral("/veltrane/tools/ftpd/startftp.sh"));
}

QString FtpService::stopScript()
{
    return RootFolder::path(isX86Panel() ? QStringLiteral("/opt/quenith/bios/ftpd/stopftp.sh")
                                         : QStringLiteral("/veltrane/tools/ftpd/stopftp.sh"));
}

bool FtpService::hasServer()
{
    return QFileInfo(startScript()).isFile();
}

// Actions

void FtpService::setSupportedKActionList()
{
    for (const QString &action : {QStringLiteral("FtpDialog"), QStringLiteral("FtpStart"), QStringLiteral("FtpStop"),
                                  QStringLiteral("FtpIU")}) {
        if (!m_supportedKActionList.contains(action))
            m_supportedKActionList.append(action);
    }
}

void FtpService::process(QString action, QMap<QString, QVariant>, QString)
{
    if (action == QLatin1String("FtpDialog")) {
        if (!m_treeLaid)
            initDir();
        // The screen that carries it may go first and take it along.
        QPointer<FtpUploadDialog> dialog = new FtpUploadDialog(nullptr);
        dialog->exec();
        delete dialog;
    } else if (action == QLatin1String("FtpStart")) {
        start();
    } else if (action == QLatin1String("FtpStop")) {
        stop();
    } else if (action == QLatin1String("FtpIU")) {
        doInstantUpload();
    }
}

QString FtpService::kActionProcessorName()
{
    return QStringLiteral("FtpService");
}

QString FtpService::kActionProcessorDescription()
{
    return tr("Ftp Service");
}

// The server

void FtpService::start()
{
    if (!hasServer()) {
        message(tr("This panel has no FTP server"));
        return;
    }
    // Starting it again would run its scripts again and drop its sessions;
    // the accounts it serves are brought up to date.
    if (m_serverRunning) {
        writeOutUsers();
        message(tr("Server already running"));
        return;
    }
    message(tr("Server starting..."));
    initDir();
    writeOutUsers();
    runServerScript(startScript());
    m_serverRunning = true;
    message(tr("Server started"));
}

void FtpService::stop()
{
    message(tr("Server stopping..."));
    dropStop();
    message(tr("Server stopped"));
}

void FtpService::dropStop()
{
    m_serverRunning = false;
    runServerScript(stopScript());
    unInitDir();
}

void FtpService::runServerScript(const QString &script)
{
    if (!hasServer())
        return;
    // The start script learns where the accounts are; the stop script
    // ignores the argument.
    CommandRunner::instance()->startDetached(QStringLiteral("sh"), {script, FtpAccounts::serverFilePath()});
}

void FtpService::deviceChanged(int, int, bool)
{
    if (!m_serverRunning)
        return;
    initDir();
    message(tr("Device change detected"));
}

void FtpService::refreshUsers()
{
    m_accounts.clear();
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("WXR"));
    if (!database.isValid()) {
        qDebug() << "no database found";
        return;
    }
    QString error;
    if (!FtpAccounts::read(database, m_setting->userGroup(), m_accounts, &error))
        qDebug() << error;
}

void FtpService::writeOutUsers()
{
    QString error;
    if (!FtpAccounts::writeServerFile(m_accounts, &error))
        message(tr("Cannot write the FTP accounts: %1").arg(error));
}

// The folder tree

// Built again whenever asked: the folders that are missing are made, and
// a folder gets a mount only where it has none of the service's own or
// another's yet; a mount no longer wanted (a stick pulled) goes.
void FtpService::initDir()
{
    for (int type : {RECIPE, DATALOG, PROJECT, ALARM, SCREENSHOT})
        FtpFolders::published(type);
    for (const char *name : {"usb", "sd", "file_mapping_memory"})
        FtpFolders::make(FtpFolders::folder(QLatin1String(name)));
    m_treeLaid = true;
    if (!hasServer())
        return;
    QList<FtpMounts::Mount> wanted;
    for (const ExportSource &source : exportSources()) {
        qDebug() << source.logLine << source.exportPath;
        if (source.exportPath.isEmpty() || !QFileInfo(source.exportPath).isDir())
            continue;
        const QStringList options = isX86Panel() ? QStringList{QStringLiteral("--bind")} : QStringList();
        wanted.append({FtpFolders::folder(source.folder), source.exportPath, options, QStringLiteral("770")});
    }
    FileSysService *files = FileSysService::instance();
    const QPair<QString, QString> devices[] = {{files->getUSBPath(), QStringLiteral("usb")},
                                               {files->getSDPath(), QStringLiteral("sd")}};
    for (const auto &device : devices) {
        if (!device.first.isEmpty())
            wanted.append({FtpFolders::folder(device.second), device.first, {}, {}});
    }
    m_mounts->arrange(wanted);
}

void FtpService::unInitDir()
{
    m_mounts->takeDownAll();
}

// Transfers

void FtpService::pushFile(QString host, QString localPath, QString remoteFile, QString userName, QString password)
{
    const QFileInfo local(localPath);
    if (!local.exists())
        return;
    const QString remoteName = remoteFile.isEmpty() ? local.completeBaseName() : m_setting->remoteFolder() + remoteFile;
    QString error;
    std::unique_ptr<FtpWorkItem> item = FtpWorkItem::upload(host, localPath, remoteName, userName, password, &error);
    if (!item) {
        message(tr("Cannot upload %1: %2").arg(local.fileName(), error));
        return;
    }
    queueWork(std::move(item));
}

void FtpService::fetchFile(QString host, QString remoteFile, QString localPath, QString userName, QString password)
{
    QString error;
    std::unique_ptr<FtpWorkItem> item = FtpWorkItem::download(host, remoteFile, localPath, userName, password, &error);
    if (!item) {
        message(tr("Cannot download %1: %2").arg(remoteFile, error));
        return;
    }
    queueWork(std::move(item));
}

void FtpService::doDailyUpload()
{
    folderUpload(QStringLiteral("perform daily upload!!!"), tr("Daily upload started"));
}

void FtpService::doInstantUpload()
{
    folderUpload(QStringLiteral("perform instant upload!!!"), tr("Instant upload started"));
}

void FtpService::folderUpload(const QString &logLine, const QString &startText)
{
    qDebug() << logLine;
    message(startText);
    if (m_setting->uploadTypes() & 1)
        pushAllFileWithinDir(RECIPE);
    if (m_setting->uploadTypes() & 2)
        pushAllFileWithinDir(DATALOG);
}

void FtpService::pushAllFileWithinDir(int type)
{
    const QString user = m_setting->uploadUser();
    const QString password = m_accounts.value(user);
    if (m_setting->hosts().isEmpty()) {
        message(tr("Please set IP address in FTP setting"));
        return;
    }
    const QString host = m_setting->hosts().first();
    const QFileInfoList files = QDir(getPath(type)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &file : files)
        pushFile(host, file.absoluteFilePath(), file.fileName(), user, password);
}

void FtpService::queueWork(std::unique_ptr<FtpWorkItem> item)
{
    qDebug() << "queue work" << item->program() << item->arguments();
    m_workQueue.append(std::move(item));
    emit queuCountChanged(m_workQueue.size());
    issueWork();
}

void FtpService::issueWork()
{
    if (m_worker)
        return;
    if (m_workQueue.isEmpty()) {
        message(tr("Upload work done"));
        return;
    }
    m_current = m_workQueue.takeFirst();
    m_worker = CommandRunner::instance()->start(m_current->program(), m_current->arguments(), this);
    connect(m_worker, &StartedCommand::finished, this, [this](const CommandRunner::Result &result) {
        workerFinished(result.finished && result.exitCode == 0, result.output);
    });
    emit runningStatusChanged(1);
}

void FtpService::workerFinished(bool succeeded, const QByteArray &output)
{
    m_worker->deleteLater();
    m_worker = nullptr;
    const std::shared_ptr<FtpWorkItem> done = std::move(m_current);
    const bool completed = done->complete(succeeded);
    emit runningStatusChanged(0);
    emit queuCountChanged(m_workQueue.size());
    if (!succeeded) {
        qDebug() << "Worker failed:" << output;
        message(tr("The %1 failed: %2").arg(done->description(), QString::fromUtf8(output).trimmed()));
    } else if (!completed) {
        message(tr("The %1 could not be put in place").arg(done->description()));
    }
    issueWork();
}
