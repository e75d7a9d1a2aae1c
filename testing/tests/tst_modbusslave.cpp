// The libmodbus test slave, driven by a libmodbus master over TCP and,
// through a socat pty pair, over RTU.
#include "peerprocess.h"
#include "waituntil.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <modbus.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

const QString slaveProgram = QStringLiteral(HMI_MODBUS_TEST_SLAVE);

struct ModbusDeleter
{
    // Closing comes first because it still needs the context that modbus_free releases. unique_ptr
    // skips the deleter for a null pointer, so a context that could not be made needs no check
    // here.
    void operator()(modbus_t *context) const
    {
        modbus_close(context);
        modbus_free(context);
    }
};
using Modbus = std::unique_ptr<modbus_t, ModbusDeleter>;

// Gives null both when no context could be made and when the connection failed; in the second case
// reset() frees the context. Callers must check before using it.
Modbus connectTcp(quint16 port)
{
    Modbus master(modbus_new_tcp("127.0.0.1", port));
    if (master && modbus_connect(master.get()) != 0)
        master.reset();
    return master;
}

// Reads one register of the table; -1 on failure.
int readRegister(modbus_t *master, int address, bool input = false)
{
    uint16_t value = 0;
    const int rc = input ? modbus_read_input_registers(master, address, 1, &value)
                         : modbus_read_registers(master, address, 1, &value);
    // The calls return the number of registers read, so 1 is success. The value is widened to int,
    // which keeps 0xFFFF (65535) apart from -1.
    return rc == 1 ? value : -1;
}

// Capture 1 is the whole list of ports: "ready 4001 4002" gives "4001 4002", which readyPorts
// splits.
QRegularExpression readyLine()
{
    return QRegularExpression("^ready ([\\d ]+)$");
}

// Needs a peer started with readyLine(). Without a match the capture is empty, split still yields
// one empty part, and the list is a single 0 rather than empty.
QList<quint16> readyPorts(const PeerProcess &slave)
{
    QList<quint16> ports;
    for (const QString &port : slave.readyMatch().captured(1).split(QLatin1Char(' ')))
        ports << port.toUShort();
    return ports;
}

// A slave on one free port, started with extra arguments.
class TcpSlave
{
public:
    explicit TcpSlave(const QStringList &arguments)
        : m_peer(slaveProgram, QStringList({"--tcp", "0"}) + arguments)
    {
        // The slave picks its own port for "--tcp 0", so this line tells both that it is ready and
        // which number it got.
        m_peer.setReadyLine(readyLine());
    }
    bool start() { return m_peer.start(); }
    QString lastError() const { return m_peer.lastError(); }
    // Call only after start() has succeeded. Each call opens a connection of its own, and null
    // means it failed.
    Modbus connect() const { return connectTcp(readyPorts(m_peer).value(0)); }

private:
    PeerProcess m_peer;
};

} // namespace

TEST(ModbusSlave, ServesPresetValuesOfAllFourTables)
{
    // Values after the first go to the following addresses: register 10 gets 1234 and 11 gets
    // 0xBEEF; coils 3, 4 and 5 get 1, 0 and 1.
    TcpSlave slave({"--set", "HR:10=1234,0xBEEF", "--set", "IR:7=42", "--set", "CO:3=1,0,1",
                    "--set", "DI:9999=1"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const Modbus master = slave.connect();
    ASSERT_TRUE(master);

    uint16_t registers[3] = {};
    // Starts one address before the presets, so a table shifted by one would show: 9 must still be
    // 0.
    ASSERT_EQ(modbus_read_registers(master.get(), 9, 3, registers), 3) << modbus_strerror(errno);
    EXPECT_EQ(registers[0], 0);
    EXPECT_EQ(registers[1], 1234);
    EXPECT_EQ(registers[2], 0xBEEF);
    EXPECT_EQ(readRegister(master.get(), 7, true), 42);

    uint8_t coils[4] = {};
    ASSERT_EQ(modbus_read_bits(master.get(), 3, 4, coils), 4) << modbus_strerror(errno);
    // The fourth coil, at address 6, lies past the presets and keeps its 0.
    EXPECT_EQ(std::vector<uint8_t>(coils, coils + 4), std::vector<uint8_t>({1, 0, 1, 0}));
    uint8_t input = 0;
    ASSERT_EQ(modbus_read_input_bits(master.get(), 9999, 1, &input), 1) << modbus_strerror(errno);
    EXPECT_EQ(input, 1);
}

TEST(ModbusSlave, KeepsWrittenRegistersAndCoils)
{
    TcpSlave slave({});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const Modbus master = slave.connect();
    ASSERT_TRUE(master);

    ASSERT_EQ(modbus_write_register(master.get(), 20, 0xA55A), 1) << modbus_strerror(errno);
    EXPECT_EQ(readRegister(master.get(), 20), 0xA55A);
    ASSERT_EQ(modbus_write_bit(master.get(), 5, 1), 1) << modbus_strerror(errno);
    uint8_t coil = 0;
    ASSERT_EQ(modbus_read_bits(master.get(), 5, 1, &coil), 1);
    EXPECT_EQ(coil, 1);
}

TEST(ModbusSlave, AnswersOutsideItsTablesWithIllegalDataAddress)
{
    // A size of 100 leaves addresses 0 to 99.
    TcpSlave slave({"--size", "100"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const Modbus master = slave.connect();
    ASSERT_TRUE(master);

    uint16_t registers[2] = {};
    // Two registers from 99 would need address 100, one too many, while two from 98 just fit. The
    // errno check tells the slave's refusal from a mere time-out, which also returns -1.
    EXPECT_EQ(modbus_read_registers(master.get(), 99, 2, registers), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_read_registers(master.get(), 98, 2, registers), 2);
}

TEST(ModbusSlave, RampedRegistersCountUpAndOthersStay)
{
    // "HR:100:3" ramps the three registers 100 to 102, so 103 has to stay 0.
    TcpSlave slave({"--ramp", "HR:100:3", "--ramp", "IR:5", "--period", "20"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const Modbus master = slave.connect();
    ASSERT_TRUE(master);

    const int first = readRegister(master.get(), 100);
    // A failed read is -1; let through, it would lower the target below to 2.
    ASSERT_GE(first, 0);
    // Waits for at least 3 more, not exactly 3, as several ticks may pass between two reads.
    EXPECT_TRUE(waitUntil([&] { return readRegister(master.get(), 100) >= first + 3; }, 3000));
    uint16_t block[4] = {};
    ASSERT_EQ(modbus_read_registers(master.get(), 100, 4, block), 4);
    // One tick moves the whole ramp at once, so its registers stay equal.
    EXPECT_EQ(block[1], block[0]);
    EXPECT_EQ(block[2], block[0]);
    EXPECT_EQ(block[3], 0);
    EXPECT_GT(readRegister(master.get(), 5, true), 0);
}

TEST(ModbusSlave, ServesSeveralClientsAtOnce)
{
    TcpSlave slave({"--set", "HR:1=11"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const Modbus first = slave.connect();
    const Modbus second = slave.connect();
    ASSERT_TRUE(first && second);

    EXPECT_EQ(readRegister(second.get(), 1), 11);
    ASSERT_EQ(modbus_write_register(first.get(), 1, 22), 1);
    // The first client's write is seen through the second, so connections share one set of tables.
    EXPECT_EQ(readRegister(second.get(), 1), 22);
    EXPECT_EQ(readRegister(first.get(), 1), 22);
}

TEST(ModbusSlave, ServesSeveralPortsFromOneProcess)
{
    PeerProcess peer(slaveProgram, {"--tcp", "0", "--tcp", "0", "--tcp", "0"});
    peer.setReadyLine(readyLine());
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    const QList<quint16> ports = readyPorts(peer);
    // Must stop the test here, as at(0) below needs a port in the list.
    ASSERT_EQ(ports.size(), 3);

    const Modbus writer = connectTcp(ports.at(0));
    ASSERT_TRUE(writer);
    ASSERT_EQ(modbus_write_register(writer.get(), 3, 333), 1);
    // Goes through the writer's own port as well, which then serves two connections.
    for (quint16 port : ports) {
        const Modbus reader = connectTcp(port);
        ASSERT_TRUE(reader) << port;
        EXPECT_EQ(readRegister(reader.get(), 3), 333) << port;
    }
}

TEST(ModbusSlave, GivenPortIsReadyWhenItAcceptsConnections)
{
    // No ready line is set, so start() goes by the port itself: once it returns, connectTcp cannot
    // come too early.
    PeerProcess peer(slaveProgram, {"--tcp", "{port}", "--set", "HR:0=7"});
    ASSERT_TRUE(peer.start()) << qPrintable(peer.lastError());
    const Modbus master = connectTcp(peer.port());
    ASSERT_TRUE(master);
    EXPECT_EQ(readRegister(master.get(), 0), 7);
}

TEST(ModbusSlave, RejectsBadArgumentsWithAMessage)
{
    // Each list is wrong in one way: no line to serve, an unknown table, a second value that would
    // land on address 10000, a coil value other than 0 or 1, a ramp of no registers, a range
    // running backwards, a device that does not exist.
    const QList<QStringList> cases = {
        {},
        {"--tcp", "0", "--set", "XX:1=2"},
        {"--tcp", "0", "--set", "HR:9999=1,2"},
        {"--tcp", "0", "--set", "CO:1=2"},
        {"--tcp", "0", "--ramp", "HR:1:0"},
        {"--ports", "20-10"},
        {"--rtu", "/nonexistent/tty"},
    };
    for (const QStringList &arguments : cases) {
        PeerProcess peer(slaveProgram, arguments);
        peer.setReadyLine(readyLine());
        EXPECT_FALSE(peer.start()) << qPrintable(arguments.join(QLatin1Char(' ')));
        // A program that cannot be launched fails start() too; the prefix shows that the slave ran
        // and explained itself.
        EXPECT_TRUE(peer.lastError().contains(QLatin1String("hmi_modbus_test_slave: ")))
            << qPrintable(peer.lastError());
    }
}

TEST(ModbusSlave, EndsCleanlyOnTerminate)
{
    // A bare QProcess, because the exit status and code are what is checked here.
    QProcess slave;
    slave.start(slaveProgram, {"--tcp", "0"});
    // Waits for the ready line so that SIGTERM meets a slave that is already up. A process killed
    // by the signal would give CrashExit instead of NormalExit.
    ASSERT_TRUE(slave.waitForReadyRead(5000)) << qPrintable(slave.errorString());
    EXPECT_TRUE(slave.readAllStandardOutput().startsWith("ready "));
    slave.terminate();
    ASSERT_TRUE(slave.waitForFinished(5000));
    EXPECT_EQ(slave.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(slave.exitCode(), 0);
}

TEST(ModbusSlave, ServesRtuOverAPtyPair)
{
    // Declared before the slave and the master, so the pty pair is taken down after both.
    PeerProcess line("socat", {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
    // socat logs this on standard error after naming both ptys, so the two names are in the output
    // once start() returns.
    line.setReadyLine(QRegularExpression("starting data transfer loop"), QProcess::StandardError);
    ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
    QStringList ptys;
    auto names = QRegularExpression("PTY is (\\S+)")
                     .globalMatch(QString::fromLocal8Bit(line.output(QProcess::StandardError)));
    while (names.hasNext())
        ptys << names.next().captured(1);
    ASSERT_EQ(ptys.size(), 2);

    PeerProcess slave(slaveProgram, {"--rtu", ptys.at(0), "--baud", "19200", "--parity", "E",
                                     "--slave", "3", "--set", "HR:5=777"});
    // readyLine() would insist on port numbers, so only the start of the line is matched here.
    slave.setReadyLine(QRegularExpression("^ready "));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());

    const Modbus master(modbus_new_rtu(qPrintable(ptys.at(1)), 19200, 'E', 8, 1));
    ASSERT_TRUE(master);
    ASSERT_EQ(modbus_connect(master.get()), 0) << modbus_strerror(errno);
    // 0 s and 300000 µs: the request that stays unanswered costs 0.3 s.
    modbus_set_response_timeout(master.get(), 0, 300000);

    // Another station's request is left unanswered and does not upset the slave.
    modbus_set_slave(master.get(), 4);
    EXPECT_EQ(readRegister(master.get(), 5), -1);
    // A time-out means silence; an exception reply would also read as -1 but set another errno.
    EXPECT_EQ(errno, ETIMEDOUT);
    // Discards bytes received but not read, so that nothing left of the failed exchange is taken
    // for part of the next reply.
    modbus_flush(master.get());

    modbus_set_slave(master.get(), 3);
    EXPECT_EQ(readRegister(master.get(), 5), 777);
    ASSERT_EQ(modbus_write_register(master.get(), 6, 4242), 1) << modbus_strerror(errno);
    EXPECT_EQ(readRegister(master.get(), 6), 4242);
}
