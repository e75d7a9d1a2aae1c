// The PC runtime's Modbus TCP server in the host (--pc --modbus-server) on
// the sample project, whose links read the libmodbus test slave, with
// mbpoll as the outside master.
#include "heldport.h"
#include "hostrun.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "sampleonslave.h"
#include "sanitizedbuild.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QVector>

#include <cerrno>
#include <ostream>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

inline void PrintTo(const QStringList &lines, std::ostream *out)
{
    *out << lines.join(QLatin1Char('|')).toStdString();
}

namespace {

// mbpoll's standard output once it ended.
QString mbpoll(quint16 port, const QStringList &arguments, const QStringList &values = {})
{
    PeerProcess master(QStringLiteral("mbpoll"),
                       QStringList{"-m", "tcp", "-a", "1", "-1", "-p", QString::number(port)} + arguments
                           + QStringList{"127.0.0.1"} + values);
    master.setMaxLifetime(15000);
    if (!master.start())
        return master.lastError();
    waitUntil([&] { return !master.isRunning(); }, 15000);
    return QString::fromLocal8Bit(master.output(QProcess::StandardOutput));
}

QString serverLine(const RunningHost &host)
{
    return host.values(QStringLiteral("pc.modbus_server")).value(0);
}

// pymodbus' answers (one JSON line each) to `requests` on one connection.
QStringList pymodbus(quint16 port, const QStringList &requests)
{
    return PeerProcess::outputOf(QStringLiteral("/usr/bin/python3"),
                                 QStringList{QStringLiteral(HMI_PYMODBUS_MASTER), QString::number(port)} + requests)
        .split('\n', Qt::SkipEmptyParts);
}

// For the hosts started while it lives, a sanitizer that keeps no freed
// memory in quarantine, so that their resident memory shows what they hold.
// A build without the sanitizer reads nothing of it.
class ResidentMemoryMeasured
{
public:
    // The most a host may grow by, in KiB: the sanitizer's allocator keeps
    // a header and a guard zone beside each block, which doubles the
    // memory small blocks take.
    static constexpr qint64 GrowthKiB = (sanitizedBuild ? 2 : 1) * 3 * 1024;

    ResidentMemoryMeasured()
        : m_options(qgetenv("ASAN_OPTIONS"))
    {
        qputenv("ASAN_OPTIONS", m_options + (m_options.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
    }
    ~ResidentMemoryMeasured()
    {
        if (m_options.isEmpty())
            qunsetenv("ASAN_OPTIONS");
        else
            qputenv("ASAN_OPTIONS", m_options);
    }

private:
    const QByteArray m_options;
};

// A host on the sample with its Modbus server on a port of its own.
struct ServedSample
{
    explicit ServedSample(const QStringList &sets = {"HR:0=4321"}, const QString &options = {},
                          const QStringList &extra = {})
        : slave(sets)
    {
        if (!slave.start()) {
            failure = QStringLiteral("the slave did not start: ") + slave.lastError();
            return;
        }
        project = std::make_unique<SampleProject>(slave.port());
        const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
        host = std::make_unique<RunningHost>(QStringList{"--project", project->path(), "--pc", "--modbus-server",
                                                         endpoint + options, "--duration", "40"}
                                             + extra);
        serving = host->waitForValue("pc.modbus_server", endpoint + " (8 masters)", 15000);
        if (!serving) {
            const QString shown = host->values(QStringLiteral("pc.modbus_server")).join(QStringLiteral(" | "));
            const QString said = host->stop().err;
            failure = QStringLiteral("not serving; the server shown: %1; the host said:\n%2").arg(shown, said);
        }
    }

    ModbusTestSlave slave;
    const HeldPort held;
    const quint16 port = held.port();
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
    bool serving = false;
    QString failure;  // why it is not serving
};

// A Modbus TCP frame (MBAP header, unit 1) around a data unit.
QByteArray mbap(quint16 transaction, const QByteArray &pdu)
{
    QByteArray frame;
    frame.append(char(transaction >> 8)).append(char(transaction & 0xFF));
    frame.append(2, '\0');
    frame.append(char((pdu.size() + 1) >> 8)).append(char((pdu.size() + 1) & 0xFF));
    frame.append(char(1)).append(pdu);
    return frame;
}

// A request of `function` with two words, as a read's address and count
// or a single write's address and value.
QByteArray twoWords(int function, quint16 first, quint16 second)
{
    QByteArray pdu(1, char(function));
    pdu.append(char(first >> 8)).append(char(first & 0xFF));
    pdu.append(char(second >> 8)).append(char(second & 0xFF));
    return pdu;
}

QByteArray readHolding(quint16 address, quint16 count)
{
    return twoWords(3, address, count);
}

// A write of one coil (function 5) or one register (6).
QByteArray writeOne(int function, quint16 address, quint16 value)
{
    return twoWords(function, address, value);
}

// A multiple write (function 15 or 16) of `count` coils or registers held
// by `data`.
QByteArray writeMany(int function, quint16 address, quint16 count, const QByteArray &data)
{
    return twoWords(function, address, count) + char(data.size()) + data;
}

// `count` reads of one holding register, numbered from 0.
QByteArray readStream(int count, quint16 address)
{
    QByteArray stream;
    stream.reserve(count * 12);
    for (int index = 0; index < count; ++index)
        stream += mbap(quint16(index), readHolding(address, 1));
    return stream;
}

struct Reply
{
    quint16 transaction = 0;
    QByteArray pdu;
};

// A master of the test's own on a plain socket: what it sends goes out in
// one write, and replies are taken as they come.
class RawMaster
{
public:
    ~RawMaster()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    // What the system may hold of the replies before the master reads
    // them; the system's own choice when 0. Before connectTo.
    void setReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }

    bool connectTo(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Each send goes out as its own segment, at once.
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (m_receiveBuffer > 0)
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_socket >= 0 && ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    // Sends `bytes` while taking the replies, until everything went out
    // and `count` replies came, the server closed, or `ms` passed.
    QList<Reply> exchange(const QByteArray &bytes, int count, int ms)
    {
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        QList<Reply> replies;
        int sent = 0;
        QElapsedTimer waited;
        waited.start();
        while ((sent < bytes.size() || replies.size() < count) && !waited.hasExpired(ms) && !m_closed) {
            pollfd waiting{m_socket, short(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
            if (::poll(&waiting, 1, 100) <= 0)
                continue;
            if (sent < bytes.size() && (waiting.revents & POLLOUT)) {
                const ssize_t written = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent),
                                               MSG_NOSIGNAL);
                if (written > 0)
                    sent += int(written);
                else if (errno != EAGAIN)
                    m_closed = true;
            }
            if (waiting.revents & (POLLIN | POLLHUP | POLLERR))
                receive(replies);
        }
        return replies;
    }

    // Sends as much of `bytes` as the server takes without reading a reply,
    // until the sending made no progress for `stallMs` or `ms` passed: the
    // bytes sent.
    int sendWithoutReading(const QByteArray &bytes, int stallMs, int ms)
    {
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        int sent = 0;
        QElapsedTimer waited;
        waited.start();
        QElapsedTimer progress;
        progress.start();
        while (sent < bytes.size() && !progress.hasExpired(stallMs) && !waited.hasExpired(ms) && !m_closed) {
            pollfd waiting{m_socket, POLLOUT, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            if (waiting.revents & (POLLHUP | POLLERR)) {
                m_closed = true;
                break;
            }
            const ssize_t written = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent),
                                           MSG_NOSIGNAL);
            if (written > 0) {
                sent += int(written);
                progress.restart();
            } else if (errno != EAGAIN) {
                m_closed = true;
            }
        }
        return sent;
    }

    bool closed() const { return m_closed; }

    // True once the server closed the connection, within `ms`.
    bool closedWithin(int ms)
    {
        QList<Reply> ignored;
        QElapsedTimer waited;
        waited.start();
        while (!m_closed && !waited.hasExpired(ms)) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 100) > 0)
                receive(ignored);
        }
        return m_closed;
    }

private:
    void receive(QList<Reply> &replies)
    {
        char buffer[65536];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
            m_closed = true;
            return;
        }
        if (got > 0)
            m_received.append(buffer, int(got));
        while (m_received.size() >= 7) {
            const int total = 6 + (quint8(m_received.at(4)) << 8 | quint8(m_received.at(5)));
            if (m_received.size() < total)
                break;
            replies.append({quint16(quint8(m_received.at(0)) << 8 | quint8(m_received.at(1))),
                            m_received.mid(7, total - 7)});
            m_received.remove(0, total);
        }
    }

    int m_socket = -1;
    int m_receiveBuffer = 0;
    bool m_closed = false;
    QByteArray m_received;
};

// The resident memory of process `pid`, in KiB.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

TEST(PanelHostModbusServer, MastersReadAndWriteTheSampleThroughItsMaps)
{
    SampleOnSlave sample({"HR:0=4321"});
    ASSERT_TRUE(sample.isReady());
    const HeldPort held;
    const quint16 port = held.port();
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
    RunningHost host({"--project", sample.project.path(), "--pc", "--modbus-server", endpoint, "--duration", "20"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_server", endpoint + " (8 masters)"))
        << "the sample is made for a small panel";

    const QString read = mbpoll(port, {"-t", "4", "-r", "1", "-c", "1"});
    EXPECT_TRUE(read.contains("[1]: \t4321")) << qPrintable(read);
    EXPECT_TRUE(mbpoll(port, {"-t", "4", "-r", "1"}, {"777"}).contains("Written 1 references"));
    EXPECT_EQ(sample.slave.readRegister(0), 777);
    EXPECT_TRUE(mbpoll(port, {"-t", "0", "-r", "1"}, {"1"}).contains("Written 1 references"));
    EXPECT_EQ(sample.slave.readCoil(0), 1);
    const QString coil = mbpoll(port, {"-t", "0", "-r", "1", "-c", "1"});
    EXPECT_TRUE(coil.contains("[1]: \t1")) << qPrintable(coil);
}

TEST(PanelHostModbusServer, ALargePanelServesThirtyTwoMasters)
{
    struct Case
    {
        const char *model;
        const char *resolution;
        int masters;
    };
    const Case cases[] = {{"K7-Pro", "1024X600", 32}, {"M10", "800X480", 32}, {"K7-Pro", "480X272", 8}};
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    for (const Case &c : cases) {
        ASSERT_TRUE(sample.project.arriveAgain(
            {{"panel", QJsonObject{{"model", c.model}, {"resolution", c.resolution}, {"orientation", 0}}}}))
            << qPrintable(sample.project.error());
        const HeldPort held;
        const quint16 port = held.port();
        RunningHost host({"--project", sample.project.path(), "--pc", "--modbus-server",
                          QStringLiteral("127.0.0.1:%1,cache,timeout=500").arg(port), "--duration", "3"});
        EXPECT_TRUE(host.waitForValue("pc.modbus_server", QStringLiteral("127.0.0.1:%1 (%2 masters)").arg(port).arg(c.masters)))
            << c.model << " " << c.resolution << ": " << qPrintable(serverLine(host));
    }
}

// The sample maps holding register 3 to im_w0 in the panel's own memory,
// which lends no line-protocol socket: the write reaches it, and so does
// one to a tag of a link on the offline simulation.
TEST(PanelHostModbusServer, WritesReachEveryLinkTheMapsName)
{
    struct Case
    {
        const char *name;
        QStringList extra;
        int address;
        const char *tag;
    };
    const Case cases[] = {
        {"internal memory", {}, 3, "im_w0"},
        {"offline link", {"--simulate"}, 0, "hr1_u16"},
    };
    for (const Case &c : cases) {
        ServedSample sample({"HR:0=4321"}, {}, QStringList{"--watch", c.tag} + c.extra);
        ASSERT_TRUE(sample.serving) << qPrintable(sample.failure) << c.name;
        EXPECT_EQ(pymodbus(sample.port, {QStringLiteral(R"(["register", %1, 1234])").arg(c.address)}),
                  QStringList{R"({"written": true})"})
            << c.name;
        EXPECT_TRUE(sample.host->waitForValue(c.tag, "1234")) << c.name;
        EXPECT_EQ(pymodbus(sample.port, {QStringLiteral(R"(["registers!", %1, [2345]])").arg(c.address)}),
                  QStringList{R"({"written": true})"})
            << c.name;
        EXPECT_TRUE(sample.host->waitForValue(c.tag, "2345")) << c.name;
    }
}

// Requests sent together in one segment are all answered, in their order,
// without the master sending anything more: from the panel's own memory at
// once, from the device link through its poll thread.
TEST(PanelHostModbusServer, RequestsSentTogetherAreAnsweredInOrder)
{
    ServedSample sample({"HR:0=4321"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    for (const int count : {2, 10}) {
        RawMaster master;
        ASSERT_TRUE(master.connectTo(sample.port));
        QByteArray together;
        for (int index = 0; index < count; ++index)
            together += mbap(quint16(100 + index), readHolding(index % 2 == 0 ? 3 : 0, 1));
        const QList<Reply> replies = master.exchange(together, count, 20000);
        ASSERT_EQ(replies.size(), count);
        for (int index = 0; index < count; ++index) {
            EXPECT_EQ(replies.at(index).transaction, 100 + index) << count << " together, reply " << index;
            EXPECT_EQ(replies.at(index).pdu.toHex(), index % 2 == 0 ? QByteArray("03020000") : QByteArray("030210e1"))
                << count << " together, reply " << index;
        }
    }
}

// A master that keeps several transactions open, or asks again before the
// answer came, is answered in order and keeps its connection: here writes
// of new values to hr1_u16 on the device link, each of which waits for
// the link's poll thread, sent 5 ms apart in two segments, or 50 in one.
TEST(PanelHostModbusServer, RequestsWhileOneWaitsForTheDeviceAreAnsweredInOrder)
{
    ServedSample sample({"HR:0=4321"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    struct Case
    {
        const char *name;
        int count;
        int segments;
    };
    const Case cases[] = {{"two segments 5 ms apart", 2, 2}, {"50 in one segment", 50, 1}};
    quint16 value = 1000;
    for (const Case &c : cases) {
        RawMaster master;
        ASSERT_TRUE(master.connectTo(sample.port)) << c.name;
        QList<QByteArray> segments;
        QList<QByteArray> sent;
        for (int index = 0; index < c.count; ++index) {
            sent.append(writeOne(6, 0, ++value));
            const QByteArray frame = mbap(quint16(500 + index), sent.last());
            if (segments.size() < c.segments)
                segments.append(frame);
            else
                segments.last() += frame;
        }
        QList<Reply> replies;
        for (int index = 0; index < segments.size(); ++index) {
            if (index > 0)
                QThread::msleep(5);
            replies += master.exchange(segments.at(index), 0, 5000);
        }
        replies += master.exchange(QByteArray(), c.count - replies.size(), 30000);
        EXPECT_FALSE(master.closed()) << c.name;
        ASSERT_EQ(replies.size(), c.count) << c.name;
        for (int index = 0; index < c.count; ++index) {
            EXPECT_EQ(replies.at(index).transaction, 500 + index) << c.name << ", reply " << index;
            EXPECT_EQ(replies.at(index).pdu.toHex(), sent.at(index).toHex()) << c.name << ", reply " << index;
        }
        EXPECT_EQ(sample.slave.readRegister(0), value) << c.name << ": the last write lands last";
        const QList<Reply> after = master.exchange(mbap(7, readHolding(0, 1)), 1, 10000);
        ASSERT_EQ(after.size(), 1) << c.name << ": the connection serves on";
    }
}

// A master that sends more than 1,000,000 requests and reads none of the
// replies for a while (as one that sends from one loop and reads in
// another, late) is slowed down, not reset: the server stops taking its
// requests while its replies wait, without spinning, and answers every one
// in order once the master reads. Past the four megabytes of replies the
// system holds for a socket, about 380,000, a full send buffer counted as a
// failed send and reset the connection.
TEST(PanelHostModbusServer, AMasterThatReadsLateIsSlowedDownNotReset)
{
    const ResidentMemoryMeasured memoryMeasured;
    ServedSample sample({"HR:0=4321"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    ASSERT_EQ(pymodbus(sample.port, {R"(["holding", 0, 1])"}), QStringList{R"({"values": [4321]})"});
    const qint64 before = residentKiB(sample.host->processId());
    ASSERT_GT(before, 0);

    constexpr int Count = 1000000;
    const QByteArray stream = readStream(Count, 0);
    RawMaster late;
    late.setReceiveBuffer(64 * 1024);
    ASSERT_TRUE(late.connectTo(sample.port));
    const int sentUnread = late.sendWithoutReading(stream, 2000, 60000);
    ASSERT_FALSE(late.closed()) << sentUnread / 12 << " requests sent before the server closed";
    ASSERT_LT(sentUnread, stream.size()) << "the server took every request without its replies being read";
    const qint64 stalledCpu = processorMs(sample.host->processId());
    QThread::msleep(1000);
    EXPECT_LT(processorMs(sample.host->processId()) - stalledCpu, 150) << "the host spins while the master reads nothing";

    const QList<Reply> replies = late.exchange(stream.mid(sentUnread), Count, 120000);
    EXPECT_FALSE(late.closed());
    ASSERT_EQ(replies.size(), Count);
    int wrong = 0;
    for (int index = 0; index < Count; ++index)
        wrong += replies.at(index).transaction != quint16(index) || replies.at(index).pdu != QByteArray::fromHex("030210e1");
    EXPECT_EQ(wrong, 0);
    const qint64 after = residentKiB(sample.host->processId());
    EXPECT_LT(after - before, ResidentMemoryMeasured::GrowthKiB) << before << " KiB before, " << after << " KiB after";
}

// A master that streams requests faster than they are answered does not
// make the host hold them: every one is answered in order and the host's
// memory stays where it was; bytes that never end a frame close the
// connection, told on the host's standard error with why, and the next
// master is served.
TEST(PanelHostModbusServer, AStreamingMasterCostsNoMemory)
{
    const ResidentMemoryMeasured memoryMeasured;
    ServedSample sample({"HR:0=4321"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    ASSERT_EQ(pymodbus(sample.port, {R"(["holding", 3, 1])"}), QStringList{R"({"values": [0]})"});
    const qint64 before = residentKiB(sample.host->processId());
    ASSERT_GT(before, 0);

    constexpr int Count = 4 * 1024 * 1024 / 12;
    const QByteArray stream = readStream(Count, 3);
    RawMaster streaming;
    ASSERT_TRUE(streaming.connectTo(sample.port));
    const QList<Reply> replies = streaming.exchange(stream, Count, 120000);
    ASSERT_EQ(replies.size(), Count);
    int outOfOrder = 0;
    for (int index = 0; index < Count; ++index)
        outOfOrder += replies.at(index).transaction != quint16(index) ? 1 : 0;
    EXPECT_EQ(outOfOrder, 0);

    RawMaster garbage;
    ASSERT_TRUE(garbage.connectTo(sample.port));
    garbage.exchange(QByteArray(1024 * 1024, '\xff'), 0, 5000);
    EXPECT_TRUE(garbage.closedWithin(10000));
    const qint64 after = residentKiB(sample.host->processId());
    EXPECT_LT(after - before, ResidentMemoryMeasured::GrowthKiB) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(pymodbus(sample.port, {R"(["holding", 0, 1])"}), QStringList{R"({"values": [4321]})"});
    const QStringList closings = sample.host->stop().err.split('\n').filter("closing the connection of");
    EXPECT_EQ(closings.filter(QRegularExpression(": the master sent bytes that begin no Modbus TCP frame$")).size(), 1)
        << qPrintable(closings.join('\n'));
}

// A master (npm modbus-serial) that sends 400 reads of the device at once,
// gives up on those not answered within a second and closes takes them
// with it: the next master's first request is answered by its own read, at
// once, not with exception 15 three seconds later because the link read the
// first master left on its connection record was still to come. The
// register is one the panel does not poll, so that every read asks the
// device link.
TEST(PanelHostModbusServer, AMasterThatLeavesTakesItsOpenRequestsWithIt)
{
    ModbusTestSlave slave({"HR:600=2468"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port(), {}, {}, QJsonArray{deviceTag(7001, "farWord", "HR601")});
    const QJsonObject registers{{"0", "hr1_u16"}, {"1", "hr10_float"}, {"3", "im_w0"}, {"20", "farWord"}};
    ASSERT_TRUE(project.arriveAgain({{"modbusServer", QJsonObject{{"holdingRegisters", registers}, {"coils", QJsonObject{{"0", "do1_bit"}}}}}}))
        << qPrintable(project.error());
    const HeldPort held;
    const quint16 port = held.port();
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
    RunningHost host({"--project", project.path(), "--pc", "--modbus-server", endpoint, "--duration", "90"});
    ASSERT_TRUE(host.waitForValue("pc.modbus_server", endpoint + " (8 masters)", 15000)) << qPrintable(serverLine(host));
    for (int round = 0; round < 3; ++round) {
        const QString out = PeerProcess::outputOf(QStringLiteral("node"),
                                                  {QStringLiteral(HMI_MODBUS_SERIAL_LEAVING),
                                                   QStringLiteral(HMI_NPM_CLIENTS), QString::number(port), "20"});
        const QJsonObject result = QJsonDocument::fromJson(out.toUtf8()).object();
        ASSERT_GT(result.value("answered").toInt(), 0) << round << ": " << qPrintable(out);
        ASSERT_LT(result.value("answered").toInt(), 400) << round << ": the first master left nothing open";
        EXPECT_EQ(result.value("value"), 2468) << round << ": " << qPrintable(out);
        // Well within the three seconds the server waits for the link.
        EXPECT_LT(result.value("ms").toInt(), 2000) << round << ": " << qPrintable(out);
    }
}

// A master with many requests waiting behind one that waits for the
// device (a write of a new value to hr1_u16, which the link's poll thread
// carries out in its next cycle; reads of the panel's own memory between
// the writes) is slowed down by TCP while the server holds as many as it
// keeps, never closed: 400 and 1,000 in one segment and a stream of them
// each get every reply, in order, on a connection that serves on. So does
// a master that reads none of its replies for three times the idle time
// (shortened to a second here) while the server holds replies it cannot
// send yet. The host's memory stays where it was, and only the masters
// close. The stream and the wait are kept short for the suite's time; a
// ten-minute stream and a wait of 35 s at the default idle time hold alike.
TEST(PanelHostModbusServer, AMasterWithManyRequestsOnTheDeviceIsSlowedDownNotClosed)
{
    const ResidentMemoryMeasured memoryMeasured;
    constexpr int IdleMs = 1000;
    ServedSample sample({"HR:0=4321"}, QStringLiteral(",idle=%1").arg(IdleMs), {"--duration", "300"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    ASSERT_EQ(pymodbus(sample.port, {R"(["holding", 0, 1])"}), QStringList{R"({"values": [4321]})"});
    const qint64 before = residentKiB(sample.host->processId());
    ASSERT_GT(before, 0);

    enum class Master { OneSegment, Streaming, ReadingLate };
    struct Case
    {
        const char *name;
        int count;
        // Every how many requests one is a write; the others read im_w0.
        int writeEvery;
        Master master;
    };
    const Case cases[] = {{"400 in one segment", 400, 100, Master::OneSegment},
                          {"1,000 in one segment", 1000, 100, Master::OneSegment},
                          {"a stream", 20000, 1000, Master::Streaming},
                          {"reading late", 1000000, 100000, Master::ReadingLate}};
    quint16 value = 0;
    for (const Case &c : cases) {
        QByteArray requests;
        requests.reserve(c.count * 12);
        QList<QByteArray> expected;
        for (int index = 0; index < c.count; ++index) {
            const bool write = index % c.writeEvery == 0;
            const QByteArray pdu = write ? writeOne(6, 0, ++value) : readHolding(3, 1);
            requests += mbap(quint16(index), pdu);
            expected.append(write ? pdu : QByteArray::fromHex("03020000"));
        }
        RawMaster master;
        if (c.master == Master::ReadingLate)
            master.setReceiveBuffer(4096);
        ASSERT_TRUE(master.connectTo(sample.port)) << c.name;
        int sentFirst = 0;
        if (c.master == Master::ReadingLate) {
            sentFirst = master.sendWithoutReading(requests, 2000, 60000);
            ASSERT_LT(sentFirst, requests.size()) << c.name << ": the server took every request unanswered";
            QThread::msleep(3 * IdleMs);
            ASSERT_FALSE(master.closed()) << c.name << ": " << sentFirst / 12 << " requests sent";
        }
        const QList<Reply> replies = master.exchange(requests.mid(sentFirst), c.count, 120000);
        EXPECT_FALSE(master.closed()) << c.name;
        ASSERT_EQ(replies.size(), c.count) << c.name;
        int wrong = 0;
        for (int index = 0; index < c.count; ++index)
            wrong += replies.at(index).transaction != quint16(index) || replies.at(index).pdu != expected.at(index);
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(master.exchange(mbap(7, readHolding(3, 1)), 1, 10000).size(), 1) << c.name << ": serving on";
        EXPECT_EQ(sample.slave.readRegister(0), value) << c.name << ": the last write lands last";
    }
    const qint64 after = residentKiB(sample.host->processId());
    EXPECT_LT(after - before, ResidentMemoryMeasured::GrowthKiB) << before << " KiB before, " << after << " KiB after";
    const QStringList closings = sample.host->stop().err.split('\n').filter("closing the connection of");
    // pymodbus' and the masters' ends are told, the last master's unless the
    // host ended first.
    EXPECT_GE(closings.size(), 4) << qPrintable(closings.join('\n'));
    EXPECT_EQ(closings.filter(QRegularExpression(": (the master closed the connection|the server ends)$")), closings);
}

// In the read-cache mode a device that stopped answering is told as such
// once its link is in error, however often it is asked, and never with the
// last values it gave.
TEST(PanelHostModbusServer, TheCacheModeServesNoValueOfADeadDevice)
{
    ServedSample sample({"HR:0=4321"}, QStringLiteral(",cache,timeout=500"), {"--watch", "hr1_u16"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    ASSERT_TRUE(sample.host->waitForValue("hr1_u16", "4321"));
    ASSERT_EQ(pymodbus(sample.port, {R"(["holding", 0, 1])"}), QStringList{R"({"values": [4321]})"});
    ASSERT_TRUE(sample.slave.pause());
    QStringList answers;
    EXPECT_TRUE(waitUntil([&] {
        answers = pymodbus(sample.port, {R"(["holding", 0, 1])"});
        return answers != QStringList{R"({"values": [4321]})"};
    }, 30000)) << "the link never fell into error";
    const QStringList later = pymodbus(sample.port, QVector<QString>(15, R"(["holding", 0, 1])").toList());
    ASSERT_TRUE(sample.slave.resume());
    EXPECT_EQ(answers, QStringList{R"({"exception": 16})"});
    EXPECT_EQ(later, QVector<QString>(15, R"({"exception": 16})").toList());
}

// A device that stopped answering is never told written by a write of the
// value its link read last: once the link is in error, each such write
// (hr1_u16 at holding register 0 and do1_bit at coil 0, single and
// multiple, four in one segment) goes to the device and gets an exception,
// 15 or 16 as the link's time-out or the poll thread's failed write comes
// first. With the device back the same writes are echoed.
TEST(PanelHostModbusServer, AWriteOfTheLastReadValueToAStoppedDeviceFails)
{
    ServedSample sample({"HR:0=4321"}, {},
                        {"--watch", "hr1_u16", "--watch", "do1_bit", "--duration", "120"});
    ASSERT_TRUE(sample.serving) << qPrintable(sample.failure);
    ASSERT_TRUE(sample.host->waitForValue("hr1_u16", "4321"));
    ASSERT_TRUE(sample.host->waitForValue("do1_bit", "0"));
    const QList<QByteArray> writes{writeOne(6, 0, 4321), writeOne(5, 0, 0x0000),
                                   writeMany(16, 0, 1, QByteArray::fromHex("10e1")),
                                   writeMany(15, 0, 1, QByteArray::fromHex("00"))};
    QByteArray together;
    for (int index = 0; index < writes.size(); ++index)
        together += mbap(quint16(900 + index), writes.at(index));
    const auto exchangeWrites = [&](const char *when) {
        RawMaster master;
        EXPECT_TRUE(master.connectTo(sample.port)) << when;
        const QList<Reply> replies = master.exchange(together, writes.size(), 60000);
        EXPECT_FALSE(master.closed()) << when;
        EXPECT_EQ(replies.size(), writes.size()) << when;
        return replies;
    };
    const QStringList holding{R"(["holding", 0, 1])"};
    const QStringList lastRead{R"({"values": [4321]})"};

    ASSERT_TRUE(sample.slave.pause());
    QStringList answers;
    const bool inError = waitUntil([&] {
        answers = pymodbus(sample.port, holding);
        return answers == QStringList{R"({"exception": 16})"};
    }, 30000);
    const QList<Reply> whileStopped = inError ? exchangeWrites("stopped") : QList<Reply>();
    ASSERT_TRUE(sample.slave.resume());
    ASSERT_TRUE(inError) << "the link never fell into error: " << qPrintable(answers.join(' '));
    for (int index = 0; index < whileStopped.size(); ++index) {
        const QByteArray pdu = whileStopped.at(index).pdu;
        const int function = writes.at(index).at(0);
        EXPECT_EQ(whileStopped.at(index).transaction, 900 + index) << "write " << index;
        EXPECT_EQ(pdu.size(), 2) << "write " << index << " answered " << pdu.toHex().constData();
        EXPECT_EQ(quint8(pdu.at(0)), function | 0x80) << "write " << index;
        EXPECT_TRUE(pdu.endsWith(char(15)) || pdu.endsWith(char(16)))
            << "write " << index << " answered " << pdu.toHex().constData();
    }

    EXPECT_TRUE(waitUntil([&] { return pymodbus(sample.port, holding) == lastRead; }, 30000))
        << "the link never answered again";
    const QList<Reply> whenBack = exchangeWrites("back");
    for (int index = 0; index < whenBack.size(); ++index) {
        const QByteArray echo = writes.at(index).left(5);
        EXPECT_EQ(whenBack.at(index).transaction, 900 + index) << "write " << index;
        EXPECT_EQ(whenBack.at(index).pdu.toHex(), echo.toHex()) << "write " << index;
    }
    EXPECT_EQ(sample.slave.readRegister(0), 4321);
    EXPECT_EQ(sample.slave.readCoil(0), 0);
}

// hr10_float is a 32-bit tag at holding register 1: a read of its two
// registers answers its value, in the read-cache mode as in the sync mode.
TEST(PanelHostModbusServer, AThirtyTwoBitTagIsReadOverItsTwoRegisters)
{
    const QStringList registers{"HR:0=4321", "HR:9=16416", "HR:10=16417"};
    {
        ServedSample sync(registers);
        ASSERT_TRUE(sync.serving) << qPrintable(sync.failure);
        EXPECT_EQ(pymodbus(sync.port, {R"(["holding", 1, 2])"}), QStringList{R"({"values": [16416, 16417]})"});
    }

    // The watched tags are polled into the link's cache, by a host of its
    // own: the panel words of a root folder are one host's.
    ServedSample cached(registers, QStringLiteral(",cache"), {"--watch", "hr10_float", "--watch", "hr1_u16"});
    ASSERT_TRUE(cached.serving) << qPrintable(cached.failure);
    ASSERT_TRUE(cached.host->waitForValue("hr1_u16", "4321"));
    QStringList answers;
    waitUntil([&] {
        answers = pymodbus(cached.port, {R"(["holding", 1, 2])", R"(["holding", 0, 4])"});
        return answers.value(0).startsWith(R"({"values")");
    }, 10000);
    EXPECT_EQ(answers, (QStringList{R"({"values": [16416, 16417]})", R"({"values": [4321, 16416, 16417, 0]})"}));
}
