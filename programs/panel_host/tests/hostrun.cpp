/*
 * Builds throw-away projects from JSON descriptions, runs the host program on them as a child
 * process and turns what it prints into text a test can query. The project constructors leave a
 * failure as text in `m_error`, so a test looks at error() before it passes path() to a run. A run
 * goes through runHost(), which blocks to its end, or through RunningHost, whose waits gather
 * output while the test acts; both finish in collect(). The functions that take a QProcess serve
 * tests that own the process themselves, and the /proc readers measure a host from outside.
 */
#include "hostrun.h"

#include "fixtureproject.h"
#include "kaction.h"
#include "waituntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace {

// Captures time, name and value: "12:00:01.250 HR50 17 bar" gives "HR50" and "17 bar". A name
// holds no white space; a value may hold spaces or be empty, but the space before it must be
// there.
const QRegularExpression WatchLine(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (\\S+) (.*)$"));

// `screens` in place of the screens of their numbers, the others after them.
QJsonArray withScreens(QJsonArray all, const QJsonArray &screens)
{
    // With ids 1 and 2 in `all`, screens 2 and 9 give 1, the new 2, then 9. Since `all` grows
    // during the loop, the later of two new screens with one id wins.
    for (const QJsonValue &screen : screens) {
        const auto same = std::find_if(all.begin(), all.end(), [&](const QJsonValue &shown) {
            return shown[QLatin1String("id")] == screen[QLatin1String("id")];
        });
        if (same != all.end())
            *same = screen;
        else
            all.append(screen);
    }
    return all;
}

} // namespace

// Every early return leaves `m_error` filled, which is all isValid() looks at. The description is
// kept in `m_description` before the build, as the later rebuilds start from it.
SampleProject::SampleProject(quint16 modbusPort, const QJsonObject &settings, const QJsonObject &plcLink,
                             const QJsonArray &extraTags, const QJsonArray &screens, const QJsonObject &systemTags)
{
    QFile file(QStringLiteral(HMI_SAMPLE_PROJECT));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(file.fileName());
        return;
    }
    // From here on `modbusPort` is a real port number. The holder is a member because the port
    // must stay taken after the constructor returns.
    if (modbusPort == NoDevice) {
        m_refusingPort = std::make_unique<HeldPort>();
        modbusPort = m_refusingPort->port();
        if (modbusPort == 0) {
            m_error = QStringLiteral("no port to refuse the Modbus link: %1").arg(m_refusingPort->error());
            return;
        }
    }
    // Replacing in the raw bytes before parsing reaches a placeholder wherever it stands, also
    // inside a longer string, without a walk through the JSON tree.
    QByteArray text = file.readAll();
    text.replace("${MODBUS_PORT}", QByteArray::number(modbusPort));
    // Pictures and page images lie beside the description.
    text.replace("${FIXTURE_DIR}", QFileInfo(file.fileName()).absolutePath().toUtf8());
    QJsonObject description = QJsonDocument::fromJson(text).object();
    // toObject() and toArray() give copies, so each changed part has to be inserted into the
    // description again, or the change is lost. Where both have a key, the test's value wins.
    QJsonObject allSettings = description.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        allSettings.insert(it.key(), it.value());
    description.insert(QStringLiteral("settings"), allSettings);
    QJsonArray links = description.value(QStringLiteral("links")).toArray();
    for (int index = 0; index < links.size(); ++index) {
        QJsonObject link = links.at(index).toObject();
        if (link.value(QStringLiteral("name")).toString() != QLatin1String("PLC1"))
            continue;
        // Only the fields named in `plcLink` change; the link's others keep the sample's values.
        for (auto it = plcLink.begin(); it != plcLink.end(); ++it)
            link.insert(it.key(), it.value());
        links.replace(index, link);
    }
    description.insert(QStringLiteral("links"), links);
    QJsonArray tags = description.value(QStringLiteral("tags")).toArray();
    // Unlike screens, tags are appended without a look at their ids.
    for (const QJsonValue &tag : extraTags)
        tags.append(tag);
    description.insert(QStringLiteral("tags"), tags);
    description.insert(QStringLiteral("screens"), withScreens(description.value(QStringLiteral("screens")).toArray(), screens));
    // An empty argument keeps what the sample has under this key; a filled one replaces that
    // object whole.
    if (!systemTags.isEmpty())
        description.insert(QStringLiteral("systemTags"), systemTags);
    m_description = description;
    if (!FixtureProject::build(description, m_app.path(), &m_error)) {
        // A failed build without a text would otherwise pass for a valid project, since isValid()
        // tests the text alone.
        if (m_error.isEmpty())
            m_error = QStringLiteral("the sample project was not written");
        return;
    }
    // This follows the build because QFile::copy() makes no folders: the project's drivers folder
    // must exist by now.
    const QDir built(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers")));
    for (const char *driver : {"mb_tcp_slave_drv", "internal", "offine", "test_cnc_drv"}) {
        const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(driver));
        if (!QFile::copy(built.filePath(file), m_app.filePath(QStringLiteral("drivers/") + file))) {
            m_error = QStringLiteral("cannot copy %1").arg(built.filePath(file));
            return;
        }
    }
}

bool SampleProject::arriveAgain(const QJsonObject &extra)
{
    // The extra keys go into a copy, so they last for this build only and the next call starts
    // without them. insert() replaces a key whole: passing "tags" replaces the array and does not
    // extend it.
    QJsonObject description = m_description;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        description.insert(it.key(), it.value());
    return FixtureProject::build(description, m_app.path(), &m_error);
}

bool SampleProject::arriveOnPanel(const QString &resolution)
{
    // "480X272" gives width 480 and height 272. The capital X is required: without it there is one
    // side, which is no number, and both sizes become 0.
    const QStringList sides = resolution.split(QLatin1Char('X'));
    QJsonArray screens = m_description.value(QStringLiteral("screens")).toArray();
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        QJsonObject screen = it->toObject();
        // A size of exactly 800 by 480 marks a full screen. `m_description` keeps that size, so a
        // second call with another resolution still finds the same screens.
        if (screen.value("width").toInt() == 800 && screen.value("height").toInt() == 480) {
            screen.insert("width", sides.value(0).toInt());
            screen.insert("height", sides.value(1).toInt());
            *it = screen;
        }
    }
    return arriveAgain({{"panel", QJsonObject{{"model", "K7-Pro"}, {"resolution", resolution}, {"orientation", 0}}},
                        {"screens", screens}});
}

bool SampleProject::add(const QString &file, const QMap<QString, QString> &defines)
{
    QJsonObject addition;
    // A file that cannot be read leaves `m_description` as it was. After that the addition is
    // merged into it for good, so later rebuilds contain it too, and adding one file twice appends
    // its arrays twice.
    if (!FixtureProject::readFile(file, defines, addition, &m_error))
        return false;
    FixtureProject::addDescription(m_description, addition);
    return FixtureProject::build(m_description, m_app.path(), &m_error);
}

QJsonArray startScreenWith(const QJsonArray &controls)
{
    // The id 1 makes withScreens() put this in place of the sample's screen 1 instead of appending
    // it.
    return QJsonArray{QJsonObject{{"id", 1}, {"name", "Overview"}, {"controls", controls}}};
}

QJsonObject deviceTag(int id, const QString &name, const QString &address, int type)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
}

QStringList HostRun::values(const QString &tag) const
{
    QStringList found;
    for (const QString &line : out) {
        const QRegularExpressionMatch match = WatchLine.match(line);
        // The whole name must match, so "HR5" does not pick up the lines of "HR50". Lines of
        // another form are skipped, and repeated values all stay in the list.
        if (match.hasMatch() && match.captured(2) == tag)
            found << match.captured(3);
    }
    return found;
}

QString HostRun::lastValue(const QString &tag) const
{
    const QStringList found = values(tag);
    // The text keeps a tag that never printed apart from one whose last value was empty.
    return found.isEmpty() ? QStringLiteral("(none printed)") : found.last();
}

bool HostRun::allLinesWellFormed() const
{
    // One bad line fails the run; a run without output passes.
    for (const QString &line : out) {
        if (!WatchLine.match(line).hasMatch())
            return false;
    }
    return true;
}

QString actionText(const QString &processor, const QString &action, const QString &version,
                   const QMap<QString, QVariant> &parameters)
{
    KAction press;
    QMap<QString, QVariant> given = parameters;
    press.addServiceItem(processor, action, version, given, "000");
    return press.exportStringData();
}

QString systemActionText(const QString &action, const QMap<QString, QVariant> &parameters)
{
    return actionText("SystemKActionProcessor", action, "0", parameters);
}

QString hostProgram()
{
    return QStringLiteral(HMI_PANEL_HOST);
}

HostRun collect(QProcess &process)
{
    HostRun run;
    // A host that crashed, was killed or still runs gets exit code -1, which no normal exit
    // yields. Reading empties the process's buffers, so a second call would return only what came
    // since.
    run.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool waitForErrorText(QProcess &host, QByteArray &err, const QByteArray &text, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // waitForReadyRead() wakes for the current read channel only, which is stdout by default. The
    // channel stays on stderr after the return.
    host.setReadChannel(QProcess::StandardError);
    // The text is looked for before the time and the state, so it counts when an earlier call has
    // read it, or when it came with the host's last output.
    while (!err.contains(text)) {
        if (waited.hasExpired(timeoutMs) || host.state() != QProcess::Running)
            return false;
        // Short waits let the loop notice a passed deadline or an ended host.
        host.waitForReadyRead(100);
        err += host.readAllStandardError();
    }
    return true;
}

bool runPastRefusalOf(QProcess &host, const QByteArray &tag, const std::function<int()> &count, QByteArray &err)
{
    if (!waitForErrorText(host, err, tag)) {
        terminateTimed(host);
        err += host.readAllStandardError();
        return false;
    }
    // Counted only after the refusal was read, so earlier traffic does not help: with 4 at this
    // point, 7 must be reached within 15 seconds.
    const int before = count();
    const bool heard = waitUntil([&] { return count() >= before + 3; }, 15000);
    terminateTimed(host);
    // Reading once more after the end adds what the host wrote while stopping.
    err += host.readAllStandardError();
    return heard;
}

qint64 processorMs(qint64 pid, const QString &thread)
{
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    QStringList stats{base + QStringLiteral("/stat")};
    if (!thread.isEmpty()) {
        stats.clear();
        const QDir tasks(base + QStringLiteral("/task"));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            // The system cuts names to 15 characters, so the full name is tested for starting with
            // the short one: "modbus-poll-worker" matches "modbus-poll-wor". trimmed() drops the
            // line feed that ends the file.
            if (comm.open(QIODevice::ReadOnly) && thread.startsWith(QString::fromLocal8Bit(comm.readAll()).trimmed()))
                stats << tasks.filePath(task + QStringLiteral("/stat"));
        }
    }
    // No match, or several threads matching the name, gives -1 rather than the time of an
    // arbitrary one.
    if (stats.size() != 1)
        return -1;
    QFile stat(stats.first());
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis, from the state on.
    const QByteArray line = stat.readAll();
    // A command name may itself hold spaces and parentheses, so the split starts after the last
    // one. Index 0 is then the state, 11 the user time and 12 the system time, both in clock
    // ticks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Multiplying first keeps the fraction: 30 + 12 ticks at 100 a second are 42 * 1000 / 100 =
    // 420 ms, where dividing first would give 0.
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

qint64 terminateTimed(QProcess &host, int timeoutMs)
{
    QElapsedTimer stopping;
    stopping.start();
    // A host that ended has no id; kill(0) would signal the whole group.
    const qint64 pid = host.processId();
    if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0)
        return -1;
    if (host.waitForFinished(timeoutMs))
        return stopping.elapsed();
    // The second wait collects the killed process; the result stays -1, although the host has
    // ended by then.
    host.kill();
    host.waitForFinished(2000);
    return -1;
}

HostRun runHost(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(hostProgram(), arguments);
    // A host killed here counts as crashed, so collect() reports it as not finished, with the
    // output it gave up to then.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return collect(process);
}

RunningHost::RunningHost(const QStringList &arguments)
{
    m_process.start(hostProgram(), arguments);
    // waitFor() gives up on a process that is not in the Running state, so the start has to be
    // complete before the first wait.
    m_process.waitForStarted();
}

RunningHost::~RunningHost()
{
    // Reached with a live process when a test leaves before finish() or stop().
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool RunningHost::waitForValue(const QString &tag, const QString &value, int timeoutMs)
{
    // A value printed before the call counts as well: after 1, 2, 1 a wait for 2 returns at once.
    // A test that needs a new one can count the values with waitForValues().
    return waitForValues(tag, [&value](const QStringList &values) { return values.contains(value); }, timeoutMs);
}

bool RunningHost::waitForValues(const QString &tag, const std::function<bool(const QStringList &)> &done,
                                int timeoutMs)
{
    return waitFor([&](const HostRun &run) { return done(run.values(tag)); }, timeoutMs);
}

bool RunningHost::waitFor(const std::function<bool(const HostRun &)> &done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    HostRun run;
    for (;;) {
        // Each round decodes all bytes since the start, so `done` sees the whole output and a
        // UTF-8 character split between two reads comes out whole. The last line may still be
        // incomplete, and the exit fields keep their defaults.
        run.out = QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.err = QString::fromUtf8(m_err);
        if (done(run))
            return true;
        // Tested after `done`, so output read in the last round is still judged, and a time-out of
        // 0 gives one check.
        if (waited.hasExpired(timeoutMs) || m_process.state() != QProcess::Running)
            return false;
        // This wakes early for stdout only; stderr text, or a change at the peer that `done` asks
        // about, is noticed after at most 50 ms.
        m_process.waitForReadyRead(50);
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
}

QStringList RunningHost::values(const QString &tag) const
{
    // Works on the bytes already gathered and reads nothing from the process.
    HostRun run;
    run.out = QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run.values(tag);
}

HostRun RunningHost::finish()
{
    m_process.waitForFinished(15000);
    HostRun run = collect(m_process);
    // The waits have already taken the earlier output out of the process, so collect() returns
    // just the rest. Putting `m_out` and `m_err` in front keeps the order of printing.
    run.out = QString::fromUtf8(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts) + run.out;
    run.err.prepend(QString::fromUtf8(m_err));
    return run;
}

HostRun RunningHost::stop()
{
    m_process.terminate();
    return finish();
}

// The thread starts in the initialiser list and uses `m_done` and `m_stoppedMs` at once, so both
// must stay declared before `m_watch` in the class.
StoppedTime::StoppedTime(qint64 pid)
    : m_watch([this, pid] { watch(pid); })
{
}

StoppedTime::~StoppedTime()
{
    // The flag must be set before the join, which would otherwise last until the watched process
    // ends.
    m_done = true;
    m_watch.join();
}

void StoppedTime::watch(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QElapsedTimer clock;
    clock.start();
    qint64 sampledAt = 0;
    // Opening the file anew gives a fresh state each round, and the failing open ends the loop
    // once the process is gone.
    while (!m_done && stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        stat.close();
        // The state follows the name's closing parenthesis.
        const int name = line.lastIndexOf(')');
        const qint64 now = clock.elapsed();
        // The state found now stands for the whole interval since the last sample: samples at 10,
        // 12 and 14 ms with 'T' at the last two add 4 ms. A stop or resume between samples is
        // therefore off by up to one interval.
        if (name >= 0 && line.size() > name + 2 && line.at(name + 2) == 'T')
            m_stoppedMs += now - sampledAt;
        // Moved on in every state, or the next stop would also count the time the process ran.
        sampledAt = now;
        usleep(2000);
    }
}

HostRun runUntil(const QStringList &arguments, const std::function<bool(const HostRun &)> &done, int timeoutMs)
{
    // The duration only ends a run the test lost.
    RunningHost host(arguments + QStringList{"--duration", QString::number(timeoutMs / 1000 + 30)});
    host.waitFor(done, timeoutMs);
    return host.stop();
}

namespace {

// Builds the project of `description` in `app` and copies the built plug-ins
// of `drivers` into its drivers folder; the reason in `error` when it fails.
void buildWithPlugins(const QJsonObject &description, const QStringList &drivers, const TempAppDir &app,
                      QString *error)
{
    // The copy runs only after a successful build, so it cannot overwrite the build's reason in
    // `error`.
    if (FixtureProject::build(description, app.path(), error))
        copyBuiltPlugins(app, drivers, error);
}

} // namespace

bool copyBuiltPlugins(const TempAppDir &app, const QStringList &drivers, QString *error)
{
    for (const QString &driver : drivers) {
        const QString plugin = QStringLiteral("drivers/lib%1.so").arg(driver);
        // QFile::copy() fails on an existing target, and a list may name one driver twice, as two
        // serial links of the same driver do.
        if (QFile::exists(app.filePath(plugin)))
            continue;
        if (!QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin), app.filePath(plugin))) {
            *error = QStringLiteral("cannot copy the driver plug-in ") + plugin;
            // Stops at the first failure; the plug-ins copied before it stay.
            return false;
        }
    }
    return true;
}

QJsonObject ethernetLinkDescription(const QString &driver, const QString &model, int station,
                                    const QJsonArray &tags, int retry, int timeoutMs)
{
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", "PLC"}, {"port", 2000}, {"driver", driver},
                                         {"model", model}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 1}, {"station", station}, {"timeout", timeoutMs},
                                         {"retry", retry}, {"default", 1}, {"name", "CPU"}}}},
        {"tags", tags},
    };
}

QString linkAddress(int link, const QString &host, quint16 port)
{
    // Link 1 at host "plc" and port 502 gives "1:plc&502$%". The last percent sign has no digit
    // after it, so arg() leaves it as it is.
    return QStringLiteral("%1:%2&%3$%").arg(link).arg(host).arg(port);
}

QString loopbackLinkAddress(int link, quint16 port)
{
    return linkAddress(link, QStringLiteral("127.0.0.1"), port);
}

EthernetLinkProject::EthernetLinkProject(const QString &driver, const QString &model, quint16 port, int station,
                                         const QJsonArray &tags, int retry, int timeoutMs, const QString &host)
{
    QJsonObject description = ethernetLinkDescription(driver, model, station, tags, retry, timeoutMs);
    // The description has no settings of its own, so nothing is replaced. The 1 must stay equal to
    // the link id in ethernetLinkDescription().
    description.insert("settings", QJsonObject{{"link_ip_data", linkAddress(1, host, port)}});
    buildWithPlugins(description, {driver}, m_app, &m_error);
}

FixtureFileProject::FixtureFileProject(const QString &descriptionFile, const QString &driver,
                                       const QMap<QString, QString> &defines)
{
    QJsonObject description;
    // A failed read leaves its reason in `m_error` and nothing is built.
    if (FixtureProject::readFile(descriptionFile, defines, description, &m_error))
        buildWithPlugins(description, {driver}, m_app, &m_error);
}

SerialLinkProject::SerialLinkProject(const QString &driver, const QString &model, const QJsonArray &tags)
    : SerialLinkProject(QList<SerialLinkSpec>{{driver, model}}, tags)
{
}

QJsonObject serialLinksDescription(const QList<SerialLinkSpec> &links, const QJsonArray &tags)
{
    QJsonArray linkRows;
    QJsonArray nodes;
    for (const SerialLinkSpec &spec : links) {
        // Taken before the row is appended: the first link gets id 1 and port 1001, the second 2
        // and 1002. The node shares the id, which ties it to its link.
        const int id = linkRows.size() + 1;
        linkRows.append(QJsonObject{{"id", id}, {"name", QStringLiteral("PLC %1").arg(id)}, {"port", 1000 + id},
                                    {"rs", 2}, {"baud", spec.baud}, {"dataBits", 8}, {"stopBits", 0},
                                    {"parity", 0}, {"driver", spec.driver}, {"model", spec.model}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", spec.station}, {"timeout", spec.timeoutMs},
                                 {"retry", 1}, {"default", 1}, {"name", QStringLiteral("CPU %1").arg(id)}});
    }
    return QJsonObject{{"links", linkRows}, {"nodes", nodes}, {"tags", tags}};
}

SerialLinkProject::SerialLinkProject(const QList<SerialLinkSpec> &links, const QJsonArray &tags,
                                     const QStringList &companions)
{
    // Links with the same driver put it in the list twice, which copyBuiltPlugins() tolerates.
    QStringList drivers = companions;
    for (const SerialLinkSpec &spec : links)
        drivers.append(spec.driver);
    buildWithPlugins(serialLinksDescription(links, tags), drivers, m_app, &m_error);
}
