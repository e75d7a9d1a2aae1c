#ifndef RESTPAYLOADBACKUP_H
#define RESTPAYLOADBACKUP_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The local copy of the payloads the "Tags" REST works send: one text file
// a day ("yyyy-MM-dd", no extension) in the folder "jsonBackup" of the
// chosen storage, a line "HH:mm:ss|payload" per payload; the retention pass
// that deletes the files of days before a cut-off; and the selection of a
// time range that a "Resend" work sends again as {"rows":[...]}.
class RestPayloadBackup
{
public:
    static constexpr const char *DateFormat = "yyyy-MM-dd";
    static constexpr const char *DateTimeFormat = "yyyy/MM/dd HH:mm:ss";
    static constexpr const char *TimeFormat = "HH:mm:ss";

    // `location` is "local" (the application folder), "USB" or "SD Card"
    // (the export folder on that storage).
    explicit RestPayloadBackup(const QString &location = QString())
        : m_location(location)
    {
    }

    // The backup folder, made when missing; empty when the storage is not
    // there or the location is unknown.
    QString folder() const;
    // The names of the plain files of the folder.
    QStringList fileNames() const;

    // Appends the payload to the file of `now`'s day; false when it could
    // not be kept (no folder, the file does not open or the write fails).
    bool append(const QByteArray &payload, const QDateTime &now) const;

    // Deletes the files of days before `today` minus `days`; files whose
    // names are no dates are not touched. The number of files deleted.
    int removeOlderThan(const QDate &today, int days) const;

    // The payloads kept between `from` and `to` (texts in DateTimeFormat):
    // the files of the days from the one to the other, and of each the
    // lines whose time of day lies in the same window. Empty when either
    // text is no date and time.
    QList<QByteArray> select(const QString &from, const QString &to) const;
    static QByteArray resendBody(const QList<QByteArray> &payloads);

private:
    QString m_location;
};

// When the retention pass runs: at the first request at 01:00 or later
// after the start, then again only after a request between 00:00 and 00:59
// has re-armed it, so at most once a day.
class DailyRetention
{
public:
    // Whether a request at `now` runs the pass.
    bool dueAt(const QDateTime &now);

private:
    bool m_ranToday = false;
};

#endif // RESTPAYLOADBACKUP_H
