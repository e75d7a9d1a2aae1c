#ifndef FILESYSSERVICE_H
#define FILESYSSERVICE_H

#include "actionverdict.h"
#include "kactionprocessor.h"

#include <QMultiHash>
#include <QObject>
#include <QString>

class FileOperation;
class QFileInfo;
class QThread;

// The one place where the runtime asks for folders and storage: the
// project's database and drivers folders, the mount folders of the USB
// stick and the SD card, the export folder "KExport_Data" on each device and
// in the panel flash, and the backup folder on removable storage. File
// copies, moves and deletions go to a FileOperation on a thread of its own,
// one after another; each ends with done(taskID, success, errors).
//
// Device paths ("/media", "/ftp/project") lie below the root folder, the
// program's directory is the application folder (AppPaths).
//
// Also the action processor "FileSysService". From code an action exchanges
// its value through the parameter "returnValue", which holds a typed
// pointer (QString* for the Get and Set actions, bool* for the file
// actions, see outputOf), and the file actions take the caller's task id as
// a QString* in "strTaskID". A plain number is never taken for an address.
// A stored action (a button's) has no pointers: its Set actions take the
// folder's text in "returnValue", its file actions run on their own and a
// task that fails is shown in the message center; its Get actions are
// refused, having nowhere to put the folder. The paths an action names are
// the panel's: an absolute one lies below the root folder (unless it lies
// there or in the application folder already), a relative one below the
// application folder. A delete or move of the root folder, the application
// folder or a folder holding it is refused. An action that does nothing
// says why in the message center.
//
// GUI thread only; a process-wide singleton.
class FileSysService : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    static FileSysService *instance();
    static void drop();

    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;
    Outcome lastOutcome() const override { return m_verdict.outcome(); }

    // A path an action names, as this machine holds it (see above).
    static QString machinePath(const QString &path);
    // Whether deleting or moving `path` would take the program's folder or
    // the whole machine with it: the actions refuse that.
    static bool holdsTheProgram(const QString &path);

    static bool isRemovableDriver(QFileInfo *entry);

    // The worker; for tests that look at its thread.
    FileOperation *worker() const { return m_worker; }

    static const char *BackupFolderName;

public slots:
    void getWorkingDirectory(QString &strWorkingDirectory);
    void getDatabaseDirectory(QString &strDatabaseDirectory);
    void getDriversDirectory(QString &strDriversDirectory);
    void getApplicationDirectory(QString &strApplicationDirectory);
    void getResourceDirectory(QString &strResourceDirectory);
    void getMainStoragePath(QString &strMainStoragePath);
    void getBackupStoragePath(QString &strBackupStoragePath, QString folderName);
    void getUSBExportPath(QString &strExportPath);
    void getUSBDebugPath(QString &strDebugPath);
    void getSDExportPath(QString &strExportPath);
    QString getUSBPath();
    QString getSDPath();
    QString getFlashPath();

    void setDatabaseDirectory(QString strDatabaseDirectory) { m_databaseDirectory = strDatabaseDirectory; }
    void setDriversDirectory(QString strDriversDirectory) { m_driversDirectory = strDriversDirectory; }
    void setApplicationDirectory(QString strApplicationDirectory) { m_applicationDirectory = strApplicationDirectory; }
    void setResourceDirectory(QString strResourceDirectory) { m_resourceDirectory = strResourceDirectory; }
    void setMainStoragePath(QString strMainStoragePath) { m_mainStoragePath = strMainStoragePath; }
    void setBackupStoragePath(QString strBackupStoragePath) { m_backupStoragePath = strBackupStoragePath; }

    // The drive dialogs; each blocks until the operator closes it.
    void getExportDataInEmbeddedLinux(QString serviceName, QString &dest_path);
    // The export drive dialog offering `defaultName`: "<name>.txt" in the
    // export folder of the storage chosen; empty when cancelled.
    QString chooseExportFile(const QString &defaultName);
    void exportDataInEmbeddedLinux(QString serviceName, QString srcfile, bool &isExecuting, QString &strTaskID);
    void importDataDialogInEmbeddedLinux(QString serviceName, QString &selectedFile);

    // File tasks: they return at once; done() follows from the worker.
    void copyFile(QString srcPath, QString destPath, bool &isExecuting, QString &strTaskID);
    void moveFile(QString srcPath, QString destPath, bool &isExecuting, QString &strTaskID);
    void deleteFile(QString path, bool &isExecuting, QString &strTaskID);
    // Moves the main storage folder into the backup folder. Refused, with
    // a message and isExecuting false, unless both were set or found: the
    // program's own folder is never moved away.
    void backup(bool &isExecuting, QString &strTaskID);

signals:
    void done(QString taskID, bool isSuccessful, QStringList errorList);

private:
    FileSysService();
    ~FileSysService() override;

    // A stored folder, else `name` below the program's directory, made and stored.
    QString storedSubFolder(QString &stored, const QString &name);
    QString storedOrProgramFolder(QString &stored);
    // `path` becomes `name` in the mount folder of a device, made when
    // missing (empty when it cannot be made); unchanged without the device.
    static void exportFolderOn(const QString &mount, const QString &name, QString &path);
    static void makeTaskId(QString &strTaskID);
    void getBackupStorageFolder(QString &strBackupStoragePath);
    void runFileAction(const QString &action, const QMap<QString, QVariant> &parameters);
    void reportActionTask(const QString &taskId, bool isSuccessful, const QStringList &errors);
    bool handTo(const char *slot, const QStringList &arguments, QString &strTaskID);

    QString m_databaseDirectory;
    QString m_driversDirectory;
    QString m_applicationDirectory;
    QString m_resourceDirectory;
    QString m_mainStoragePath;
    QString m_backupStoragePath;
    FileOperation *m_worker = nullptr;
    QThread *m_thread = nullptr;
    ActionVerdict m_verdict;
    // Task id -> action, of the tasks stored actions started.
    QMultiHash<QString, QString> m_actionTasks;

    static FileSysService *s_instance;
};

Q_DECLARE_METATYPE(QString *)
Q_DECLARE_METATYPE(bool *)

#endif // FILESYSSERVICE_H
