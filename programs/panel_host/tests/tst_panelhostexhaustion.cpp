// The host in a process of its own whose limits run short: threads and
// descriptors. Each run stands beside the same project without the limit.
#include "fixtureproject.h"
#include "heldport.h"
#include "hostrun.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "tempappdir.h"
#include "userofitsown.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>


namespace {

constexpr int LinkCount = 20;

class TcpTestSlave : public PeerProcess
{
public:
    explicit TcpTestSlave(const QStringList &values = {})
        : PeerProcess(QStringLiteral(HMI_MODBUS_TEST_SLAVE), QStringList{"--tcp", "0"} + values)
    {
        setReadyLine(QRegularExpression("^ready (\\d+)$"));
    }

    quint16 listeningPort() const { return readyMatch().captured(1).toUShort(); }
};

// How a project's links reach their devices.
enum class Line { Tcp, Serial, Datagram };

// Links 1 to `count` (20 unless told) on `line`, a tag on each (link k
// reads its word k as "tag_k"): Modbus TCP to the slave at `port`, Modbus
// RTU on the serial ports COM1 to COMcount, or Vigor VS on UDP to `port`.
// With records, a data log "Line" of tag_1 every second, a data log "Fast"
// of tag_1 every 10 ms, which fills its FRAM area within a second or two
// and is backed up to the folder "fastlog" each 50 records, and an alarm
// "High" while tag_1 is above 10.
class ManyLinksProject
{
public:
    enum Records { NoRecords, KeepsRecords };

    explicit ManyLinksProject(quint16 port, Records records = NoRecords, Line line = Line::Tcp,
                              int count = LinkCount)
        : m_count(count)
    {
        struct Driver
        {
            const char *plugin;
            const char *model;
            const char *word;
        };
        const Driver driver = line == Line::Serial     ? Driver{"mb_rtu_slave_drv", "Modbus RTU", "HR%1"}
                              : line == Line::Datagram ? Driver{"vigor_bin_udp_drv", "VS UDP", "D%1"}
                                                       : Driver{"mb_tcp_slave_drv", "Modbus TCP", "HR%1"};
        QJsonArray links;
        QJsonArray nodes;
        QJsonArray tags;
        QStringList sockets;
        for (int link = 1; link <= count; ++link) {
            QJsonObject row{{"id", link}, {"name", QStringLiteral("PLC%1").arg(link)}, {"port", 2000},
                            {"driver", driver.plugin}, {"model", driver.model}};
            if (line == Line::Serial) {
                row.insert("port", 1000 + link);
                row.insert("rs", 2);
            } else {
                sockets << QStringLiteral("%1:127.0.0.1&%2$").arg(link).arg(port);
            }
            links.append(row);
            nodes.append(QJsonObject{{"id", link}, {"link", link}, {"station", 1}, {"timeout", 300}, {"retry", 1},
                                     {"default", 1}, {"name", QStringLiteral("Station %1").arg(link)}});
            tags.append(QJsonObject{{"id", link}, {"name", tagName(link)}, {"link", link}, {"type", 4},
                                    {"address", QString::fromLatin1(driver.word).arg(link)}});
        }
        QJsonObject description{{"links", links}, {"nodes", nodes}, {"tags", tags}};
        if (!sockets.isEmpty())
            description.insert("settings",
                               QJsonObject{{"link_ip_data", sockets.join(QLatin1Char('%')) + QLatin1Char('%')}});
        if (records == KeepsRecords) {
            const QJsonArray elements{QJsonObject{{"name", "t1"}, {"tag", 1}}};
            const QJsonObject backup{{"enabled", true}, {"byTime", false}, {"count", 50}, {"destination", 2},
                                     {"fileName", "fast"}, {"perDay", true}, {"localFolder", "fastlog"}};
            description.insert(
                "dataloggers",
                QJsonArray{QJsonObject{{"id", 1}, {"name", "Line"}, {"maxRecords", 500}, {"elements", elements},
                                       {"trigger", QJsonObject{{"interval", 1000}}}},
                           QJsonObject{{"id", 2}, {"name", "Fast"}, {"maxRecords", 5000}, {"elements", elements},
                                       {"backup", backup}, {"trigger", QJsonObject{{"highPrecision", 10}}}}});
            description.insert("alarms", QJsonArray{QJsonObject{{"name", "High"}, {"description", "tag_1 above 10"},
                                                                {"tag", tagName(1)}, {"condition", ">"},
                                                                {"value", 10}}});
        }
        if (FixtureProject::build(description, m_app.path(), &m_error))
            copyBuiltPlugins(m_app, {QString::fromLatin1(driver.plugin)}, &m_error);
    }

    static QString tagName(int link) { return QStringLiteral("tag_%1").arg(link); }
    int count() const { return m_count; }
    QString allTags() const
    {
        QStringList names;
        for (int link = 1; link <= m_count; ++link)
            names << tagName(link);
        return names.join(',');
    }

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }
    // The backups of "Fast" written so far.
    QStringList fastBackups() const
    {
        return QDir(m_app.filePath("fastlog")).entryList({"fast_*.txt"}, QDir::Files);
    }

private:
    int m_count;
    TempAppDir m_app;
    QString m_error;
};

// The serial ports COM1 to COM`count` of the host's root folder, each a
// pty pair that nothing answers on, while the object lives.
class QuietSerialPorts
{
public:
    explicit QuietSerialPorts(int count)
    {
        for (int port = 0; port < count; ++port) {
            m_pairs.push_back(std::make_unique<PtyPair>());
            PtyPair &pair = *m_pairs.back();
            if (!pair.start() || !pair.linkBelow(m_root.path(), QStringLiteral("ttyO%1").arg(port)))
                m_error = QStringLiteral("no pty pair for COM%1: %2").arg(port + 1).arg(pair.lastError());
        }
    }

    QString error() const { return m_error; }
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<PtyPair>> m_pairs;
    QString m_error;
};

// The run of the host on `project` for `seconds`, with the limits of
// `prlimit` ("--nofile=64:64") set for its process alone.
struct LimitedRun
{
    HostRun run;
    bool crashed = false;
};

LimitedRun runThrough(const QStringList &prlimit, const QStringList &prefix, const QStringList &hostArguments)
{
    QProcess process;
    process.start(QStringLiteral("prlimit"), prlimit + QStringList{"--"} + prefix + QStringList{hostProgram()}
                                                 + hostArguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    LimitedRun limited;
    limited.crashed = process.exitStatus() != QProcess::NormalExit;
    limited.run = collect(process);
    return limited;
}

LimitedRun runLimited(const ManyLinksProject &project, const QStringList &prlimit, const QStringList &prefix = {},
                      const QStringList &more = {})
{
    return runThrough(prlimit, prefix,
                      QStringList{"--project", project.path(), "--watch", project.allTags(), "--duration", "3"}
                          + more);
}

// What a record-keeping project holds, as a host started on it says: the
// records of its data log "Line" and of its alarm history, and the records
// that "Fast" moved out of FRAM into its ring file; -1 where it does not say.
struct StoredRecords
{
    int dataLog = -1;
    int alarmHistory = -1;
    int fastInRingFile = -1;
};

// The records a ring file's head counts (a little-endian count at byte
// 8); 0 for a file not yet made.
int recordsInRingFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(12);
    return head.size() == 12 ? qFromLittleEndian<qint32>(head.constData() + 8) : -1;
}

StoredRecords storedRecords(const QString &project, const QStringList &prefix)
{
    const HostRun run = runThrough({}, prefix, {"--project", project, "--duration", "0.1"}).run;
    const auto match = [&run](const char *pattern) {
        const QRegularExpressionMatch found = QRegularExpression(QLatin1String(pattern)).match(run.err);
        return run.exitCode == 0 && found.hasMatch() ? found : QRegularExpressionMatch();
    };
    const auto number = [&match](const char *pattern) {
        const QRegularExpressionMatch found = match(pattern);
        return found.hasMatch() ? found.captured(1).toInt() : -1;
    };
    const QRegularExpressionMatch fast = match("data log \"Fast\": \\d+ record\\(s\\), ring file ([^\\n]+)");
    return {number("data log \"Line\": (\\d+) record\\(s\\)"), number("alarms: 1, (\\d+) history records"),
            fast.hasMatch() ? recordsInRingFile(fast.captured(1)) : -1};
}

// The link ids named on the run's "links running" line.
QList<int> runningLinks(const HostRun &run)
{
    const QRegularExpressionMatch line =
        QRegularExpression("links running: ([^\\n]*)").match(run.err);
    QList<int> ids;
    if (!line.hasMatch())
        return ids;
    const QRegularExpression name("(\\d+) PLC\\d+");
    for (auto it = name.globalMatch(line.captured(1)); it.hasNext();)
        ids << it.next().captured(1).toInt();
    return ids;
}

QList<int> refusedLinks(const HostRun &run, const QString &cause)
{
    QList<int> ids;
    const QRegularExpression told(QStringLiteral("cannot start the poll thread of link (\\d+): %1")
                                      .arg(QRegularExpression::escape(cause)));
    for (auto it = told.globalMatch(run.err); it.hasNext();)
        ids << it.next().captured(1).toInt();
    return ids;
}

bool everRead(const HostRun &run, int link)
{
    return !run.values(ManyLinksProject::tagName(link)).isEmpty();
}

} // namespace

// A thread limit below what twenty links and the host need: the links the
// system gives no thread are told with the cause and not listed as running,
// the others read on, and the run does not end as a success. With threads
// for none of the links the start fails.
TEST(PanelHostExhaustion, LinksWithoutAThreadAreToldAndNotListedAsRunning)
{
    TcpTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ManyLinksProject project(slave.listeningPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    const UserOfItsOwn user(project.path());

    const LimitedRun free = runLimited(project, {}, user.command());
    ASSERT_FALSE(free.crashed);
    EXPECT_EQ(free.run.exitCode, 0) << qPrintable(free.run.err);
    EXPECT_EQ(runningLinks(free.run).size(), LinkCount) << qPrintable(free.run.err);
    for (int link = 1; link <= LinkCount; ++link)
        EXPECT_TRUE(everRead(free.run, link)) << link << qPrintable(free.run.err);

    struct Case
    {
        const char *name;
        int threads;
        bool someRun;
    };
    // The host alone takes some ten threads before its links.
    for (const Case &row : {Case{"some", 20, true}, Case{"none", 4, false}}) {
        SCOPED_TRACE(row.name);
        // The last link is the one a short start leaves out.
        const LimitedRun limited =
            runLimited(project, {QStringLiteral("--nproc=%1:%1").arg(row.threads)}, user.command(),
                       {"--write", ManyLinksProject::tagName(LinkCount) + "=5"});
        const HostRun &run = limited.run;
        ASSERT_FALSE(limited.crashed) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
        const QList<int> refused = refusedLinks(run, QStringLiteral("the system allows no more threads"));
        const QList<int> running = runningLinks(run);
        EXPECT_FALSE(refused.isEmpty()) << qPrintable(run.err);
        EXPECT_EQ(refused.size() + running.size(), LinkCount) << qPrintable(run.err);
        for (int link : refused) {
            EXPECT_FALSE(running.contains(link)) << link;
            EXPECT_FALSE(everRead(run, link)) << link;
        }
        if (row.someRun) {
            // Its write is not blamed on a device that was never asked.
            EXPECT_TRUE(run.err.contains(QStringLiteral("the run ended before it wrote tag_20 = 5: link 20 is not "
                                                        "running (the system allows no more threads)")))
                << qPrintable(run.err);
            EXPECT_FALSE(running.isEmpty()) << qPrintable(run.err);
            for (int link : running)
                EXPECT_TRUE(everRead(run, link)) << link << qPrintable(run.err);
        } else {
            EXPECT_TRUE(running.isEmpty()) << qPrintable(run.err);
            EXPECT_TRUE(run.err.contains("no link can run")) << qPrintable(run.err);
        }
    }
}

// The records outweigh a link: a thread limit that leaves the services
// their threads and some links theirs keeps the data logs and the alarm
// history, while the links left without a thread are told, not listed as
// running, and the run does not end as a success. The links take every
// thread left, so the moves into the ring file and the backups run on the
// data logger's own worker, started before them.
TEST(PanelHostExhaustion, AShortThreadLimitLeavesOutLinksAndKeepsTheRecords)
{
    TcpTestSlave slave({"--set", "HR:0=100"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ManyLinksProject project(slave.listeningPort(), ManyLinksProject::KeepsRecords);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    const UserOfItsOwn user(project.path());
    const StoredRecords before = storedRecords(project.path(), user.command());
    ASSERT_EQ(before.dataLog, 0);
    ASSERT_GE(before.alarmHistory, 0);
    ASSERT_EQ(before.fastInRingFile, 0);
    ASSERT_TRUE(project.fastBackups().isEmpty());

    // The host's services take some six threads, the links one each.
    const LimitedRun limited = runLimited(project, {"--nproc=16:16"}, user.command());
    const HostRun &run = limited.run;
    ASSERT_FALSE(limited.crashed) << qPrintable(run.err);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("cannot keep its records")) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains("move failed") || run.err.contains("backup failed")) << qPrintable(run.err);
    const QList<int> refused = refusedLinks(run, QStringLiteral("the system allows no more threads"));
    const QList<int> running = runningLinks(run);
    EXPECT_FALSE(refused.isEmpty()) << qPrintable(run.err);
    EXPECT_TRUE(running.contains(1)) << qPrintable(run.err);
    EXPECT_EQ(refused.size() + running.size(), LinkCount) << qPrintable(run.err);
    for (int link : refused)
        EXPECT_FALSE(running.contains(link) || everRead(run, link)) << link;

    // Each whole second of the run is recorded; the alarm came on.
    const StoredRecords after = storedRecords(project.path(), user.command());
    EXPECT_GE(after.dataLog, 3) << qPrintable(run.err);
    EXPECT_GT(after.alarmHistory, before.alarmHistory) << qPrintable(run.err);
    EXPECT_GT(after.fastInRingFile, 0) << qPrintable(run.err);
    EXPECT_FALSE(project.fastBackups().isEmpty()) << qPrintable(run.err);
}

// Address space short from the start, at each limit of a band in which the
// host's start and its first seconds run out of it (twenty links need
// some 120 MB): wherever an allocation, a stack or a library finds no room,
// the run ends told and by itself, never by an abort or another signal,
// and some limits meet a refused allocation, which is told as such.
TEST(PanelHostExhaustion, AddressSpaceShortFromTheStartIsToldWithoutAnAbort)
{
    TcpTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const ManyLinksProject project(slave.listeningPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    constexpr qint64 Mib = 1024 * 1024;
    // The causes a short start names: memory, a stack, a library or the
    // project's database that could not be had (below some 100 MB the
    // program's own libraries do not load).
    const QRegularExpression cause("the panel ran out of memory|did not start: |cannot start the |cannot open the "
                                   "project|error while loading shared libraries");
    int toldOutOfMemory = 0;
    for (int mib = 96; mib <= 126; mib += 2) {
        SCOPED_TRACE(mib);
        const LimitedRun limited = runThrough({QStringLiteral("--as=%1").arg(mib * Mib)}, {},
                                              {"--project", project.path(), "--duration", "1"});
        const HostRun &run = limited.run;
        ASSERT_FALSE(limited.crashed) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("terminate called") || run.err.contains("bad_alloc")) << qPrintable(run.err);
        if (run.exitCode != 0)
            EXPECT_TRUE(run.err.contains(cause)) << qPrintable(run.err);
        if (run.err.contains("the panel ran out of memory"))
            ++toldOutOfMemory;
    }
    EXPECT_GT(toldOutOfMemory, 0);
}

namespace {

// The links of a row on their lines: Modbus TCP to a slave that answers,
// serial ports and a UDP port that nothing answers on.
struct DescriptorRow
{
    const char *name;
    Line line;
    int count;
    // A limit at which some links start and others do not.
    int shortLimit;
    // A limit above what the links and the host use.
    int ampleLimit;
};

// TCP links open their socket and their poll thread's wake-up as they
// start; serial and datagram links only the wake-up, their line being open
// from the set-up on.
const DescriptorRow DescriptorRows[] = {
    {"Modbus TCP", Line::Tcp, LinkCount, 64, 100},
    {"Modbus RTU", Line::Serial, 12, 64, 80},
    {"datagram", Line::Datagram, LinkCount, 80, 105},
};

// What a row's links need while the object lives: their peer or their
// ports, and the project on them.
class LinesOfRow
{
public:
    explicit LinesOfRow(const DescriptorRow &row)
        : m_ports(row.line == Line::Serial ? row.count : 0)
        , m_serial(row.line == Line::Serial)
        , m_answers(row.line == Line::Tcp)
    {
        quint16 port = 0;
        if (row.line == Line::Tcp) {
            m_slave = std::make_unique<TcpTestSlave>();
            if (!m_slave->start())
                m_error = m_slave->lastError();
            port = m_slave->listeningPort();
        } else if (row.line == Line::Datagram) {
            port = m_quietPort.port();
            m_error = m_quietPort.error();
        }
        if (m_error.isEmpty())
            m_error = m_ports.error();
        m_project = std::make_unique<ManyLinksProject>(port, ManyLinksProject::NoRecords, row.line, row.count);
        if (m_error.isEmpty())
            m_error = m_project->error();
    }

    QString error() const { return m_error; }
    const ManyLinksProject &project() const { return *m_project; }
    // Whether a device answers the links, so that a running link reads.
    bool answers() const { return m_answers; }
    LimitedRun run(int descriptors) const
    {
        std::optional<HostRootFolder> root;
        if (m_serial)
            root.emplace(m_ports.root());
        return runLimited(*m_project, {QStringLiteral("--nofile=%1:%1").arg(descriptors)});
    }

private:
    QuietSerialPorts m_ports;
    const bool m_serial;
    const bool m_answers;
    HeldPort m_quietPort{HeldPort::Udp};
    std::unique_ptr<TcpTestSlave> m_slave;
    std::unique_ptr<ManyLinksProject> m_project;
    QString m_error;
};

} // namespace

// Descriptors short from the start: no abort from a library; what cannot
// start is told, the shortage too, and the exit code says the run was short.
TEST(PanelHostExhaustion, DescriptorLimitOf64AtStartIsToldWithoutAnAbort)
{
    for (const DescriptorRow &row : DescriptorRows) {
        SCOPED_TRACE(row.name);
        const LinesOfRow lines(row);
        ASSERT_TRUE(lines.error().isEmpty()) << qPrintable(lines.error());

        const LimitedRun limited = lines.run(row.shortLimit);
        const HostRun &run = limited.run;
        ASSERT_FALSE(limited.crashed) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.err);
        const QRegularExpressionMatch told =
            QRegularExpression(QStringLiteral("the project needs about \\d+ file descriptors, this process may open "
                                              "%1: (\\d+) of %2 links start")
                                   .arg(row.shortLimit)
                                   .arg(row.count))
                .match(run.err);
        ASSERT_TRUE(told.hasMatch()) << qPrintable(run.err);
        const QList<int> refused = refusedLinks(run, QStringLiteral("no file descriptor is left for it"));
        const QList<int> running = runningLinks(run);
        EXPECT_FALSE(refused.isEmpty()) << qPrintable(run.err);
        EXPECT_FALSE(running.isEmpty()) << qPrintable(run.err);
        EXPECT_LE(running.size(), told.captured(1).toInt()) << qPrintable(run.err);
        EXPECT_EQ(refused.size() + running.size(), row.count) << qPrintable(run.err);
        for (int link : refused)
            EXPECT_FALSE(running.contains(link) || everRead(run, link)) << link;
        // What runs has what it needs, and reads.
        EXPECT_FALSE(run.err.contains("Too many open files")) << qPrintable(run.err);
        for (int link : running)
            EXPECT_TRUE(!lines.answers() || everRead(run, link)) << link << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("Protocol not available")) << qPrintable(run.err);
    }
}

// The links' descriptors counted as the links take them: a limit above
// what the links and the host use (some 80 for twenty TCP links) starts
// every link, whole.
TEST(PanelHostExhaustion, ADescriptorLimitAboveWhatTheLinksUseStartsThemAll)
{
    for (const DescriptorRow &row : DescriptorRows) {
        SCOPED_TRACE(row.name);
        const LinesOfRow lines(row);
        ASSERT_TRUE(lines.error().isEmpty()) << qPrintable(lines.error());

        const LimitedRun limited = lines.run(row.ampleLimit);
        const HostRun &run = limited.run;
        ASSERT_FALSE(limited.crashed) << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("file descriptors")) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains("Too many open files")) << qPrintable(run.err);
        EXPECT_EQ(runningLinks(run).size(), row.count) << qPrintable(run.err);
        for (int link = 1; lines.answers() && link <= row.count; ++link)
            EXPECT_TRUE(everRead(run, link)) << link << qPrintable(run.err);
    }
}

namespace {

// Mounts a small file system of its own (a tmpfs of 256 inodes) on the
// first argument in a user and mount namespace of the host's own, copies
// the second argument's contents onto it when there is one, takes every
// inode left when FILL is set, and runs the rest.
const char FullStorageScript[] = R"(mount -t tmpfs -o size=16m,nr_inodes=256 hmi-storage "$1" || exit 97
if [ -n "$2" ]; then cp -a "$2"/. "$1"/ || exit 98; fi
if [ -n "$FILL" ]; then i=0; while (: > "$1/.taken$i") 2>/dev/null; do i=$((i+1)); done; fi
shift 2
exec "$@"
)";

struct StorageRun
{
    HostRun run;
    bool mounted = false;
};

StorageRun runOnOwnStorage(const QString &mountPoint, const QString &copied, bool fill, const QString &rootFolder,
                           const QStringList &hostArguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HMI_ROOT_DIR", rootFolder);
    if (fill)
        environment.insert("FILL", "1");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start("unshare", QStringList{"-Urm", "sh", "-c", FullStorageScript, "sh", mountPoint, copied, hostProgram()}
                                 + hostArguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    StorageRun done;
    done.run = collect(process);
    done.mounted = done.run.exitCode != 97 && done.run.exitCode != 98;
    return done;
}

} // namespace

// The panel's storage out of inodes while blocks are free: no file can be
// made, so its free-space tag reads 0 and the operator is told why; beside
// it, the same storage with inodes left reads its free megabytes.
TEST(PanelHostExhaustion, AStorageWithoutInodesReadsNoFreeSpaceAndIsToldFull)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString root = project.app().mkpath("root");
    const QStringList arguments{"--project", project.path(), "--watch", "S>Flash_free_size", "--duration", "3"};

    const StorageRun spare = runOnOwnStorage(root, QString(), false, root, arguments);
    if (!spare.mounted)
        GTEST_SKIP() << "no mount in a namespace of its own here: " << qPrintable(spare.run.err);
    EXPECT_GT(spare.run.lastValue("S>Flash_free_size").toInt(), 0) << qPrintable(spare.run.err);

    const StorageRun full = runOnOwnStorage(root, QString(), true, root, arguments);
    ASSERT_TRUE(full.mounted) << qPrintable(full.run.err);
    EXPECT_EQ(full.run.lastValue("S>Flash_free_size"), "0") << qPrintable(full.run.err);
    EXPECT_TRUE(full.run.err.contains("The panel's storage is full: no inodes left, no file can be made on it"))
        << qPrintable(full.run.err);
}

// The application folder out of inodes: what cannot be stored is told with
// what ran out, never as a missing file.
TEST(PanelHostExhaustion, AnApplicationFolderWithoutInodesNamesWhatRanOut)
{
    SampleProject project(SampleProject::NoDevice);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    TempAppDir storage;
    const QString root = project.app().mkpath("root");
    const QStringList arguments{"--project", storage.path(), "--watch", "im_w0", "--duration", "2"};

    const StorageRun full = runOnOwnStorage(storage.path(), project.path(), true, root, arguments);
    if (!full.mounted)
        GTEST_SKIP() << "no mount in a namespace of its own here: " << qPrintable(full.run.err);
    EXPECT_TRUE(full.run.err.contains(
        QStringLiteral("The internal memory file %1 cannot be stored: cannot make the folder %2: no inodes left on the "
                       "storage")
            .arg(QDir(storage.path()).filePath("reserve/InternalMemory/file_mapping_memory"),
                 QDir(storage.path()).filePath("reserve/InternalMemory"))))
        << qPrintable(full.run.err);
    EXPECT_TRUE(full.run.err.contains("full: no inodes left")) << qPrintable(full.run.err);
    EXPECT_FALSE(full.run.err.contains("No such file or directory")) << qPrintable(full.run.err);
}
