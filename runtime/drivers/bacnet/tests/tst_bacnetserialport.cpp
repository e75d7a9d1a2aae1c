// The serial port under the MS/TP node, on socat pty pairs below a root
// folder of the test's own; the panel's bridge requests are recorded.
#include "bacnetserialporttransport_linux.h"
#include "iobridge.h"
#include "inheriteddescriptors.h"
#include "ptypair.h"
#include "recordingserialline.h"
#include "scopedrootfolder.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace BACnet;

namespace {

// The far end of a pty pair, as the other station on the line.
class FarEnd
{
public:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. O_NONBLOCK lets read()
    // return at once when nothing has arrived.
    explicit FarEnd(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~FarEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    // A failed ASSERT leaves only this function. The test is marked as failed but its body runs
    // on.
    void write(const QByteArray &octets) { ASSERT_EQ(::write(m_fd, octets.constData(), octets.size()), octets.size()); }
    QByteArray read()
    {
        char buffer[256];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // Nothing pending, end of file and a read error all give an empty array, so callers can
        // poll without telling them apart.
        return got > 0 ? QByteArray(buffer, static_cast<int>(got)) : QByteArray();
    }
    // Everything that arrives within `ms`, once `expected` octets are there.
    QByteArray readAll(int expected, int ms = 3000)
    {
        // Octets may come in several pieces, so they are collected over repeated reads. After a
        // timeout the shorter result is returned and the caller's comparison fails.
        QByteArray all;
        waitUntil([&] {
            all += read();
            return all.size() >= expected;
        }, ms);
        return all;
    }

private:
    int m_fd;
};

class SerialPortTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_scopedRoot = std::make_unique<ScopedRootFolder>(m_root.path());
        IoBridge::setInstance(&bridge);
    }
    // Tests install bridge and line objects that live in their own bodies. Both global pointers
    // are reset here so that none of them carries over into the next test.
    void TearDown() override
    {
        IoBridge::setInstance(nullptr);
        SerialLine::setInstance(nullptr);
    }

    // A pty pair whose runtime end is "/dev/<name>" below the root folder.
    std::unique_ptr<PtyPair> linkedPair(const QString &name)
    {
        auto pair = std::make_unique<PtyPair>();
        // The function returns a value, so it cannot use a fatal assertion. The pair is returned
        // even after a failure, and the caller must keep it for as long as it uses the line.
        if (!pair->start() || !pair->linkBelow(m_root.path(), name))
            ADD_FAILURE() << "no pty pair: " << pair->lastError().toStdString();
        return pair;
    }

    RecordingIoBridge bridge;

private:
    // Declared before m_scopedRoot and so destroyed after it: the folder outlives the object that
    // was given its path.
    QTemporaryDir m_root;
    std::unique_ptr<ScopedRootFolder> m_scopedRoot;
};

TEST(SerialReadTimeout, WholeTenthsOfASecondAtLeastOne)
{
    // Rounds down to tenths and keeps the result between 1 and 255: 295 ms gives 2, 50 ms gives 1
    // and 100000 ms gives 255. VTIME is a single octet, and a 0 there together with VMIN 0 would
    // make reads return without waiting.
    const struct {
        unsigned int milliseconds;
        int tenths;
    } cases[] = {{0, 1}, {50, 1}, {80, 1}, {95, 1}, {100, 1}, {295, 2}, {550, 5},
                 {1620, 16}, {3000, 30}, {25599, 255}, {100000, 255}};
    for (const auto &c : cases)
        EXPECT_EQ(SerialReadTimeout::tenths(c.milliseconds), c.tenths) << c.milliseconds;
}

TEST_F(SerialPortTest, ComNumberOpensTtyOThenTtyS)
{
    // COM1 finds both names and must take ttyO1. For COM2 only ttyS2 exists, so it has to fall
    // back.
    const auto both = linkedPair(QStringLiteral("ttyO1"));
    const auto serialOnly = linkedPair(QStringLiteral("ttyS1"));
    const auto fallback = linkedPair(QStringLiteral("ttyS2"));
    FarEnd ttyO1(both->slaveSide());
    FarEnd ttyS1(serialOnly->slaveSide());
    FarEnd ttyS2(fallback->slaveSide());

    BacnetSerialPortTransport com1(QStringLiteral("COM1"), 38400);
    ASSERT_TRUE(com1.Open());
    EXPECT_TRUE(com1.Open()) << "open already";
    com1.Write(reinterpret_cast<const unsigned char *>("\x55\xFF"), 0, 2);
    EXPECT_EQ(ttyO1.readAll(2).toHex(), "55ff");
    // Silence on ttyS1 shows that the octets went to the preferred device alone.
    EXPECT_TRUE(ttyS1.read().isEmpty());

    BacnetSerialPortTransport com2(QStringLiteral("COM2"), 38400);
    ASSERT_TRUE(com2.Open());
    // Offset 1 and count 2 skip the first octet, so 02 03 goes out.
    com2.Write(reinterpret_cast<const unsigned char *>("\x01\x02\x03"), 1, 2);
    EXPECT_EQ(ttyS2.readAll(2).toHex(), "0203");

    BacnetSerialPortTransport com3(QStringLiteral("COM3"), 38400);
    EXPECT_FALSE(com3.Open()) << "no such device";
    BacnetSerialPortTransport noNumber(QStringLiteral("COM"), 38400);
    EXPECT_FALSE(noNumber.Open());
}

// A program the panel starts (the bridge server itself) must not hold the
// line: the line stays open at the device while it runs.
TEST_F(SerialPortTest, AProgramStartedWhileTheLineIsOpenDoesNotHoldIt)
{
    const auto pair = linkedPair(QStringLiteral("ttyS1"));
    BacnetSerialPortTransport com1(QStringLiteral("COM1"), 38400);
    ASSERT_TRUE(com1.Open());
    // Symbolic links are resolved, because the name is compared with the targets of open
    // descriptors.
    const QString line = QFileInfo(pair->masterSide()).canonicalFilePath();
    // The line must show up in this process first. Otherwise its absence from the child would
    // prove nothing.
    ASSERT_TRUE(openDescriptorTargets().contains(line)) << line.toStdString();
    const QSet<QString> inherited = descriptorTargetsOfAChild();
    // An empty set would also lack the line, so the child must have reported something.
    ASSERT_FALSE(inherited.isEmpty());
    EXPECT_FALSE(inherited.contains(line));
}

TEST_F(SerialPortTest, PanelBaudRatesOnly)
{
    const auto pair = linkedPair(QStringLiteral("ttyO4"));
    const struct {
        int baud;
        speed_t speed;
    } accepted[] = {{9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto &c : accepted) {
        // The inner class is used directly because the test needs its descriptor to ask the
        // terminal for its settings.
        BacnetSerialPortTransport::Impl port(QStringLiteral("COM4"), c.baud);
        ASSERT_TRUE(port.Open()) << c.baud;
        termios settings;
        ASSERT_EQ(::tcgetattr(port.descriptor(), &settings), 0);
        EXPECT_EQ(::cfgetospeed(&settings), c.speed) << c.baud;
        EXPECT_EQ(::cfgetispeed(&settings), c.speed) << c.baud;
        // Only these bits are compared. CS8 alone means eight data bits, no parity, one stop bit
        // and no hardware flow control.
        EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8)) << "8N1";
        EXPECT_EQ(settings.c_lflag, tcflag_t(0)) << "raw";
    }
    // 4800 is a rate that termios knows, so the refusal comes from the port's own list and not
    // from the system.
    for (const int refused : {4800, 14400, 0}) {
        BacnetSerialPortTransport::Impl port(QStringLiteral("COM4"), refused);
        EXPECT_FALSE(port.Open()) << refused;
        EXPECT_EQ(port.descriptor(), -1) << "closed again";
    }
}

TEST_F(SerialPortTest, ReadReturnsOnTheFirstOctetOrAfterTheRoundedTimeout)
{
    const auto pair = linkedPair(QStringLiteral("ttyO1"));
    FarEnd far(pair->slaveSide());
    BacnetSerialPortTransport port(QStringLiteral("COM1"), 9600);
    ASSERT_TRUE(port.Open());

    unsigned char buffer[16] = {};
    QElapsedTimer timer;
    timer.start();
    // 50 ms is raised to one tenth, so the wait is nominally 100 ms; the lower bound of 90 leaves
    // some slack.
    EXPECT_EQ(port.Read(buffer, 0, 8, 50), 0);
    // 50 ms is a whole tenth on the terminal; ptys are loose, hence wide margins.
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 1000);

    timer.restart();
    // 295 ms is cut to two tenths, nominally 200 ms, hence the lower bound of 180.
    EXPECT_EQ(port.Read(buffer, 0, 8, 295), 0);
    EXPECT_GE(timer.elapsed(), 180);
    EXPECT_LT(timer.elapsed(), 1000);

    far.write(QByteArray("\x55", 1));
    timer.restart();
    // Eight octets are asked for but one is enough to end the wait. Offset 3 puts it into
    // buffer[3].
    EXPECT_EQ(port.Read(buffer, 3, 8, 3000), 1);
    EXPECT_LT(timer.elapsed(), 1500) << "returns on the first octet";
    EXPECT_EQ(buffer[3], 0x55);
}

TEST_F(SerialPortTest, SameReadTimeoutReachesTheLineOnce)
{
    const auto pair = linkedPair(QStringLiteral("ttyO1"));
    BacnetSerialPortTransport::Impl port(QStringLiteral("COM1"), 19200);
    ASSERT_TRUE(port.Open());
    // Opening changes the line settings too, so the count is taken afterwards and only the
    // difference is checked.
    const int afterOpen = port.lineSettingChanges();
    ASSERT_TRUE(port.setReadTimeout(295));
    ASSERT_TRUE(port.setReadTimeout(295));
    EXPECT_EQ(port.lineSettingChanges(), afterOpen + 1);
    termios settings;
    ASSERT_EQ(::tcgetattr(port.descriptor(), &settings), 0);
    EXPECT_EQ(settings.c_cc[VTIME], 2);
    // With VMIN 0 a read may end with no octets once VTIME has run out.
    EXPECT_EQ(settings.c_cc[VMIN], 0);
}

TEST_F(SerialPortTest, UnreadOctetsAreGoneAfterAWrite)
{
    const auto pair = linkedPair(QStringLiteral("ttyO1"));
    FarEnd far(pair->slaveSide());
    BacnetSerialPortTransport port(QStringLiteral("COM1"), 38400);
    ASSERT_TRUE(port.Open());
    far.write(QByteArray("stale"));
    // All five octets must have arrived before the write. A late one could come in after the input
    // was discarded and still be read.
    ASSERT_TRUE(waitUntil([&] { return port.BytesToRead() == 5; }));
    port.Write(reinterpret_cast<const unsigned char *>("x"), 0, 1);
    EXPECT_EQ(port.BytesToRead(), 0);
    unsigned char buffer[8];
    EXPECT_EQ(port.Read(buffer, 0, 8, 100), 0);
    // Only the input is discarded; the octet just written still reaches the far end.
    EXPECT_EQ(far.readAll(1), QByteArray("x"));
}

TEST_F(SerialPortTest, RequestsToTheBridgeSwitchRs485ButNotOnX86Panels)
{
    const auto pair = linkedPair(QStringLiteral("ttyO3"));
    FarEnd far(pair->slaveSide());
    RecordingSerialLine line;
    line.setPortPath(3, pair->masterSide());
    using Requests = QList<QPair<unsigned long, int>>;
    // The lists are compared in order: on opening, direction off comes before RS-485 mode on.
    const Requests onOpen{{IoBridge::Rs485DirectionOff, 3}, {IoBridge::Rs485ModeOn, 3}};
    const Requests beforeSending{{IoBridge::Rs485DirectionOn, 3}};

    for (const bool x86 : {false, true}) {
        SCOPED_TRACE(x86);
        // Drops the requests of the first round, so the x86 round must show an empty list of its
        // own.
        bridge.clear();
        line.setX86Panel(x86);
        SerialLine::setInstance(&line);
        BacnetSerialPortTransport port(QStringLiteral("COM3"), 38400);
        ASSERT_TRUE(port.Open());
        EXPECT_EQ(bridge.requests(), x86 ? Requests() : onOpen);
        // The return value differs by panel: 0 where the bridge switches the direction, the octet
        // count on x86. The three octets arrive in both cases.
        EXPECT_EQ(port.Write(reinterpret_cast<const unsigned char *>("abc"), 0, 3), x86 ? 3 : 0);
        EXPECT_EQ(far.readAll(3), QByteArray("abc"));
        // Exactly one request is added by the write, direction on. No request to switch it off
        // again follows.
        EXPECT_EQ(bridge.requests(), x86 ? Requests() : onOpen + beforeSending);
    }
    EXPECT_FALSE(line.calls(RecordingSerialLine::LowLatency).isEmpty()) << "low latency asked for";
}

TEST_F(SerialPortTest, NoBridgeMeansTheLineCannotBeUsed)
{
    const auto pair = linkedPair(QStringLiteral("ttyO1"));
    // Replaces the bridge from SetUp. The pty exists and is linked, so the failed Open() is due to
    // the bridge and not to a missing device.
    RecordingIoBridge missing(-1);
    IoBridge::setInstance(&missing);
    RecordingSerialLine line;
    line.setPortPath(1, pair->masterSide());
    SerialLine::setInstance(&line);
    BacnetSerialPortTransport::Impl port(QStringLiteral("COM1"), 38400);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.descriptor(), -1);
}

} // namespace
