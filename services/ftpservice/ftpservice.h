#ifndef FTPSERVICE_H
#define FTPSERVICE_H

#include "ftpfolders.h"
#include "ftpsetting.h"
#include "kactionprocessor.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class FtpMounts;
class FtpWorkItem;
class KMessageCenterInterface;
class StartedCommand;

// The panel's two FTP roles. As a server it lays out the folder tree under
// "/ftp" (FtpFolders), where the services' export folders (internal
// memory, data log, recipes, alarms) are bound and the USB stick and the
// SD card mounted, writes the server's accounts (FtpAccounts) and runs the
// server's start and stop scripts. As a client it uploads and downloads
// files with curl (FtpWorkItem), one transfer at a time from a work queue:
// single files, and the recipe and data-log folders on the operator's
// action ("FtpIU") and once a day (FtpSetting). Every program goes through
// the command runner.
//
// Operator messages go out through showMessage() with the title "FTP",
// which is tied to the host's message center before the first of them
// (at the service's making, or with its first message when the center
// came later). A transfer that fails is told there too, and the next one
// runs.
//
// Only a panel with an FTP server (its start script is there) publishes:
// elsewhere the tree is laid out but nothing is mounted, bound or
// started, and transfers work as on a panel. Each folder is mounted once
// however often the tree is built, and every mount the service made goes
// when the server stops or the service ends. Mounts and mode changes are
// machine changes: on a PC the command runner tells them and runs none.
//
// A singleton owned by the service registry, and the action processor
// "FtpService". GUI thread only.
class FtpService : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    // The published folders; any other value stands for "/ftp" itself.
    enum TYPES {
        RECIPE = FtpFolders::Recipe,
        DATALOG = FtpFolders::DataLog,
        PROJECT = FtpFolders::Project,
        SCREENSHOT = FtpFolders::Screenshot,
        ALARM = FtpFolders::Alarm
    };

    static constexpr int ServerStartDelayMs = 3000;

    static FtpService *getInstance();
    // Stops the server without messages and deletes the service.
    static void drop();

    // The folder of the type below the root folder, made when missing with
    // the tree's rights (FtpFolders::published).
    static QString getPath(int type);

    // The project's settings stream, then the settings put to work: the
    // accounts read, the tree built, the daily timer started, and the
    // server started 3 s later or stopped at once.
    void loadProjectSetting(const QByteArray &stream);
    void applySetting();

    const FtpSetting &setting() const { return *m_setting; }
    FtpSetting *settingObject() { return m_setting; }
    // User id -> FTP password of the server's accounts.
    QMap<QString, QString> accounts() const { return m_accounts; }
    // Transfers waiting, plus one while a transfer runs.
    int queueCount() const;
    // 1 while a transfer runs, else 0.
    int runningStatus() const;
    bool isServerRunning() const { return m_serverRunning; }
    // The server's scripts of this panel kind, below the root folder.
    static QString startScript();
    static QString stopScript();
    // Whether this panel has an FTP server to publish the tree.
    static bool hasServer();

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

public slots:
    void start();
    void stop();
    void dropStop();
    // A storage device came or went: the tree is built again while the
    // server runs.
    void deviceChanged(int, int, bool);
    // Queues an upload of a local file. The remote name is the settings'
    // remote folder and `remoteFile`; without one, the local file's name
    // less its last extension. Nothing is queued for a missing file.
    void pushFile(QString host, QString localPath, QString remoteFile = QString(), QString userName = QString(),
                  QString password = QString());
    // Queues a download into `localPath`.
    void fetchFile(QString host, QString remoteFile, QString localPath, QString userName = QString(),
                   QString password = QString());
    // The folders the settings' upload types name, to the first host.
    void doDailyUpload();
    void doInstantUpload();
    // Lays out the tree and, with a server, mounts what it publishes.
    void initDir();
    // Takes down every mount the service made.
    void unInitDir();

signals:
    void showMessage(QString title, QString msg, bool instant);
    // The number of transfers waiting.
    void queuCountChanged(int count);
    void runningStatusChanged(int status);

private:
    FtpService();
    ~FtpService() override;

    void joinMessageCenter();
    void message(const QString &text);
    void folderUpload(const QString &logLine, const QString &startText);
    void pushAllFileWithinDir(int type);
    void refreshUsers();
    void writeOutUsers();
    void queueWork(std::unique_ptr<FtpWorkItem> item);
    void issueWork();
    void workerFinished(bool succeeded, const QByteArray &output);
    void runServerScript(const QString &script);

    FtpSetting *m_setting;
    QList<std::shared_ptr<FtpWorkItem>> m_workQueue;
    std::shared_ptr<FtpWorkItem> m_current;
    QPointer<StartedCommand> m_worker;
    bool m_joinedMessages = false;
    QPointer<KMessageCenterInterface> m_messageCenter;
    QMap<QString, QString> m_accounts;
    bool m_serverRunning = false;
    // The tree was built once.
    bool m_treeLaid = false;
    std::unique_ptr<FtpMounts> m_mounts;

    static FtpService *m_instance;
};

#endif // FTPSERVICE_H
