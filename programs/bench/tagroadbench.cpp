#include "tagroadbench.h"

#include "benchlinks.h"
#include "benchslave.h"
#include "benchtable.h"
#include "callgrindcounter.h"
#include "costverdict.h"
#include "loggedrecords.h"
#include "peerprocess.h"
#include "processclock.h"
#include "reconnectpacing.h"
#include "refusedattempts.h"
#include "screenpaintcost.h"
#include "startupproject.h"
#include "updatequeue.h"
#include "watchinghost.h"
#include "waituntil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include <sys/select.h>
#include <memory>

namespace {

constexpr int CycleBlocks = 8;
constexpr int CostTags = 10000;
constexpr int ManyLinks = 100;
constexpr int ManyLinksTags = 200;
constexpr int StartUpLinks = 20;
// The ramp changes the registers faster than any poll cycle reads them.
constexpr int RampPeriodMs = 5;

QString number(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

QString microseconds(double seconds)
{
    return number(seconds * 1e6, 2) + QStringLiteral(" us");
}

QString milliseconds(double seconds)
{
    return number(seconds * 1e3, 2) + QStringLiteral(" ms");
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList portRange(int first, int count)
{
    return {QStringLiteral("--ports"), QStringLiteral("%1-%2").arg(first).arg(first + count - 1)};
}

// Many consecutive ports on one slave: the pinned ones, or else a random
// range, another one tried when a taken port makes the slave fail.
std::unique_ptr<Slave> startSlaveOnPortRange(int count, const QStringList &pinnedPorts, QString *error)
{
    if (!pinnedPorts.isEmpty()) {
        auto slave = std::make_unique<Slave>(pinnedPorts);
        return slave->start(error) ? std::move(slave) : nullptr;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto slave = std::make_unique<Slave>(portRange(20000 + int(QRandomGenerator::global()->bounded(30000)), count));
        if (slave->start(error))
            return slave;
    }
    return nullptr;
}


// The paced raw loop as a figure's reference names it.
QString pacedRawLoop(int registers)
{
    return QStringLiteral("raw libmodbus loop, %1 HR a round in requests of at most %2, %3 ms pause after each")
        .arg(registers)
        .arg(RawModbusLoop::MostRegistersPerRequest)
        .arg(TagRoadBench::PauseMs);
}

// Warm-up, then the measured loop.
RawModbusLoop::Figures rawRoundTrip(quint16 port, int windowMs)
{
    const RawModbusLoop loop(port, BenchLinks::BlockRegisters);
    loop.run(std::min(200, windowMs / 4));
    return loop.run(windowMs);
}

// A master connected before the links come up: libmodbus waits with
// select(), which cannot take the high descriptors a process with many
// links hands out later.
class RegisterWriter
{
public:
    explicit RegisterWriter(quint16 port)
        : m_master(modbus_new_tcp("127.0.0.1", port))
    {
        m_connected = m_master && modbus_set_slave(m_master, 1) == 0 && modbus_connect(m_master) == 0;
    }
    ~RegisterWriter()
    {
        if (m_master) {
            modbus_close(m_master);
            modbus_free(m_master);
        }
    }
    RegisterWriter(const RegisterWriter &) = delete;
    RegisterWriter &operator=(const RegisterWriter &) = delete;

    // Sets register `address` (HR<address + 1>) to `value`.
    bool write(int address, quint16 value)
    {
        return m_connected && modbus_write_register(m_master, address, value) == 1;
    }

    // Sets registers 0..count-1 to `value`.
    bool writeAll(int count, quint16 value)
    {
        const QVector<quint16> values(count, value);
        bool ok = m_connected;
        for (int first = 0; ok && first < count; first += MaxWrite) {
            const int n = std::min(MaxWrite, count - first);
            ok = modbus_write_registers(m_master, first, n, values.constData() + first) == n;
        }
        return ok;
    }

private:
    static constexpr int MaxWrite = 123;
    modbus_t *m_master;
    bool m_connected = false;
};

// A project whose start screen shows `displays` numeric displays.
StartUpProject::Extras screenOf(int displays)
{
    StartUpProject::Extras extras;
    extras.displays = displays;
    return extras;
}

int openFileDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The mean length of a plain nanosleep of `ms` on this machine.
double sleepSeconds(int ms, int count)
{
    const timespec pause{0, long(ms) * 1000000L};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        nanosleep(&pause, nullptr);
    return double(clock.nsecsElapsed()) * 1e-9 / count;
}

// Links deliver at the wrap of their round robin, all values of the round
// in one go; this waits, in an event loop, until the next such delivery is
// done.
bool waitForNextDelivery(BenchLinks &links, int timeoutMs)
{
    return links.deliveries().waitForNextDelivery(timeoutMs);
}

// One round of a link's values handed to an update queue that nobody
// empties meanwhile, against a hash taking the same keys.
struct QueueFigures
{
    double queueSeconds = 0;
    double hashSeconds = 0;
};

QueueFigures updateQueueRound(int keys)
{
    QStringList keyList;
    for (int number = 1; number <= keys; ++number)
        keyList.append(QStringLiteral("HR%1_2_1").arg(number));
    const QByteArray value("\x01\x00", 2);
    QueueFigures figures;
    QElapsedTimer clock;
    UpdateQueue queue(nullptr);
    clock.start();
    for (const QString &key : qAsConst(keyList))
        queue.push(key, value, CommunicatorCommand::WordType);
    figures.queueSeconds = double(clock.nsecsElapsed()) * 1e-9;
    QHash<QString, QByteArray> hash;
    clock.restart();
    for (const QString &key : qAsConst(keyList))
        hash.insert(key, value);
    figures.hashSeconds = double(clock.nsecsElapsed()) * 1e-9;
    return figures;
}

// The many links' reference: one plain libmodbus loop per port, each in a
// thread of its own with the links' pause, all at once.
struct PacedThreadsFigures
{
    int reads = 0;
    qint64 registers = 0;
    double cpuSeconds = 0;
    double seconds = 0;
};

PacedThreadsFigures pacedRawThreads(const QList<quint16> &ports, int registers, int windowMs)
{
    PacedThreadsFigures figures;
    std::atomic<int> reads{0};
    std::atomic<qint64> registersRead{0};
    std::vector<std::thread> threads;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (quint16 port : ports)
        threads.emplace_back([&reads, &registersRead, port, registers, windowMs] {
            const RawModbusLoop::Figures loop = RawModbusLoop(port, registers).run(windowMs, TagRoadBench::PauseMs);
            reads += loop.reads;
            registersRead += loop.registers;
        });
    for (std::thread &thread : threads)
        thread.join();
    figures.seconds = double(clock.nsecsElapsed()) * 1e-9;
    figures.cpuSeconds = processCpuSeconds() - cpuBefore;
    figures.reads = reads;
    figures.registers = registersRead;
    return figures;
}

bool waitForFirstValues(BenchLinks &links, int timeoutMs)
{
    return waitUntil([&] { return links.deliveries().updates() >= quint64(links.tagCount()); }, timeoutMs);
}

// The Node modbus-serial poller, one process for all the links, reading
// `registers` of each port in blocks at the bench's pause, for `windowMs`
// after every link's first round.
struct NodePollerFigures
{
    double cpuSecondsPerUpdate = 0;
    double readRate = 0;
    QString missing;   // why there are no figures
};

NodePollerFigures runNodePoller(const QList<quint16> &ports, int registers, int windowMs)
{
    NodePollerFigures figures;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString modules = QStringLiteral(HMI_BENCH_NODE_PEER_DIR) + QStringLiteral("/node_modules");
    if (node.isEmpty()) {
        figures.missing = QStringLiteral("node not installed");
        return figures;
    }
    if (!QFileInfo::exists(modules + QStringLiteral("/modbus-serial"))) {
        figures.missing = QStringLiteral("run scripts/bench-peer-setup first");
        return figures;
    }
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), modules);
    peer.setProcessEnvironment(environment);
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList portList;
    for (quint16 port : ports)
        portList << QString::number(port);
    peer.start(node, {QStringLiteral(HMI_BENCH_NODE_POLLER), portList.join(QLatin1Char(',')), QString::number(registers),
                      QString::number(TagRoadBench::PauseMs), QString::number(windowMs)});
    if (!peer.waitForFinished(windowMs + 60000)) {
        peer.kill();
        peer.waitForFinished();
        figures.missing = QStringLiteral("the peer did not end");
        return figures;
    }
    const QRegularExpression line(QStringLiteral("^reads (\\d+) updates (\\d+) cpu_us (\\d+) seconds ([\\d.]+)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(peer.readAllStandardOutput()));
    if (peer.exitCode() != 0 || !match.hasMatch() || match.captured(2).toULongLong() == 0) {
        figures.missing = QStringLiteral("the peer failed: ") + QString::fromLocal8Bit(peer.readAllStandardError()).trimmed();
        return figures;
    }
    figures.cpuSecondsPerUpdate = match.captured(3).toDouble() * 1e-6 / match.captured(2).toDouble();
    figures.readRate = match.captured(1).toDouble() / match.captured(4).toDouble();
    return figures;
}

// "met" or "MISSED" after a ratio and its target.
QString verdict(const QString &ratio, const QString &target, bool met)
{
    return QStringLiteral("%1 (target %2) %3").arg(ratio, target, met ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

// The many links' CPU share against both its targets: the one a poll
// thread per link can meet and the one only a single thread for all links
// could (the README gives the measured reason).
QString coreShareVerdicts(double percent)
{
    const QString share = number(percent) + QStringLiteral("% of a core");
    return verdict(share, QStringLiteral("<= 60%"), percent > 0 && percent <= 60) + QStringLiteral("; ")
           + verdict(share, QStringLiteral("<= 20%, one thread for all links"), percent > 0 && percent <= 20);
}

} // namespace

TagRoadBench::TagRoadBench(const Settings &settings, BenchTable *table)
    : m_settings(settings)
    , m_table(table)
    , m_nextPinnedPort(settings.firstPort)
{
}

// Unpinned, the system picks free ports. Pinned, each slave takes the next
// ones after the last slave's: a port the last slave closed may still be
// held by the kernel for a while.
QStringList TagRoadBench::listenPorts(int count)
{
    const quint16 first = takePinnedPorts(count);
    if (first != 0)
        return portRange(first, count);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QStringLiteral("--tcp") << QStringLiteral("0");
    return arguments;
}

quint16 TagRoadBench::takePinnedPorts(int count)
{
    if (m_settings.firstPort == 0)
        return 0;
    const int first = m_nextPinnedPort;
    m_nextPinnedPort += count;
    return quint16(first);
}


void TagRoadBench::measureCycleEfficiency()
{
    const QString item = QStringLiteral("1 cycle efficiency");
    QString error;
    Slave slave(listenPorts(1));
    if (!slave.start(&error))
        return m_table->addMissing(item, QStringLiteral("reads/s"), error);
    const quint16 port = slave.ports().constFirst();
    const RawModbusLoop::Figures raw = rawRoundTrip(port, m_settings.windowMs);
    if (raw.reads == 0)
        return m_table->addMissing(item, QStringLiteral("reads/s"), QStringLiteral("raw libmodbus loop failed"));

    BenchLinks links({port}, CycleBlocks * BenchLinks::BlockRegisters, PauseMs);
    if (!links.start(&error) || !waitForFirstValues(links, 30000))
        return m_table->addMissing(item, QStringLiteral("reads/s"),
                                   error.isEmpty() ? QStringLiteral("no first values") : error);
    const quint64 readsBefore = links.reads();
    QElapsedTimer clock;
    clock.start();
    runEventLoopFor(m_settings.windowMs);
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    const double rate = double(links.reads() - readsBefore) / seconds;
    const double ideal = 1.0 / (PauseMs * 1e-3 + raw.secondsPerRead);

    m_table->add({item, QStringLiteral("reads/s, 1 TCP link, pause %1 ms, pool of %2 blocks of %3 HR")
                            .arg(PauseMs).arg(CycleBlocks).arg(BenchLinks::BlockRegisters),
                  number(rate), QStringLiteral("ideal 1/(pause + raw RTT %1) = %2/s")
                                    .arg(milliseconds(raw.secondsPerRead), number(ideal)),
                  verdict(number(rate / ideal, 3), QStringLiteral(">= 0.98"), rate / ideal >= 0.98)});
    // The same pace without the runtime: plain libmodbus reads, each
    // followed by the same pause (the OS's own wake-up costs included).
    const RawModbusLoop::Figures paced = RawModbusLoop(port, BenchLinks::BlockRegisters).run(m_settings.windowMs, PauseMs);
    const double pacedRate = 1.0 / paced.secondsPerRead;
    m_table->add({item, QStringLiteral("the same reads/s"), number(rate),
                  QStringLiteral("raw libmodbus loop with the same %1 ms nanosleep: %2/s").arg(PauseMs).arg(number(pacedRate)),
                  number(rate / pacedRate, 3)});
    const double plainSleep = sleepSeconds(PauseMs, m_settings.smoke ? 5 : 100);
    m_table->add({item, QStringLiteral("time per cycle beyond pause + raw RTT"),
                  milliseconds(1.0 / rate - 1.0 / ideal),
                  QStringLiteral("a plain nanosleep(%1 ms) overshoots by %2").arg(PauseMs).arg(milliseconds(plainSleep - PauseMs * 1e-3)),
                  QStringLiteral("-")});
}

// One run of the cost figures: the raw loop, then the links, then the
// peer, one after the other against the same ramping slave.
struct TagRoadBench::CostRun
{
    double rawSecondsPerRead = 0;
    double rawPerRegister = 0;
    double ourPerUpdate = 0;
    double readRate = 0;
    double deliveredRate = 0;
    double cpuShare = 0;
    int blocks = 0;
    // Zero when the peer could not run; then peerMissing says why.
    double peerPerUpdate = 0;
    double peerReadRate = 0;
    QString peerMissing;
};

bool TagRoadBench::runCost(CostRun *run, QString *error)
{
    Slave slave(listenPorts(1) << QStringLiteral("--ramp") << QStringLiteral("HR:0:%1").arg(CostTags)
                                << QStringLiteral("--period") << QString::number(RampPeriodMs));
    if (!slave.start(error))
        return false;
    const quint16 port = slave.ports().constFirst();
    const RawModbusLoop::Figures raw = rawRoundTrip(port, m_settings.windowMs);
    if (raw.reads == 0) {
        *error = QStringLiteral("raw libmodbus loop failed");
        return false;
    }
    run->rawSecondsPerRead = raw.secondsPerRead;
    run->rawPerRegister = raw.cpuSecondsPerRead / BenchLinks::BlockRegisters;

    auto links = std::make_unique<BenchLinks>(QList<quint16>{port}, CostTags, PauseMs);
    if (!links->start(error) || !waitForFirstValues(*links, 30000)) {
        if (error->isEmpty())
            *error = QStringLiteral("no first values");
        return false;
    }
    // Whole rounds: from just after one delivery to just after the last.
    const int rounds = m_settings.smoke ? 1 : 3;
    const int roundTimeoutMs = 30000;
    if (!waitForNextDelivery(*links, roundTimeoutMs)) {
        *error = QStringLiteral("no delivery");
        return false;
    }
    const quint64 updatesBefore = links->deliveries().updates();
    const quint64 readsBefore = links->reads();
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        if (!waitForNextDelivery(*links, roundTimeoutMs)) {
            *error = QStringLiteral("no delivery");
            return false;
        }
    }
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    const double cpu = processCpuSeconds() - cpuBefore;
    const quint64 updates = links->deliveries().updates() - updatesBefore;
    run->ourPerUpdate = cpu / double(updates);
    run->readRate = double(links->reads() - readsBefore) / seconds;
    run->deliveredRate = double(updates) / seconds;
    run->cpuShare = cpu / seconds;
    run->blocks = links->blocksPerLink();

    // The peer polls the same slave alone, as the links did.
    links.reset();
    runNodePeer(port, run);
    return true;
}

namespace {

// The middle value; for an even count the mean of the two middle ones.
template<typename Value>
double median(const QVector<TagRoadBench::CostRun> &runs, Value value)
{
    std::vector<double> values;
    for (const TagRoadBench::CostRun &run : runs)
        values.push_back(value(run));
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

void TagRoadBench::measureCostPerUpdate()
{
    const QString item = QStringLiteral("2 cost per update");
    // The machine's noise moves single runs a good deal: each figure is
    // the median of several whole runs, each with its own references.
    const int runCount = m_settings.smoke ? 1 : 3;
    QVector<CostRun> runs;
    QVector<CostRun> peerRuns;
    QString peerMissing;
    for (int index = 0; index < runCount; ++index) {
        CostRun run;
        QString error;
        if (!runCost(&run, &error))
            return m_table->addMissing(item, QStringLiteral("CPU per update"), error);
        runs.append(run);
        if (run.peerMissing.isEmpty())
            peerRuns.append(run);
        else
            peerMissing = run.peerMissing;
    }
    const double rawPerRegister = median(runs, [](const CostRun &run) { return run.rawPerRegister; });
    const double rawSecondsPerRead = median(runs, [](const CostRun &run) { return run.rawSecondsPerRead; });
    const double perUpdate = median(runs, [](const CostRun &run) { return run.ourPerUpdate; });
    const double ratio = median(runs, [](const CostRun &run) { return run.ourPerUpdate / run.rawPerRegister; });
    const double readRate = median(runs, [](const CostRun &run) { return run.readRate; });
    const double idealReads = 1.0 / (PauseMs * 1e-3 + rawSecondsPerRead);
    const int blocks = runs.constFirst().blocks;
    const QString runsText = runCount > 1 ? QStringLiteral(" (median of %1 runs)").arg(runCount) : QString();

    m_table->add({item, QStringLiteral("CPU per delivered value, %1 tags all changing%2").arg(CostTags).arg(runsText),
                  microseconds(perUpdate),
                  QStringLiteral("raw libmodbus CPU per register read: %1").arg(microseconds(rawPerRegister)),
                  verdict(number(ratio, 2), QStringLiteral("<= 3"), ratio > 0 && ratio <= 3)});
    m_table->add({item, QStringLiteral("reads/s of the link while it carries them"), number(readRate),
                  QStringLiteral("ideal 1/(pause + raw RTT) = %1/s").arg(number(idealReads)),
                  number(readRate / idealReads, 3)});
    // Every read brings a block whose values all changed.
    const double idealRate = double(CostTags) / blocks / (PauseMs * 1e-3 + rawSecondsPerRead);
    const double rate = median(runs, [](const CostRun &run) { return run.deliveredRate; });
    const double cpuShare = median(runs, [](const CostRun &run) { return run.cpuShare; });
    m_table->add({item, QStringLiteral("values delivered/s, CPU use"),
                  QStringLiteral("%1/s, %2% of a core").arg(number(rate, 0), number(100 * cpuShare)),
                  QStringLiteral("ideal: %1 values per block x 1/(pause + raw RTT) = %2/s")
                      .arg(CostTags / blocks).arg(number(idealRate, 0)),
                  number(rate / idealRate, 3)});
    addNodePeerRows(peerRuns, peerMissing, perUpdate, readRate / idealReads, idealReads);

    const QueueFigures queue = updateQueueRound(CostTags);
    m_table->add({item, QStringLiteral("UpdateQueue::push of one round of %1 changed tags").arg(CostTags),
                  milliseconds(queue.queueSeconds),
                  QStringLiteral("QHash insert of the same keys: %1").arg(milliseconds(queue.hashSeconds)),
                  number(queue.queueSeconds / queue.hashSeconds, 0)});

    if (!m_settings.useValgrind)
        return;
    QString reference;
    const QString instructions = instructionsPerUpdateUnderCallgrind(&reference);
    if (instructions.isEmpty())
        m_table->addMissing(item, QStringLiteral("instructions per delivered value"), reference);
    else
        m_table->add({item, QStringLiteral("instructions per delivered value (callgrind)"), instructions, reference,
                      verdict(instructions, QStringLiteral("<= 4000"), instructions.toDouble() > 0 && instructions.toDouble() <= 4000)});
}

void TagRoadBench::runNodePeer(quint16 port, CostRun *run)
{
    // A whole number of rounds, as for the links.
    const int roundMs = run->blocks * PauseMs;
    const int windowMs = std::max(roundMs, m_settings.windowMs / roundMs * roundMs);
    const NodePollerFigures peer = runNodePoller({port}, CostTags, windowMs);
    run->peerMissing = peer.missing;
    run->peerPerUpdate = peer.cpuSecondsPerUpdate;
    run->peerReadRate = peer.readRate;
}

void TagRoadBench::addNodePeerRows(const QVector<CostRun> &runs, const QString &missing, double ourCpuPerUpdate,
                                   double ourReadShare, double idealReads)
{
    const QString item = QStringLiteral("2 cost per update");
    const QString figure = QStringLiteral("peer: Node modbus-serial poller, CPU per delivered value");
    if (runs.isEmpty())
        return m_table->addMissing(item, figure, missing);
    const double perUpdate = median(runs, [](const CostRun &run) { return run.peerPerUpdate; });
    // Each run's peer against the links of the same run.
    const double ratio = median(runs, [](const CostRun &run) { return run.peerPerUpdate / run.ourPerUpdate; });
    m_table->add({item, figure, microseconds(perUpdate), QStringLiteral("ours: %1").arg(microseconds(ourCpuPerUpdate)),
                  verdict(number(ratio, 1) + QStringLiteral(" x ours"), QStringLiteral(">= 5"), ratio >= 5)});
    const double rate = median(runs, [](const CostRun &run) { return run.peerReadRate; });
    m_table->add({item, QStringLiteral("peer: reads/s, same blocks and pause"), number(rate),
                  QStringLiteral("share of ideal %1/s: peer %2, ours %3").arg(number(idealReads), number(rate / idealReads, 3),
                                                                          number(ourReadShare, 3)),
                  ourReadShare >= rate / idealReads ? QStringLiteral("ours as close or closer")
                                                    : QStringLiteral("peer closer")});
}

QString TagRoadBench::instructionsPerUpdateUnderCallgrind(QString *reference)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        *reference = QStringLiteral("valgrind not installed");
        return QString();
    }
    QTemporaryDir dir;
    const QString outFile = dir.filePath(QStringLiteral("callgrind.out"));
    QStringList arguments{QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                          QStringLiteral("--callgrind-out-file=") + outFile,
                          m_settings.selfPath, QStringLiteral("--callgrind-child"), outFile};
    // Pinned, the child's slave takes the next port of this run.
    if (const quint16 port = takePinnedPorts(1))
        arguments << QStringLiteral("--first-port") << QString::number(port);
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(valgrind, arguments);
    if (!child.waitForFinished(10 * 60 * 1000)) {
        child.kill();
        child.waitForFinished();
        *reference = QStringLiteral("callgrind run did not end");
        return QString();
    }
    const QRegularExpression line(QStringLiteral("^instructions (\\d+) updates (\\d+)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(child.readAllStandardOutput()));
    if (!match.hasMatch() || match.captured(2).toULongLong() == 0) {
        *reference = QStringLiteral("callgrind run gave no count");
        return QString();
    }
    const double instructions = match.captured(1).toDouble();
    const double updates = match.captured(2).toDouble();
    *reference = QStringLiteral("whole process, %1 values in the window").arg(match.captured(2));
    return number(instructions / updates, 0);
}

int TagRoadBench::countInstructionsPerUpdate(const QString &callgrindOutFile, int rounds)
{
    QString error;
    Slave slave(listenPorts(1) << QStringLiteral("--ramp") << QStringLiteral("HR:0:%1").arg(CostTags)
                                << QStringLiteral("--period") << QString::number(RampPeriodMs));
    BenchLinks links(slave.start(&error) ? slave.ports() : QList<quint16>(), CostTags, PauseMs);
    if (!error.isEmpty() || !links.start(&error) || !waitForFirstValues(links, 120000)) {
        QTextStream(stderr) << "no first values: " << error << '\n';
        return 1;
    }
    CallgrindCounter counter(callgrindOutFile);
    if (!waitForNextDelivery(links, 120000))
        return 1;
    const quint64 updatesBefore = links.deliveries().updates();
    counter.start();
    for (int round = 0; round < rounds; ++round) {
        if (!waitForNextDelivery(links, 120000))
            return 1;
    }
    const qint64 instructions = counter.stop();
    const quint64 updates = links.deliveries().updates() - updatesBefore;
    QTextStream(stdout) << "instructions " << instructions << " updates " << updates << '\n';
    return instructions < 0 ? 1 : 0;
}

int TagRoadBench::countInstructionsPerRead(const QString &callgrindOutFile, int linkCount, int windowMs)
{
    QString error;
    const std::unique_ptr<Slave> slave = startSlaveOnPortRange(linkCount, m_settings.firstPort ? listenPorts(linkCount) : QStringList(), &error);
    BenchLinks links(slave ? slave->ports() : QList<quint16>(), ManyLinksTags, PauseMs);
    if (!slave || !links.start(&error) || !waitForFirstValues(links, 120000)) {
        QTextStream(stderr) << "no first values: " << error << '\n';
        return 1;
    }
    CallgrindCounter counter(callgrindOutFile);
    const quint64 readsBefore = links.reads();
    counter.start();
    runEventLoopFor(windowMs);
    const qint64 instructions = counter.stop();
    const quint64 reads = links.reads() - readsBefore;
    QTextStream(stdout) << "instructions " << instructions << " reads " << reads << '\n';
    return instructions < 0 ? 1 : 0;
}

void TagRoadBench::measureManyLinks()
{
    const QString item = QStringLiteral("3 many links");
    const int linkCount = m_settings.smoke ? 10 : ManyLinks;
    const double pacedCoreShare = measureLinksInProcess(item, linkCount);

    // The same links through the host process, as a user runs it.
    HostCost host;
    if (measureHostCost(item, linkCount, ManyLinksTags, &host))
        m_table->add({item, QStringLiteral("hmi_panel_host CPU use, %1 TCP links x %2 HR all changing").arg(linkCount).arg(ManyLinksTags),
                      QStringLiteral("%1% of a core").arg(number(100 * host.coreShare)),
                      pacedCoreShare > 0 ? QStringLiteral("%1 raw libmodbus threads, same pause: %2% of a core")
                                               .arg(linkCount)
                                               .arg(number(100 * pacedCoreShare))
                                         : QStringLiteral("raw libmodbus threads not measured"),
                      coreShareVerdicts(100 * host.coreShare)});
    measureDeadLinks(item, linkCount);
}

double TagRoadBench::measureLinksInProcess(const QString &item, int linkCount)
{
    const auto missing = [&](const QString &why) {
        m_table->addMissing(item, QStringLiteral("refresh time"), why);
        return 0.0;
    };
    QString error;
    const std::unique_ptr<Slave> slave
        = startSlaveOnPortRange(linkCount, m_settings.firstPort ? listenPorts(linkCount) : QStringList(), &error);
    if (!slave)
        return missing(error);
    const QList<quint16> ports = slave->ports();
    const RawModbusLoop::Figures raw = rawRoundTrip(ports.constFirst(), std::min(1000, m_settings.windowMs));
    if (raw.reads == 0)
        return missing(QStringLiteral("raw libmodbus loop failed"));

    RegisterWriter writer(ports.constFirst());
    // Before the links: libmodbus's select() needs low descriptors.
    const PacedThreadsFigures paced = pacedRawThreads(ports, ManyLinksTags, m_settings.windowMs);
    if (paced.reads == 0)
        return missing(QStringLiteral("raw libmodbus threads failed"));
    const int descriptorsBefore = openFileDescriptors();
    BenchLinks links(ports, ManyLinksTags, PauseMs);
    if (!links.start(&error) || !waitForFirstValues(links, 30000))
        return missing(error.isEmpty() ? QStringLiteral("no first values") : error);

    // Steady state: CPU use and the reads of each link.
    const QList<int> readsBefore = links.readsPerLink();
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runEventLoopFor(m_settings.windowMs);
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    const double cpu = processCpuSeconds() - cpuBefore;
    const QList<int> readsAfter = links.readsPerLink();
    QList<double> rates;
    for (int i = 0; i < readsAfter.size(); ++i)
        rates.append((readsAfter.at(i) - readsBefore.at(i)) / seconds);
    std::sort(rates.begin(), rates.end());
    double sum = 0;
    for (double rate : qAsConst(rates))
        sum += rate;
    const double mean = sum / rates.size();

    // One change of every register the links read, then the time until
    // every probe has the new value; several rounds.
    const int rounds = m_settings.smoke ? 1 : 5;
    QList<double> refreshMs;
    for (int round = 0; round < rounds; ++round) {
        const quint16 value = quint16(1000 + round);
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        links.deliveries().awaitValue(bytes);
        QElapsedTimer sinceChange;
        sinceChange.start();
        if (!writer.writeAll(ManyLinksTags, value))
            return missing(QStringLiteral("write to the slave failed"));
        if (!waitUntil([&] { return links.deliveries().probesAtTarget() == links.tagCount(); }, 20000))
            return missing(QStringLiteral("%1 of %2 tags refreshed in 20 s")
                               .arg(links.deliveries().probesAtTarget())
                               .arg(links.tagCount()));
        refreshMs.append(double(sinceChange.nsecsElapsed()) * 1e-6);
        runEventLoopFor(37);   // off the beat of the cycle
    }
    std::sort(refreshMs.begin(), refreshMs.end());
    // A change just missed by a block's read is read one round later and
    // delivered at the wrap after that: two round robins at most.
    const double limitMs = 2 * links.blocksPerLink() * (PauseMs + raw.secondsPerRead * 1e3);
    const double idealRate = 1.0 / (PauseMs * 1e-3 + raw.secondsPerRead);

    const QString setup = QStringLiteral("%1 TCP links x %2 tags").arg(linkCount).arg(ManyLinksTags);
    m_table->add({item, QStringLiteral("every tag refreshed after a change (median / worst of %1), %2").arg(rounds).arg(setup),
                  QStringLiteral("%1 / %2 ms").arg(number(refreshMs.at(refreshMs.size() / 2)), number(refreshMs.last())),
                  QStringLiteral("design bound: 2 rounds of %1 blocks x (pause + raw RTT) = %2 ms")
                      .arg(links.blocksPerLink()).arg(number(limitMs)),
                  number(refreshMs.last() / limitMs, 2)});
    m_table->add({item, QStringLiteral("CPU use of the process, the links in it"),
                  QStringLiteral("%1% of a core, %2 reads/s, %3 x the threads")
                      .arg(number(100 * cpu / seconds), number(sum, 0),
                           number(cpu / seconds / (paced.cpuSeconds / paced.seconds), 2)),
                  QStringLiteral("%1 raw libmodbus threads, same pause: %2% of a core, %3 reads/s")
                      .arg(linkCount)
                      .arg(number(100 * paced.cpuSeconds / paced.seconds), number(paced.reads / paced.seconds, 0)),
                  coreShareVerdicts(100 * cpu / seconds)});
    m_table->add({item, QStringLiteral("CPU per device read"), microseconds(cpu / (sum * seconds)),
                  QStringLiteral("raw libmodbus threads, %1 HR a round in requests of at most %2: %3")
                      .arg(ManyLinksTags)
                      .arg(RawModbusLoop::MostRegistersPerRequest)
                      .arg(microseconds(paced.cpuSeconds / paced.reads)),
                  number(cpu / (sum * seconds) / (paced.cpuSeconds / paced.reads), 2)});
    const int descriptorsPerLink = (openFileDescriptors() - descriptorsBefore) / linkCount;
    m_table->add({item, QStringLiteral("file descriptors per link"), QString::number(descriptorsPerLink),
                  QStringLiteral("select() takes descriptors below %1").arg(FD_SETSIZE),
                  QStringLiteral("%1 links fit").arg(FD_SETSIZE / std::max(1, descriptorsPerLink))});
    const bool starved = rates.constFirst() < 0.5 * mean;
    m_table->add({item, QStringLiteral("reads/s per link (slowest / mean / fastest)"),
                  QStringLiteral("%1 / %2 / %3").arg(number(rates.constFirst()), number(mean), number(rates.constLast())),
                  QStringLiteral("ideal per link %1/s").arg(number(idealRate)),
                  QStringLiteral("%1 (%2)").arg(number(rates.constFirst() / idealRate, 3),
                                                starved ? QStringLiteral("a link starved") : QStringLiteral("none starved"))});
    return paced.cpuSeconds / paced.seconds;
}

qint64 TagRoadBench::startUpMs(const QList<quint16> &ports, int tagsPerLink, QString *error)
{
    const StartUpProject project(ports, tagsPerLink);
    if (!project.isValid()) {
        *error = project.error();
        return -1;
    }
    WatchingHost host(project.path(), {StartUpProject::firstTagName()});
    if (!host.start(error))
        return -1;
    return host.waitForEveryTag(30000, error);
}

void TagRoadBench::measureStartUp()
{
    const QString item = QStringLiteral("4 start-up");
    const int linkCount = m_settings.smoke ? 2 : StartUpLinks;
    // Tags in all, from a small screen to the largest project.
    const QList<int> totals = m_settings.smoke ? QList<int>{200} : QList<int>{10000, 50000, 100000, 200000};
    QString error;
    Slave slave(listenPorts(linkCount));
    if (!slave.start(&error))
        return m_table->addMissing(item, QStringLiteral("start to first value"), error);
    const QList<quint16> ports = slave.ports();

    const int runs = m_settings.smoke ? 1 : 3;
    const auto best = [&](const QList<quint16> &linkPorts, int tagsPerLink) {
        qint64 fastest = -1;
        for (int run = 0; run < runs; ++run) {
            const qint64 ms = startUpMs(linkPorts, tagsPerLink, &error);
            if (ms < 0)
                return qint64(-1);
            fastest = fastest < 0 ? ms : std::min(fastest, ms);
        }
        return fastest;
    };
    const qint64 small = best({ports.constFirst()}, 1);
    if (small < 0)
        return m_table->addMissing(item, QStringLiteral("start to first value"), error);
    for (int total : totals) {
        const int tagsPerLink = total / linkCount;
        const QString figure = QStringLiteral("hmi_panel_host start to first value, %1 links x %2 tags (best of %3)")
                                   .arg(linkCount).arg(tagsPerLink).arg(runs);
        const qint64 large = best(ports, tagsPerLink);
        if (large < 0)
            return m_table->addMissing(item, figure, error);
        const bool largest = total == totals.constLast();
        m_table->add({item, figure, QStringLiteral("%1 ms").arg(large),
                      QStringLiteral("same host, 1 link x 1 tag: %1 ms").arg(small),
                      largest ? verdict(QStringLiteral("%1 ms").arg(large), QStringLiteral("< 1000 ms"), large < 1000)
                              : number(double(large) / small, 2)});
    }
}

// The panel host process as a user runs it, on projects the bench writes,
// against the ramping slave: its CPU per printed value next to a raw
// libmodbus loop and the Node poller reading the same blocks at the same
// pause, in the same run.
void TagRoadBench::measureHostEndToEnd()
{
    const QString item = QStringLiteral("5 host end to end");
    measureHostCost(item, 1, 125);
    measureHostCost(item, m_settings.smoke ? 2 : 20, m_settings.smoke ? 250 : 500);
    measureScreenStart(item, 500);
    measureScreenCost(item, 500);
    measureScreenPaint(item, 500);
}

void TagRoadBench::measureScreenPaint()
{
    measureScreenPaint(QStringLiteral("5 host end to end"), 500);
}

bool TagRoadBench::measureHostCost(const QString &item, int linkCount, int registers, HostCost *cost)
{
    const QString figure = QStringLiteral("hmi_panel_host CPU per printed value, %1 link(s) x %2 HR all changing")
                               .arg(linkCount).arg(registers);
    const auto missing = [&](const QString &why) {
        m_table->addMissing(item, figure, why);
        return false;
    };
    QString error;
    Slave slave(listenPorts(linkCount)
                << QStringLiteral("--ramp") << QStringLiteral("HR:0:%1").arg(registers) << QStringLiteral("--period")
                << QString::number(RampPeriodMs));
    if (!slave.start(&error))
        return missing(error);
    const quint16 port = slave.ports().constFirst();
    const RawModbusLoop::Figures raw = RawModbusLoop(port, registers).run(m_settings.windowMs, PauseMs);
    if (raw.reads == 0)
        return missing(QStringLiteral("raw libmodbus loop failed"));
    const double rawPerValue = raw.cpuSecondsPerRegister;
    const auto addAgainstRaw = [&](const QString &figure, double perRegister) {
        m_table->add({item, figure, QStringLiteral("%1 per register").arg(microseconds(perRegister)),
                      QStringLiteral("raw libmodbus loop: %1 per register").arg(microseconds(rawPerValue)),
                      CostVerdict(perRegister, rawPerValue, CostVerdict::Bound::AtMost, 2).text()});
    };
    // Each link polls in a thread of its own: on many links the host's
    // reference is as many plain loops at once, which pay for sharing the
    // machine as the links' threads do.
    QString reference = QStringLiteral("%1: %2 per register").arg(pacedRawLoop(registers), microseconds(rawPerValue));
    double referencePerValue = rawPerValue;
    if (linkCount > 1) {
        const PacedThreadsFigures threads = pacedRawThreads(slave.ports(), registers, m_settings.windowMs);
        if (threads.registers == 0)
            return missing(QStringLiteral("raw libmodbus threads failed"));
        referencePerValue = threads.cpuSeconds / double(threads.registers);
        reference = QStringLiteral("%1 such loops at once, one thread each (%2): %3 per register")
                        .arg(linkCount)
                        .arg(pacedRawLoop(registers), microseconds(referencePerValue));
    }

    const StartUpProject project(slave.ports(), registers);
    if (!project.isValid())
        return missing(project.error());
    // As a panel's own limit would: select() serves descriptors below 1024.
    WatchingHost host(project.path(), StartUpProject::tagNames(linkCount, registers), false, 1024);
    if (!host.start(&error) || host.waitForEveryTag(30000, &error) < 0)
        return missing(error);
    const WatchingHost::Window window = host.measure(m_settings.windowMs);
    // The references below read the same slave on an otherwise idle machine,
    // as those above did: a host still polling would load both.
    host.stop();
    if (window.values == 0)
        return missing(QStringLiteral("the host printed no value in the window"));
    const double hostPerValue = window.cpuSeconds / double(window.values);
    if (cost)
        *cost = {hostPerValue, window.cpuSeconds / window.seconds};
    m_table->add({item, figure,
                  QStringLiteral("%1 (%2 values/s)").arg(microseconds(hostPerValue), number(window.values / window.seconds, 0)),
                  reference, CostVerdict(hostPerValue, referencePerValue, CostVerdict::Bound::AtMost, 2).text()});
    if (linkCount > 1)
        addAgainstRaw(QStringLiteral("%1 raw libmodbus loops at once, one thread each, %2 HR a round")
                          .arg(linkCount)
                          .arg(registers),
                      referencePerValue);

    // A link's poll thread hands every round to the GUI thread, which prints
    // every value: this much of the target is the hand-over's and the
    // printing's own, whoever builds them.
    const struct
    {
        RawModbusLoop::Delivery delivery;
        const char *what;
    } leastHosts[] = {
        {RawModbusLoop::Delivery::HandedOver, "handing each round to a second thread (the hand-over alone)"},
        {RawModbusLoop::Delivery::HandedOverAndPrinted,
         "handing each round to a second thread that prints every value into a pipe (hand-over and printing alone)"},
    };
    for (const auto &least : leastHosts) {
        const RawModbusLoop::Figures handed = RawModbusLoop(port, registers).run(m_settings.windowMs, PauseMs, least.delivery);
        const QString handedFigure =
            QStringLiteral("raw libmodbus loop %1, %2 HR").arg(QLatin1String(least.what)).arg(registers);
        if (handed.reads == 0) {
            m_table->addMissing(item, handedFigure, QStringLiteral("raw libmodbus loop failed"));
            continue;
        }
        addAgainstRaw(handedFigure, handed.cpuSecondsPerRegister);
    }

    // The peer serves the same links from one process, as a Node HMI does.
    const NodePollerFigures peer = runNodePoller(slave.ports(), registers, m_settings.windowMs);
    const QString peerFigure = QStringLiteral("Node modbus-serial poller (one process) CPU per value, %1 link(s) x %2 HR")
                                   .arg(linkCount).arg(registers);
    if (!peer.missing.isEmpty()) {
        m_table->addMissing(item, peerFigure, peer.missing);
        return true;
    }
    // On one link the host is to be far cheaper; on many, cheaper at all.
    const double target = linkCount == 1 ? 5 : 1;
    const CostVerdict againstNode(peer.cpuSecondsPerUpdate, hostPerValue, CostVerdict::Bound::AtLeast, target, 2,
                                  QStringLiteral(" x host"));
    m_table->add({item, peerFigure, microseconds(peer.cpuSecondsPerUpdate),
                  QStringLiteral("hmi_panel_host: %1").arg(microseconds(hostPerValue)), againstNode.text()});

    // The peer counts each changed value in its process and prints none:
    // the same links in this process, each changed value counted by its
    // probe, do the same work.
    const QString countedFigure =
        QStringLiteral("the links in this process, each changed value counted as the Node poller counts its own, "
                       "%1 link(s) x %2 HR")
            .arg(linkCount)
            .arg(registers);
    error.clear();
    const double countedPerValue = countedCpuPerValue(slave.ports(), registers, &error);
    if (countedPerValue <= 0) {
        m_table->addMissing(item, countedFigure, error);
        return true;
    }
    const CostVerdict countedAgainstNode(peer.cpuSecondsPerUpdate, countedPerValue, CostVerdict::Bound::AtLeast,
                                         target, 2, QStringLiteral(" x ours"));
    m_table->add({item, countedFigure, microseconds(countedPerValue),
                  QStringLiteral("Node modbus-serial poller: %1").arg(microseconds(peer.cpuSecondsPerUpdate)),
                  countedAgainstNode.text()});
    return true;
}

double TagRoadBench::countedCpuPerValue(const QList<quint16> &ports, int registers, QString *error)
{
    BenchLinks links(ports, registers, PauseMs);
    if (!links.start(error) || !waitForFirstValues(links, 30000)) {
        if (error->isEmpty())
            *error = QStringLiteral("no first values");
        return 0;
    }
    const quint64 updatesBefore = links.deliveries().updates();
    const double cpuBefore = processCpuSeconds();
    runEventLoopFor(m_settings.windowMs);
    const double cpu = processCpuSeconds() - cpuBefore;
    const quint64 updates = links.deliveries().updates() - updatesBefore;
    if (updates == 0 || cpu <= 0) {
        *error = QStringLiteral("no value changed in the window, or the clock did not move");
        return 0;
    }
    return cpu / double(updates);
}

// Links whose devices refuse every connection: what the host spends on
// them while it waits to try again.
void TagRoadBench::measureDeadLinks(const QString &item, int linkCount)
{
    const QString figure = QStringLiteral("hmi_panel_host CPU use, %1 links whose device refuses connections")
                               .arg(linkCount);
    QString error;
    auto slave = std::make_unique<Slave>(listenPorts(linkCount));
    if (!slave->start(&error))
        return m_table->addMissing(item, figure, error);
    const QList<quint16> ports = slave->ports();
    const StartUpProject project(ports, 1);
    if (!project.isValid())
        return m_table->addMissing(item, figure, project.error());
    // The slave gone, its ports refuse.
    slave.reset();
    WatchingHost host(project.path(), StartUpProject::tagNames(linkCount, 1), false, 1024);
    if (!host.start(&error))
        return m_table->addMissing(item, figure, error);
    // Past start-up and the first, shorter pauses; then whole pauses of a
    // device that stays away, so that every window holds as many attempts.
    constexpr int LongPauseMs = int(ReconnectPacing::LongPauseMs);
    host.measure(ReconnectPacing::FailuresAtMinimumPause * int(ReconnectPacing::MinimumPauseMs) + LongPauseMs);
    const int windowMs = (std::max(m_settings.windowMs, 3000) + LongPauseMs - 1) / LongPauseMs * LongPauseMs;
    const WatchingHost::Window window = host.measure(windowMs);
    if (window.cpuSeconds < 0)
        return m_table->addMissing(item, figure, QStringLiteral("the host's CPU time could not be read"));
    const double percent = 100 * window.cpuSeconds / window.seconds;
    host.stop();
    // The same attempts with nothing around them: the kernel's part.
    const RefusedAttempts::Figures plain = RefusedAttempts(ports, LongPauseMs).run(windowMs);
    m_table->add({item, figure, QStringLiteral("%1% of a core").arg(number(percent, 2)),
                  QStringLiteral("pause %1 ms; a refused station is tried again %2 s after each of its first %3 "
                                 "failures in a row, %4 s after each later one; %5 plain threads making the same "
                                 "attempt every %4 s: %6% of a core, %7 per attempt")
                      .arg(PauseMs)
                      .arg(ReconnectPacing::MinimumPauseMs / 1000)
                      .arg(ReconnectPacing::FailuresAtMinimumPause)
                      .arg(LongPauseMs / 1000)
                      .arg(linkCount)
                      .arg(number(100 * plain.coreShare, 2), microseconds(plain.cpuSecondsPerAttempt)),
                  verdict(number(percent, 2) + QStringLiteral("%"), QStringLiteral("<= 1%"), percent <= 1)});
}

// A screen whose displays all change: what showing a value costs the
// host beside the raw loop reading it.
void TagRoadBench::measureScreenCost(const QString &item, int displays)
{
    const QString figure = QStringLiteral("hmi_panel_host --gui CPU per displayed value, a screen of %1 changing displays")
                               .arg(displays);
    QString error;
    Slave slave(listenPorts(1) << QStringLiteral("--ramp") << QStringLiteral("HR:0:%1").arg(displays)
                                << QStringLiteral("--period") << QString::number(RampPeriodMs));
    if (!slave.start(&error))
        return m_table->addMissing(item, figure, error);
    const RawModbusLoop::Figures raw = RawModbusLoop(slave.ports().constFirst(), displays).run(m_settings.windowMs, PauseMs);
    if (raw.reads == 0)
        return m_table->addMissing(item, figure, QStringLiteral("raw libmodbus loop failed"));
    const double rawPerValue = raw.cpuSecondsPerRegister;

    const StartUpProject project(slave.ports(), displays, screenOf(displays));
    if (!project.isValid())
        return m_table->addMissing(item, figure, project.error());
    // The watched tags are the displays' own: each printed value is one
    // the screen was given to show.
    WatchingHost host(project.path(), StartUpProject::tagNames(1, displays), true);
    if (!host.start(&error) || host.waitForEveryTag(30000, &error) < 0)
        return m_table->addMissing(item, figure, error);
    const WatchingHost::Window window = host.measure(m_settings.windowMs);
    if (window.values == 0)
        return m_table->addMissing(item, figure, QStringLiteral("the host showed no value in the window"));
    const double hostPerValue = window.cpuSeconds / double(window.values);
    const CostVerdict againstRaw(hostPerValue, rawPerValue, CostVerdict::Bound::AtMost, 2);
    m_table->add({item, figure,
                  QStringLiteral("%1 (%2 values/s)").arg(microseconds(hostPerValue), number(window.values / window.seconds, 0)),
                  QStringLiteral("%1: %2 per register").arg(pacedRawLoop(displays), microseconds(rawPerValue)),
                  againstRaw.text()});
    m_table->add({item, QStringLiteral("the same, against its own bound"), microseconds(hostPerValue),
                  QStringLiteral("6.00 us"),
                  verdict(number(hostPerValue * 1e6, 2) + QStringLiteral(" us"), QStringLiteral("<= 6 us"),
                          hostPerValue > 0 && hostPerValue <= 6e-6)});
}

// The displays' own share of a screen's cost: the same screen in this
// process, its values handed to it without a link, beside the least widget
// that shows them.
void TagRoadBench::measureScreenPaint(const QString &item, int displays)
{
    const QString paintFigure =
        QStringLiteral("CPU per displayed value, the same screen of %1 displays in process, no link").arg(displays);
    const ScreenPaintCost::Figures paint = ScreenPaintCost::measure(displays, m_settings.windowMs);
    if (!paint.missing.isEmpty())
        return m_table->addMissing(item, paintFigure, paint.missing);
    m_table->add({item, paintFigure, microseconds(paint.displaySecondsPerValue),
                  QStringLiteral("as many plain QWidgets, each painting its number's cached QStaticText: %1")
                      .arg(microseconds(paint.leastSecondsPerValue)),
                  CostVerdict(paint.displaySecondsPerValue, paint.leastSecondsPerValue, CostVerdict::Bound::AtMost, 2)
                      .text()});
}

void TagRoadBench::measureScreenStart(const QString &item, int displays)
{
    const QString figure = QStringLiteral("hmi_panel_host --gui, start to a value in every one of %1 displays on 1 link")
                               .arg(displays);
    QString error;
    Slave slave(listenPorts(1));
    if (!slave.start(&error))
        return m_table->addMissing(item, figure, error);
    const StartUpProject project(slave.ports(), displays, screenOf(displays));
    if (!project.isValid())
        return m_table->addMissing(item, figure, project.error());
    WatchingHost host(project.path(), StartUpProject::tagNames(1, displays), true);
    if (!host.start(&error))
        return m_table->addMissing(item, figure, error);
    const qint64 ms = host.waitForEveryTag(30000, &error);
    if (ms < 0)
        return m_table->addMissing(item, figure, error);
    m_table->add({item, figure, QStringLiteral("%1 ms").arg(ms), QStringLiteral("1000 ms"),
                  verdict(number(ms / 1000.0, 2), QStringLiteral("<= 1"), ms <= 1000)});
}

namespace {

constexpr int LoggerRecords = 100000;
constexpr int LoggerPeriodMs = 10;
constexpr int LoggedTags = 4;
// A backup every 5 s at the 10 ms period.
constexpr int LoggerBackupRecords = 500;
// The group's active bit, HR100.0: an id past the links' tags, outside the
// ranges the runtime keeps.
constexpr int LoggingTagId = 10000;
constexpr int LoggingRegister = 99;
// The link's pause: its own cost stays small beside the logger's, and the
// group's bit is read soon after it is switched. A record holds the values
// last read, whatever the pace.
constexpr int LoggerPollMs = 100;
// Ample for the host to read a switched bit.
constexpr int SwitchSettleMs = 1000;
const QString LoggerName = QStringLiteral("Bench");

// One group recording the first link's first tags every 10 ms into a log of
// 100,000 records while its active bit is on, backed up to the project's
// local folder after every 500 records, into one file a day.
QJsonObject loggerDescription()
{
    QJsonArray elements;
    for (int tag = 1; tag <= LoggedTags; ++tag)
        elements.append(QJsonObject{{"name", QStringLiteral("hr%1").arg(tag)}, {"tag", tag}});
    const QJsonObject group{
        {"id", 1},
        {"name", LoggerName},
        {"maxRecords", LoggerRecords},
        {"elements", elements},
        {"backup", QJsonObject{{"enabled", true}, {"byTime", false}, {"count", LoggerBackupRecords},
                               {"destination", 2}, {"fileName", "bench"}, {"perDay", true}}},
        {"trigger", QJsonObject{{"highPrecision", LoggerPeriodMs}, {"activeTag", LoggingTagId}}}};
    const QJsonObject activeBit{{"id", LoggingTagId}, {"name", "logging"}, {"link", StartUpProject::FirstLinkId},
                                {"type", 0}, {"address", QStringLiteral("HR%1.0").arg(LoggingRegister + 1)}};
    return {{"dataloggers", QJsonArray{group}}, {"tags", QJsonArray{activeBit}}};
}

// The host of the logger's project, its group switched on and off by the
// slave's bit; keeps the time the group was on.
class SwitchedLogger
{
public:
    SwitchedLogger(WatchingHost *host, quint16 port)
        : m_host(host)
        , m_writer(port)
    {
    }

    // Writes the bit, then waits for the host to have read it.
    bool switchTo(bool on)
    {
        if (!m_writer.write(LoggingRegister, on ? 1 : 0))
            return false;
        if (on)
            m_since.start();
        else
            m_onSeconds += double(m_since.nsecsElapsed()) * 1e-9;
        m_on = on;
        m_host->measure(SwitchSettleMs);
        return true;
    }

    double onSeconds() const { return m_onSeconds + (m_on ? double(m_since.nsecsElapsed()) * 1e-9 : 0); }

    // A window with the group on next to one with it off, the one now in
    // force first; the group is left as it was found.
    struct Pair
    {
        WatchingHost::Window on;
        WatchingHost::Window off;
    };
    bool measurePair(int windowMs, Pair *pair)
    {
        const bool wasOn = m_on;
        (wasOn ? pair->on : pair->off) = m_host->measure(windowMs);
        if (!switchTo(!wasOn))
            return false;
        (wasOn ? pair->off : pair->on) = m_host->measure(windowMs);
        return switchTo(wasOn) && pair->on.cpuSeconds >= 0 && pair->off.cpuSeconds >= 0;
    }

private:
    WatchingHost *m_host;
    RegisterWriter m_writer;
    QElapsedTimer m_since;
    double m_onSeconds = 0;
    bool m_on = false;
};

} // namespace

// The data logger in the host process as a user runs it: what a record
// costs when the log is new and after minutes of logging. Each phase has
// several pairs of windows, the group on in one and off in the other: a
// record costs the difference, as the ticks of the logger's timer, the
// link and the host's own go on either way. The records per second are
// the log's own count over the time the group was on.
void TagRoadBench::measureDataLogger()
{
    const QString item = QStringLiteral("6 data logger");
    const int pairs = m_settings.smoke ? 1 : 3;
    const QString setup = QStringLiteral("a log of %1 records, %2 HR every %3 ms, a backup every %4 records")
                              .arg(LoggerRecords).arg(LoggedTags).arg(LoggerPeriodMs).arg(LoggerBackupRecords);
    const QString startFigure =
        QStringLiteral("hmi_panel_host CPU per record, %1, new log (median of %2)").arg(setup).arg(pairs);
    const QString lateFigure = QStringLiteral("the same after %1 s of logging").arg(m_settings.loggerLateSeconds);
    const auto missing = [&](const QString &why) {
        m_table->addMissing(item, startFigure, why);
        m_table->addMissing(item, lateFigure, why);
    };
    // Each window holds two backups at least.
    const int windowMs = m_settings.smoke ? m_settings.windowMs
                                          : std::max(m_settings.windowMs, 2 * LoggerBackupRecords * LoggerPeriodMs);
    QString error;
    Slave slave(listenPorts(1));
    if (!slave.start(&error))
        return missing(error);
    StartUpProject::Extras extras;
    extras.pollIntervalMs = LoggerPollMs;
    extras.description = loggerDescription();
    const StartUpProject project(slave.ports(), LoggedTags, extras);
    if (!project.isValid())
        return missing(project.error());
    WatchingHost host(project.path(), {});
    if (!host.start(&error))
        return missing(error);
    // Past start-up, the link polling, the group waiting for its bit.
    host.measure(2000);
    SwitchedLogger logger(&host, slave.ports().constFirst());
    const auto measurePhase = [&](QVector<SwitchedLogger::Pair> *phase) {
        for (int i = 0; i < pairs; ++i) {
            SwitchedLogger::Pair pair;
            if (!logger.measurePair(windowMs, &pair))
                return false;
            phase->append(pair);
        }
        return true;
    };
    QVector<SwitchedLogger::Pair> newLog;
    QVector<SwitchedLogger::Pair> grownLog;
    bool measured = measurePhase(&newLog) && logger.switchTo(true);
    if (measured) {
        host.measure(int(std::max(0.0, m_settings.loggerLateSeconds - logger.onSeconds()) * 1000));
        measured = measurePhase(&grownLog) && logger.switchTo(false);
    }
    const double onSeconds = logger.onSeconds();
    host.stop();
    if (!measured)
        return missing(QStringLiteral("the active bit could not be written or the host's CPU time read"));
    const int records = LoggedRecords::count(project.path(), LoggerName, &error);
    if (records <= 0)
        return missing(records < 0 ? error : QStringLiteral("the log holds no record"));

    const double recordRate = records / onSeconds;
    const auto share = [](const WatchingHost::Window &window) { return window.cpuSeconds / window.seconds; };
    const auto perRecord = [&](const SwitchedLogger::Pair &pair) {
        return (share(pair.on) - share(pair.off)) / recordRate;
    };
    const auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    struct Phase
    {
        double perRecord;
        double on;
        double off;
    };
    const auto summary = [&](const QVector<SwitchedLogger::Pair> &phase) {
        std::vector<double> costs;
        std::vector<double> on;
        std::vector<double> off;
        for (const SwitchedLogger::Pair &pair : phase) {
            costs.push_back(perRecord(pair));
            on.push_back(share(pair.on));
            off.push_back(share(pair.off));
        }
        return Phase{middle(costs), middle(on), middle(off)};
    };
    const auto shares = [](const Phase &phase) {
        return QStringLiteral("%1% of a core on, %2% off").arg(number(100 * phase.on, 2), number(100 * phase.off, 2));
    };
    const Phase atStart = summary(newLog);
    const Phase grown = summary(grownLog);
    m_table->add({item, startFigure, microseconds(atStart.perRecord),
                  QStringLiteral("the same host, group on against off: %1").arg(shares(atStart)), QStringLiteral("-")});
    m_table->add({item, lateFigure, microseconds(grown.perRecord),
                  QStringLiteral("new log: %1; %2").arg(microseconds(atStart.perRecord), shares(grown)),
                  CostVerdict(grown.perRecord, atStart.perRecord, CostVerdict::Bound::AtMost, 1.25, 2,
                              QStringLiteral(" x new log"))
                      .text()});
    // A tick that comes late records once all the same: at a 10 ms tick the
    // grid is not caught up, and a loaded machine logs fewer records.
    const double grid = onSeconds * 1000 / LoggerPeriodMs;
    m_table->add({item, QStringLiteral("records the log holds after %1 s of logging").arg(number(onSeconds, 0)),
                  QString::number(records), QStringLiteral("one per %1 ms: %2").arg(LoggerPeriodMs).arg(number(grid, 0)),
                  number(records / grid, 3)});
}
