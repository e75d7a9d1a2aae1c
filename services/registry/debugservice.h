#ifndef DEBUGSERVICE_H
#define DEBUGSERVICE_H

#include "singlecommandobserver.h"

#include <QObject>
#include <QString>

class UsbExportFolder;

// Settings of the debug log's size limit: the size of one file in KiB and
// the number of rotated files kept beside it. Absent: the defaults.
inline const QString DEBUG_LOG_MAX_SIZE = QStringLiteral("debug_log_max_size");
inline const QString DEBUG_LOG_ROTATED_FILES = QStringLiteral("debug_log_rotated_files");

// The panel's debug log. In debug mode with a debug backup tag set it
// sends every Qt message of the process to a log file (see DebugLog); and
// it observes the backup tag, whose turning on moves the collected files to
// the USB export folder and starts a new file; the tag has to go off before
// it can ask for the next backup. Progress goes out through
// showMessage for the message center.
//
// The registry creates and owns it; the host calls initRuntime and
// registers it as an observer of command() at the link linkId().
// Lives in the GUI thread.
class DebugService : public QObject, public SingleCommandObserver
{
    Q_OBJECT

public:
    explicit DebugService(QObject *parent = nullptr);
    // Puts back the message handler it installed: a later service's
    // messages must not reach this one's log.
    ~DebugService() override;

    // With `enable` and a backup tag in the settings record: takes the tag's
    // command and link, starts a log file and installs the message handler.
    void initRuntime(bool enable);
    // Switches the log to a new file named by the current time.
    void createDebugFileName();
    // Moves the files of the debug folder to the USB export folder; what it
    // cannot copy stays and is told with the cause, never as done.
    void runBackup();

    bool isEnabled() const { return m_enabled; }
    // True once the messages of the process go to the log file.
    bool isLogging() const { return m_logging; }
    // The link of the backup tag; -1 without one.
    int linkId() const { return m_linkId; }
    // Where backups go; without one no USB disk is found. Not owned.
    void setUsbExportFolder(UsbExportFolder *folder) { m_usbExport = folder; }

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    bool isReadonce() override { return false; }

signals:
    void showMessage(QString title, QString text, bool instant);

private:
    // The number of files that could not be copied (a file the disk
    // already has is no such file).
    int moveFilesTo(const QString &exportPath);
    void backupTagChanged(bool on);

    int m_linkId = -1;
    bool m_enabled = false;
    bool m_logging = false;
    bool m_backupTagOn = false;
    UsbExportFolder *m_usbExport = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
};

#endif // DEBUGSERVICE_H
