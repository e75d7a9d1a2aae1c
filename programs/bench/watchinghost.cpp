#include "watchinghost.h"

#include "processclock.h"

#include <QDir>
#include <QProcessEnvironment>

WatchingHost::WatchingHost(const QString &projectPath, const QStringList &tags, bool gui, int descriptorLimit)
    : m_projectPath(projectPath)
    , m_tags(tags)
    , m_gui(gui)
    , m_descriptorLimit(descriptorLimit)
{
}

WatchingHost::~WatchingHost()
{
    stop();
}

void WatchingHost::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QProcessEnvironment WatchingHost::environment(const QString &projectPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HMI_ROOT_DIR"), QDir(projectPath).filePath(QStringLiteral("root")));
    return environment;
}

bool WatchingHost::start(QString *error)
{
    QProcessEnvironment environment = WatchingHost::environment(m_projectPath);
    if (m_gui)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The host's diagnostics would fill the pipe nobody reads.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("--project"), m_projectPath};
    // One argument may hold at most 128 KiB: the names go in several.
    constexpr int NamesPerArgument = 1000;
    for (int first = 0; first < m_tags.size(); first += NamesPerArgument)
        arguments << QStringLiteral("--watch") << m_tags.mid(first, NamesPerArgument).join(QLatin1Char(','));
    if (m_gui)
        arguments << QStringLiteral("--gui");
    m_sinceStart.start();
    if (m_descriptorLimit > 0) {
        // The shell sets the limit and becomes the host: the same process.
        m_process.start(QStringLiteral("/bin/sh"),
                        QStringList{QStringLiteral("-c"),
                                    QStringLiteral("ulimit -n %1 && exec \"$0\" \"$@\"").arg(m_descriptorLimit),
                                    QStringLiteral(HMI_PANEL_HOST)}
                            + arguments);
    } else {
        m_process.start(QStringLiteral(HMI_PANEL_HOST), arguments);
    }
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("the host did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

qint64 WatchingHost::waitForEveryTag(int timeoutMs, QString *error)
{
    while (m_seen.size() < m_tags.size()) {
        if (m_sinceStart.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the host showed %1 of %2 tags").arg(m_seen.size()).arg(m_tags.size());
            return -1;
        }
        m_process.waitForReadyRead(20);
        readOutput();
    }
    return m_sinceStart.elapsed();
}

WatchingHost::Window WatchingHost::measure(int ms)
{
    readOutput();
    const quint64 linesBefore = m_lines;
    const double cpuBefore = processCpuSeconds(pid_t(m_process.processId()));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        m_process.waitForReadyRead(20);
        readOutput();
    }
    Window window;
    const double cpuAfter = processCpuSeconds(pid_t(m_process.processId()));
    window.cpuSeconds = cpuBefore < 0 || cpuAfter < 0 ? -1 : cpuAfter - cpuBefore;
    window.seconds = double(clock.nsecsElapsed()) * 1e-9;
    readOutput();
    window.values = m_lines - linesBefore;
    return window;
}

// Lines are "time name value"; the first value of each name is noted.
void WatchingHost::readOutput()
{
    m_partialLine += m_process.readAllStandardOutput();
    int start = 0;
    for (int end = m_partialLine.indexOf('\n'); end >= 0; end = m_partialLine.indexOf('\n', start)) {
        ++m_lines;
        if (m_seen.size() < m_tags.size()) {
            const int nameStart = m_partialLine.indexOf(' ', start) + 1;
            const int nameEnd = m_partialLine.indexOf(' ', nameStart);
            if (nameStart > 0 && nameEnd > nameStart && nameEnd < end)
                m_seen.insert(m_partialLine.mid(nameStart, nameEnd - nameStart));
        }
        start = end + 1;
    }
    m_partialLine.remove(0, start);
}

