/*
 * Connects the debug log to the panel's settings, its backup tag and the USB disk. initRuntime
 * prepares the log and then redirects the Qt messages to it. Later the tag's values arrive through
 * update or bitupdate, and a change from off to on runs the backup, which reports each outcome
 * through showMessage. A new log file is started only when no copy has failed.
 */
#include "debugservice.h"

#include "debuglog.h"
#include "servicefactory.h"
#include "storagefault.h"
#include "systemvariable.h"
#include "tagsystem.h"
#include "usbexportfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <unistd.h>

DebugService::DebugService(QObject *parent)
    : QObject(parent)
{
    DebugLog::setFileName(DebugLog::NoFile);
}

DebugService::~DebugService()
{
    // Without logging no handler was installed here. Passing the null m_previousHandler would
    // bring back Qt's default handler and push out one set by someone else.
    if (!m_logging)
        return;
    qInstallMessageHandler(m_previousHandler);
    DebugLog::setFileName(DebugLog::NoFile);
}

void DebugService::initRuntime(bool enable)
{
    m_enabled = enable;
    if (!enable)
        return;
    const SystemVariableSettings settings = ServiceFactory::instance()->systemvariable()->settings();
    const int tag = settings.debugBackupTag();
    // No backup tag means no log: isEnabled() is then true while isLogging() stays false and
    // linkId() stays -1.
    if (tag == -1)
        return;
    if (TagSystem *tags = TagSystem::instance()) {
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (ok)
            m_command = command;
        m_linkId = tags->getCommunicatorID(tag);
    }
    const int maxKiB = settings.getIntData(DEBUG_LOG_MAX_SIZE);
    const int rotatedFiles = settings.getIntData(DEBUG_LOG_ROTATED_FILES);
    // The limits come before the new file, whose start already prunes the folder by them. The cast
    // widens before the multiplication, as 2097152 KiB * 1024 would overflow an int. A size of 0
    // or less selects the default, whereas 0 rotated files is a valid choice.
    DebugLog::setLimits(maxKiB > 0 ? qint64(maxKiB) * 1024 : DebugLog::DefaultMaxFileSize,
                        rotatedFiles >= 0 ? rotatedFiles : DebugLog::DefaultRotatedFiles);
    createDebugFileName();
    m_previousHandler = qInstallMessageHandler(debugMessageOutput);
    m_logging = true;
    qDebug() << "DebugService::initRuntime" << DebugLog::fileName();
}

void DebugService::createDebugFileName()
{
    DebugLog::startNewFile();
}

void DebugService::runBackup()
{
    emit showMessage(tr("Debug"), tr("Starting copy debug files"), true);
    if (!QDir(DebugLog::folder()).exists()) {
        emit showMessage(tr("Debug"), tr("debug not exist! stop copying."), true);
        return;
    }
    const QString exportPath = m_usbExport ? m_usbExport->usbExportPath() : QString();
    if (exportPath.isEmpty()) {
        emit showMessage(tr("Debug"), tr("USB not found."), true);
        return;
    }
    const int notCopied = moveFilesTo(exportPath);
    ::sync();
    if (notCopied > 0) {
        // What could not be copied stays in the log folder, and the log goes on in its file.
        emit showMessage(tr("Debug"),
                         tr("%n debug file(s) could not be copied to %1, which is %2; they stay on the panel.",
                            nullptr, notCopied)
                             .arg(exportPath, StorageFault::describe(StorageFault::causeOf(exportPath, 0))),
                         true);
        return;
    }
    createDebugFileName();
    emit showMessage(tr("Debug"), tr("Debug files copy process done!"), true);
    qDebug() << "DebugService::runBackup() done";
}

int DebugService::moveFilesTo(const QString &exportPath)
{
    const QDir debug(DebugLog::folder());
    const QDir target(exportPath);
    const QStringList names = debug.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    int notCopied = 0;
    for (const QString &name : names) {
        // A file of the same name on the disk stays; so does ours.
        if (target.exists(name))
            continue;
        // The panel's file is removed only after its copy succeeded, so a full or missing disk
        // leaves it in place.
        if (QFile::copy(debug.absoluteFilePath(name), target.absoluteFilePath(name)))
            QFile::remove(debug.absoluteFilePath(name));
        else
            ++notCopied;
    }
    return notCopied;
}

void DebugService::update(QObject *, const QString &, const QByteArray &data)
{
    backupTagChanged(TagSystem::QByteArrayToInt(data) != 0);
}

void DebugService::bitupdate(QObject *, const QString &, bool value)
{
    backupTagChanged(value);
}

// A link delivers a value more than once (the read back of the write, a
// forced update): only the tag turning on asks for a backup.
void DebugService::backupTagChanged(bool on)
{
    // The values on, on, off, on start two backups. The tag counts as off at first, so a first
    // value of on starts one too. The new state is stored before runBackup, so a repeat arriving
    // during the backup does not start another.
    const bool turnedOn = on && !m_backupTagOn;
    m_backupTagOn = on;
    if (turnedOn)
        runBackup();
}
