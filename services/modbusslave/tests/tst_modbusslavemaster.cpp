// The slave's TCP framing against an outside master: mbpoll reads and
// writes over a connection the test accepts on 127.0.0.1 and drives
// through a context table, values coming from the links' read caches.
#include "slavetesting.h"
#include "modbuscontexttable.h"
#include "modbusframechannel.h"
#include "modbusstatecontextfactory.h"
#include "peerprocess.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on 127.0.0.1 and a free port.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the address is 0, so bind picks a free one and getsockname reads it back. If
        // a step fails, the port stays 0, which mbpoll checks for.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }

    quint16 port() const { return m_port; }
    // A connection accepted within `ms`, or -1.
    int accept(int ms)
    {
        // Waiting in poll first keeps accept from blocking for good when no master connects; a
        // timeout and a poll error both give -1.
        pollfd waiting{m_fd, POLLIN, 0};
        return ::poll(&waiting, 1, ms) > 0 ? ::accept(m_fd, nullptr, nullptr) : -1;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

class ModbusSlaveMasterTest : public testing::Test
{
protected:
    ModbusSlaveMasterTest()
    {
        driver.links.insert(1, &link);
        // Writes go through the link's own write, so no poll thread has to be played while mbpoll
        // waits.
        driver.prevent = true;
        driver.addTag(1, 1, CommunicatorCommand::WordType, QStringLiteral("D0"));
        driver.addTag(2, 1, CommunicatorCommand::DWordType, QStringLiteral("D1"));
        driver.addTag(3, 1, CommunicatorCommand::BitType, QStringLiteral("M0"));
        driver.holding = {{0, 1}, {1, 2}};
        driver.coils = {{0, 3}};
        // The keys are written out and must equal the string keys of the tags' commands, or the
        // reads would miss the cache.
        link.cache.insert(QStringLiteral("D0_2_1"), QByteArray::fromHex("3412"));
        link.cache.insert(QStringLiteral("D1_3_1"), QByteArray::fromHex("78563412"));
        link.cache.insert(QStringLiteral("M0_0_1"), QByteArray::fromHex("01"));
        // The links must be in the driver before sockets are allocated for them. The destructor
        // releases them while link and pool still exist.
        pool.allocateSockets(driver.links);
    }
    ~ModbusSlaveMasterTest() override { pool.releaseSockets(driver.links); }

    // Runs mbpoll once with `arguments` against the slave and answers its
    // requests until it closes the connection; mbpoll's output.
    QString mbpoll(const QStringList &arguments, const QStringList &values = {})
    {
        Listener listener;
        EXPECT_NE(listener.port(), 0);
        // The options come first, then the host, then any values to write. The unit 1 asked for
        // with -a is the same number the channel is created with.
        PeerProcess master(QStringLiteral("mbpoll"),
                           QStringList{"-m", "tcp", "-a", "1", "-1", "-p", QString::number(listener.port())}
                               + arguments + QStringList{"127.0.0.1"} + values);
        master.setMaxLifetime(10000);
        // An early error is returned as if it were output, so the caller's text check fails and
        // prints the reason.
        if (!master.start())
            return master.lastError();
        const int connection = listener.accept(5000);
        if (connection < 0)
            return QStringLiteral("no connection");
        ModbusContextTable table(&pool, QSharedPointer<ModbusStateX86ContextFactory>::create());
        auto context = table.addConnection(std::make_unique<ModbusTcpChannel>(connection, 1), &driver);
        QElapsedTimer clock;
        clock.start();
        // The context reaches Ended when the master closes the connection. Waiting in slices of
        // 100 ms lets the loop notice its limit of 10 s even if nothing arrives.
        while (context->currentState() != ModbusStateContext::Ended && clock.elapsed() < 10000) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 100) > 0)
                context->onMasterReadable();
        }
        table.removeConnection(connection);
        // The output is complete only once the process has finished.
        waitUntil([&] { return !master.isRunning(); }, 5000);
        return QString::fromLocal8Bit(master.output(QProcess::StandardOutput));
    }

    // Declared first, so it is in place before the link, driver and pool are built and outlasts
    // them.
    SteppedClock steppedClock;
    SlaveTestLink link;
    FakeSlaveDriver driver;
    ModbusSyncCommRecordPool pool{1};
};

} // namespace

TEST_F(ModbusSlaveMasterTest, MbpollReadsRegistersAndCoils)
{
    // mbpoll counts from 1, so its references 1 to 3 are registers 0 to 2: D0, then the low and
    // the high word of D1. Coil reference 2 is unmapped and reads as 0.
    const QString registers = mbpoll({"-t", "4:hex", "-r", "1", "-c", "3"});
    EXPECT_TRUE(registers.contains("[1]: \t0x1234")) << qPrintable(registers);
    EXPECT_TRUE(registers.contains("[2]: \t0x5678")) << qPrintable(registers);
    EXPECT_TRUE(registers.contains("[3]: \t0x1234")) << qPrintable(registers);
    const QString coils = mbpoll({"-t", "0", "-r", "1", "-c", "2"});
    EXPECT_TRUE(coils.contains("[1]: \t1")) << qPrintable(coils);
    EXPECT_TRUE(coils.contains("[2]: \t0")) << qPrintable(coils);
}

TEST_F(ModbusSlaveMasterTest, MbpollWritesARegister)
{
    // 0x1235: not the value in the link's cache, so it is written.
    const QString written = mbpoll({"-t", "4", "-r", "1"}, {"4661"});
    EXPECT_TRUE(written.contains("Written 1 references")) << qPrintable(written);
    // 4661 is 0x1235, recorded low byte first as 3512. Checking link.writes shows that the value
    // reached the link and that mbpoll was not merely sent an echo.
    EXPECT_EQ(link.writes, QStringList{QStringLiteral("D0_2_1=3512")});
}
