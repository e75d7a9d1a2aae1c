#ifndef SERVICETABLE_H
#define SERVICETABLE_H

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The services of a running project in start-up order, each entry naming
// how it starts and how it stops. Starting walks the table forwards:
// an entry the project does not use is skipped; an optional entry that
// cannot start stays off and is reported, the rest go on; a required one
// that fails ends the start-up, the entries before it stopped in reverse.
// Stopping walks the started entries backwards, each once. GUI thread only.
class ServiceTable
{
public:
    enum class Need { Required, Optional };

    struct Entry
    {
        QString name;
        // Null: always used.
        std::function<bool()> used;
        // False, with the reason in `error`, when the service cannot start.
        std::function<bool(QString *error)> start;
        // Null: nothing to stop. Also run after a failed start, to undo
        // what part of the service was set up.
        std::function<void()> stop;
        Need need = Need::Required;
    };

    // How an optional entry that stayed off is told (message center, log).
    using OffReport = std::function<void(const QString &name, const QString &error)>;

    void setOffReport(OffReport report) { m_offReport = std::move(report); }

    void add(Entry entry);
    void add(const QString &name, std::function<bool(QString *error)> start, std::function<void()> stop = {},
             Need need = Need::Required, std::function<bool()> used = {});

    // True when every required entry started; false, with the failed entry
    // in failedEntry() and its reason in `error`, after the entries before
    // it were stopped again. Only once per table.
    bool start(QString *error);
    // Stops the started entries, last first; safe to call more than once.
    void stop();

    bool isStarted(const QString &name) const;
    QString failedEntry() const { return m_failed; }
    // What the table did, in order: "start NAME", "skip NAME", "off NAME",
    // "fail NAME" and "stop NAME".
    QStringList records() const { return m_records; }

private:
    QVector<Entry> m_entries;
    // Indices of the entries that started, in start-up order.
    QVector<int> m_started;
    QStringList m_records;
    QString m_failed;
    OffReport m_offReport;
    bool m_ran = false;
};

#endif // SERVICETABLE_H
