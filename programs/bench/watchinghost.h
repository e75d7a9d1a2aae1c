#ifndef WATCHINGHOST_H
#define WATCHINGHOST_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>

// The panel host process watching tags of a bench project: what it prints
// is counted as it comes, and its CPU time read from the system.
class WatchingHost
{
public:
    // `gui` shows the project's start screen (on the offscreen platform);
    // a `descriptorLimit` above 0 is the host's limit of open files.
    WatchingHost(const QString &projectPath, const QStringList &tags, bool gui = false, int descriptorLimit = 0);
    ~WatchingHost();
    WatchingHost(const WatchingHost &) = delete;
    WatchingHost &operator=(const WatchingHost &) = delete;

    bool start(QString *error);
    qint64 pid() const { return m_process.processId(); }
    // Ends the host as a user's SIGTERM does, and waits for it.
    void stop();
    // The host's environment for a bench project: its device files in a
    // folder of the project's own, not the machine's.
    static QProcessEnvironment environment(const QString &projectPath);
    // Milliseconds from the start until every watched tag had its first
    // value; -1, with the reason in `error`, when that took over `timeoutMs`.
    qint64 waitForEveryTag(int timeoutMs, QString *error);

    struct Window
    {
        quint64 values = 0;       // value lines printed in the window
        double cpuSeconds = 0;    // the host's CPU time; -1 when it could not be read
        double seconds = 0;
    };
    // What the host printed and spent during the next `ms`.
    Window measure(int ms);

private:
    void readOutput();

    QString m_projectPath;
    QStringList m_tags;
    bool m_gui;
    int m_descriptorLimit;
    QProcess m_process;
    QElapsedTimer m_sinceStart;
    QByteArray m_partialLine;
    QSet<QByteArray> m_seen;
    quint64 m_lines = 0;
};

#endif // WATCHINGHOST_H
