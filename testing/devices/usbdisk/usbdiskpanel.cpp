/*
 * Lays out USB disks in a temporary root folder with a helper script and runs the scripted panel
 * on one of the volumes. start() takes the volume path that the layout script prints and hands it
 * to a new panel process. After that, received and offered files go over the device's control
 * connection as JSON orders, with contents in base64. Layout, start and lookup failures leave
 * their text in m_lastError.
 */
#include "usbdiskpanel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace {

const int layoutTimeoutMs = 20000;
const char panelScript[] = "usbdisk/paneldevice.py";

} // namespace

// A device object exists from the start, so device() has something to refer to even before
// start().
UsbDiskPanel::UsbDiskPanel()
    : m_device(std::make_unique<ScriptedDevice>(QString::fromLatin1(panelScript)))
{
}

QString UsbDiskPanel::addDisk(const Disk &disk)
{
    QProcess layout;
    layout.start(QStringLiteral("/usr/bin/python3"),
                 {ScriptedDevice::scriptPath(QStringLiteral("usbdisk/diskroot.py")), m_root.path(),
                  QStringLiteral("--name"), disk.name, QStringLiteral("--vendor"), disk.vendor,
                  QStringLiteral("--model"), disk.model, QStringLiteral("--partitions"),
                  QString::number(disk.partitions)});
    // Covers a script that did not start, ran too long, crashed or returned an error code.
    if (!layout.waitForFinished(layoutTimeoutMs) || layout.exitStatus() != QProcess::NormalExit
        || layout.exitCode() != 0) {
        // A script that overran its time is ended here, so that its error output can be read to
        // the end and no process is left running.
        layout.kill();
        layout.waitForFinished(layoutTimeoutMs);
        m_lastError = QStringLiteral("diskroot.py failed: ") + QString::fromUtf8(layout.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(layout.readAllStandardOutput()).trimmed();
}

bool UsbDiskPanel::start()
{
    return start(Disk());
}

bool UsbDiskPanel::start(const Disk &disk, const QString &filesFolder)
{
    m_volumePath = addDisk(disk);
    if (m_volumePath.isEmpty())
        return false;
    QStringList arguments{QStringLiteral("--volume"), m_volumePath};
    if (!filesFolder.isEmpty())
        arguments << QStringLiteral("--files") << filesFolder;
    // Replaces the object made by the constructor, so a reference taken from device() before
    // start() is no longer valid after it.
    m_device = std::make_unique<ScriptedDevice>(QString::fromLatin1(panelScript), arguments);
    // The panel is reached through the volume file, so it needs no serial line or socket.
    if (!m_device->startWithoutTransport()) {
        m_lastError = m_device->lastError();
        return false;
    }
    return true;
}

QList<UsbDiskPanel::ReceivedFile> UsbDiskPanel::receivedFiles()
{
    QList<ReceivedFile> files;
    const QJsonObject answer = m_device->control({{QStringLiteral("op"), QStringLiteral("files")}});
    // An answer without a file list gives an empty list here.
    for (const QJsonValue &value : answer.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        files.append({file.value(QStringLiteral("name")).toString(),
                      qint64(file.value(QStringLiteral("size")).toDouble(-1)),
                      file.value(QStringLiteral("sha256")).toString().toLatin1()});
    }
    return files;
}

QByteArray UsbDiskPanel::receivedFile(const QString &name)
{
    const QJsonObject answer =
        m_device->control({{QStringLiteral("op"), QStringLiteral("file")}, {QStringLiteral("name"), name}});
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        m_lastError = answer.value(QStringLiteral("error")).toString();
        return QByteArray();
    }
    return QByteArray::fromBase64(answer.value(QStringLiteral("base64")).toString().toLatin1());
}

// Base64 carries bytes that a JSON string could not hold. Failure shows in the return value alone.
bool UsbDiskPanel::put(const QString &name, const QByteArray &content)
{
    return m_device
        ->control({{QStringLiteral("op"), QStringLiteral("put")},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("base64"), QString::fromLatin1(content.toBase64())}})
        .value(QStringLiteral("ok"))
        .toBool();
}
