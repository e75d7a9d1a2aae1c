/*
 * Keeps payloads as lines in one file a day and finds them again by date and time. Every operation
 * starts at folder(), which resolves the storage anew each time, so a USB stick or card may come
 * and go between calls; without a folder they do nothing. File names double as the dates that
 * removeOlderThan() and select() compare, so a change to DateFormat makes existing files invisible
 * to both.
 */
#include "restpayloadbackup.h"

#include "apppaths.h"
#include "filesysservice.h"
#include "storagewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

QString storageBase(const QString &location)
{
    QString base;
    if (location == QLatin1String("local"))
        base = AppPaths::applicationDir();
    else if (location == QLatin1String("USB"))
        FileSysService::instance()->getUSBExportPath(base);
    else if (location == QLatin1String("SD Card"))
        FileSysService::instance()->getSDExportPath(base);
    return base;
}

// The whole name has to match: "2024-05-01.txt" gives an invalid date, which the callers skip.
QDate dateOfName(const QString &name)
{
    return QDate::fromString(name, QLatin1String(RestPayloadBackup::DateFormat));
}

// Both ends count. A line whose time does not parse is left out.
bool withinTimes(const QTime &time, const QTime &from, const QTime &to)
{
    return time.isValid() && from <= time && time <= to;
}

} // namespace

QString RestPayloadBackup::folder() const
{
    const QString base = storageBase(m_location);
    if (base.isEmpty())
        return QString();
    return StorageWrite::enterFolders(base, QStringLiteral("jsonBackup"));
}

QStringList RestPayloadBackup::fileNames() const
{
    const QString path = folder();
    return path.isEmpty() ? QStringList() : QDir(path).entryList(QDir::Files, QDir::NoSort);
}

bool RestPayloadBackup::append(const QByteArray &payload, const QDateTime &now) const
{
    const QString path = folder();
    if (path.isEmpty())
        return false;
    QFile file(QDir(path).filePath(now.date().toString(QLatin1String(DateFormat))));
    if (!StorageWrite::open(file, QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray line = now.time().toString(QLatin1String(TimeFormat)).toLatin1() + '|' + payload + '\n';
    // The file is buffered, so a full disk may show only at flush(); both results are needed to
    // call the payload kept.
    const bool written = file.write(line) == line.size() && file.flush();
    file.close();
    ::sync();
    return written;
}

int RestPayloadBackup::removeOlderThan(const QDate &today, int days) const
{
    const QString path = folder();
    if (path.isEmpty())
        return 0;
    // With 30 days and today 2024-03-31 the cut-off is 2024-03-01: that day's file stays and the
    // one of 2024-02-29 goes.
    const QDate cutOff = today.addDays(-days);
    int removed = 0;
    for (const QString &name : fileNames()) {
        const QDate day = dateOfName(name);
        if (day.isValid() && day < cutOff && QFile::remove(QDir(path).filePath(name)))
            ++removed;
    }
    return removed;
}

QList<QByteArray> RestPayloadBackup::select(const QString &from, const QString &to) const
{
    const QDateTime start = QDateTime::fromString(from, QLatin1String(DateTimeFormat));
    const QDateTime end = QDateTime::fromString(to, QLatin1String(DateTimeFormat));
    QList<QByteArray> payloads;
    const QString path = folder();
    if (!start.isValid() || !end.isValid() || path.isEmpty())
        return payloads;
    for (const QString &name : fileNames()) {
        const QDate day = dateOfName(name);
        if (!day.isValid() || day < start.date() || day > end.date())
            continue;
        QFile file(QDir(path).filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            break;
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().split('|');
            // A line without a separator, such as an empty one, holds no payload.
            if (fields.size() < 2)
                continue;
            const QTime time = QTime::fromString(QString::fromLatin1(fields.at(0)), QLatin1String(TimeFormat));
            if (withinTimes(time, start.time(), end.time()))
                payloads << fields.at(1).trimmed();
        }
    }
    return payloads;
}

// Payloads go in as the JSON text they are, without quoting: {"a":1} and {"a":2} give
// {"rows":[{"a":1},{"a":2}]}, and none gives {"rows":[]}.
QByteArray RestPayloadBackup::resendBody(const QList<QByteArray> &payloads)
{
    QByteArray body = "{\"rows\":[";
    for (int i = 0; i < payloads.size(); ++i) {
        if (i > 0)
            body += ',';
        body += payloads.at(i);
    }
    return body + "]}";
}

// Requests at 09:00, 10:00, 00:30 and 01:10 get true, false, false and true: the one at 00:30 only
// re-arms the pass.
bool DailyRetention::dueAt(const QDateTime &now)
{
    if (now.time().hour() == 0) {
        m_ranToday = false;
        return false;
    }
    if (m_ranToday)
        return false;
    m_ranToday = true;
    return true;
}
