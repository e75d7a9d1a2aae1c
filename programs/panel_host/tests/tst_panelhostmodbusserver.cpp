// The PC runtime's Modbus TCP server in the host (--pc --modbus-server) on
// the sample project, whose links read the libmodbus test slave, with
// mbpoll as the outside master.
#include "hostrun.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QVector>

#include <cerrno>
#include <ostream>
#include <fcntl.h>
#include <netinet/in.h>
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

// A host on the sample with its Modbus server on a port of its own.
struct ServedSample
{
    explicit ServedSample(const QStringList &sets = {"HR:0=4321"}, const QString &options = {},
                          const QStringList &extra = {})
        : slave(sets)
    {
        if (!slave.start())
            return;
        project = std::make_unique<SampleProject>(slave.port());
        const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
        host = std::make_unique<RunningHost>(QStringList{"--project", project->path(), "--pc", "--modbus-server",
                                                         endpoint + options, "--duration", "40"}
                                             + extra);
        serving = host->waitForValue("pc.modbus_server", endpoint + " (8 masters)", 15000);
    }

    ModbusTestSlave slave;
    quint16 port = PeerProcess::freeTcpPort();
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<RunningHost> host;
    bool serving = false;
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

QByteArray readHolding(quint16 address, quint16 count)
{
    QByteArray pdu(1, char(3));
    pdu.append(char(address >> 8)).append(char(address & 0xFF));
    pdu.append(char(count >> 8)).append(char(count & 0xFF));
    return pdu;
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

    bool connectTo(quint16 port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
    const quint16 port = PeerProcess::freeTcpPort();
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
        const quint16 port = PeerProcess::freeTcpPort();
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
        ASSERT_TRUE(sample.serving) << c.name;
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
    ASSERT_TRUE(sample.serving);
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

// A master that streams requests faster than they are answered does not
// make the host hold them: every one is answered in order and the host's
// memory stays where it was; bytes that never end a frame close the
// connection, and the next master is served.
TEST(PanelHostModbusServer, AStreamingMasterCostsNoMemory)
{
    ServedSample sample({"HR:0=4321"});
    ASSERT_TRUE(sample.serving);
    ASSERT_EQ(pymodbus(sample.port, {R"(["holding", 3, 1])"}), QStringList{R"({"values": [0]})"});
    const qint64 before = residentKiB(sample.host->processId());
    ASSERT_GT(before, 0);

    constexpr int Count = 4 * 1024 * 1024 / 12;
    QByteArray stream;
    stream.reserve(Count * 12);
    for (int index = 0; index < Count; ++index)
        stream += mbap(quint16(index), readHolding(3, 1));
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
    EXPECT_LT(after - before, 3 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(pymodbus(sample.port, {R"(["holding", 0, 1])"}), QStringList{R"({"values": [4321]})"});
}

// In the read-cache mode a device that stopped answering is told as such
// once its link is in error, however often it is asked, and never with the
// last values it gave.
TEST(PanelHostModbusServer, TheCacheModeServesNoValueOfADeadDevice)
{
    ServedSample sample({"HR:0=4321"}, QStringLiteral(",cache,timeout=500"), {"--watch", "hr1_u16"});
    ASSERT_TRUE(sample.serving);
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

// hr10_float is a 32-bit tag at holding register 1: a read of its two
// registers answers its value, in the read-cache mode as in the sync mode.
TEST(PanelHostModbusServer, AThirtyTwoBitTagIsReadOverItsTwoRegisters)
{
    const QStringList registers{"HR:0=4321", "HR:9=16416", "HR:10=16417"};
    ServedSample sync(registers);
    ASSERT_TRUE(sync.serving);
    EXPECT_EQ(pymodbus(sync.port, {R"(["holding", 1, 2])"}), QStringList{R"({"values": [16416, 16417]})"});

    // The watched tags are polled into the link's cache.
    ServedSample cached(registers, QStringLiteral(",cache"), {"--watch", "hr10_float", "--watch", "hr1_u16"});
    ASSERT_TRUE(cached.serving);
    ASSERT_TRUE(cached.host->waitForValue("hr1_u16", "4321"));
    QStringList answers;
    waitUntil([&] {
        answers = pymodbus(cached.port, {R"(["holding", 1, 2])", R"(["holding", 0, 4])"});
        return answers.value(0).startsWith(R"({"values")");
    }, 10000);
    EXPECT_EQ(answers, (QStringList{R"({"values": [16416, 16417]})", R"({"values": [4321, 16416, 16417, 0]})"}));
}
