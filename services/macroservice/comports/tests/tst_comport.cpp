// A macro's COM port on one end of a socat pty pair, found below a root
// folder of the test's own; the test plays the device on the other end.
#include "comport.h"
#include "iobridge.h"
#include "platform.h"
#include "ptypair.h"
#include "rootfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives each test a fresh root folder, a running pty pair and an unopened port. A test links the
// pair below the root under the name it wants and then opens the port.
class ComPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        RootFolder::setRoot(root.path());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        // Non-blocking, so that fromDevice can poll: with nothing to read, the call returns at
        // once and the time limit still holds.
        device = ::open(QFile::encodeName(pair.slaveSide()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(device, 0);
    }

    void TearDown() override
    {
        port.close();
        if (device >= 0)
            ::close(device);
        // The root is set through a static call and outlives the fixture, so it is reset before
        // the temporary folder goes.
        RootFolder::setRoot(QString());
    }

    // The pty's other end under the root as `name` ("ttyS0").
    void linkPort(const QString &name) { ASSERT_TRUE(pair.linkBelow(root.path(), name)); }

    // Polls every 5 ms until `size` bytes have come or the time is up. The result may be shorter
    // after a time-out, or longer when one read brings more than was asked for.
    QByteArray fromDevice(int size, int timeoutMs = 2000)
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        char buffer[256];
        while (bytes.size() < size && timer.elapsed() < timeoutMs) {
            const ssize_t count = ::read(device, buffer, sizeof buffer);
            if (count > 0)
                bytes.append(buffer, int(count));
            else
                ::usleep(5000);
        }
        return bytes;
    }

    // Members are destroyed in reverse order, so the folder goes last, after the port and the pty
    // pair linked into it.
    QTemporaryDir root;
    PtyPair pair;
    ComPort port;
    int device = -1;
};

// A TSeries panel with a recording bridge for the life of the object.
class TSeriesPanel
{
public:
    // The old model is saved in the initializer list, before the body replaces it, so the
    // destructor can put it back.
    explicit TSeriesPanel(const QString &model)
        : m_model(Platform::getInstance()->model())
    {
        Platform::getInstance()->setModel(model);
        IoBridge::setInstance(&bridge);
    }
    ~TSeriesPanel()
    {
        // The bridge is a member of this object, so its registration has to end before the member
        // is destroyed.
        IoBridge::setInstance(nullptr);
        Platform::getInstance()->setModel(m_model);
    }

    RecordingIoBridge bridge;

private:
    QString m_model;
};

} // namespace

TEST_F(ComPortTest, OpensTheTtyONameElseTheTtySNameBelowTheRoot)
{
    EXPECT_FALSE(port.open(0));
    EXPECT_EQ(port.lastErr(), EINVAL);
    EXPECT_FALSE(port.open(1));
    EXPECT_EQ(port.lastErr(), ENOENT);
    linkPort("ttyS0");
    ASSERT_TRUE(port.open(1)) << port.lastErr();
    EXPECT_TRUE(port.open(1)) << "open already";
    // The path is the "ttyO" name even though only a "ttyS" link exists here; port 3 gives index
    // 2.
    EXPECT_EQ(ComPort::devicePath(3), root.filePath("dev/ttyO2"));
}

TEST_F(ComPortTest, BytesPassRawBothWays)
{
    linkPort("ttyO0");
    ASSERT_TRUE(port.open(1));
    // These bytes are ones a line in cooked mode would act on or change: 0x03 interrupts, CR and
    // LF get translated, 0x11 and 0x13 are flow control. The length is given because of the zero
    // byte inside.
    const QByteArray request("\x01\x03\r\n\x00\xff\x11\x13", 8);
    // Starts as true to show that the call itself clears the flag.
    bool interrupted = true;
    EXPECT_EQ(port.write(request.constData(), request.size(), -1, interrupted), request.size());
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(fromDevice(request.size()).toHex(), request.toHex());

    const QByteArray answer("\r\n\x00\x7f\x80OK", 7);
    ASSERT_EQ(::write(device, answer.constData(), size_t(answer.size())), answer.size());
    ::usleep(50000);
    EXPECT_EQ(port.numBytesInQue(), answer.size());
    char buffer[16] = {};
    EXPECT_EQ(port.read(buffer, sizeof buffer, -1, interrupted), answer.size());
    EXPECT_EQ(QByteArray(buffer, answer.size()).toHex(), answer.toHex());
}

TEST_F(ComPortTest, ASilentDeviceEndsTheReadAfterTheTimeOut)
{
    linkPort("ttyS0");
    ASSERT_TRUE(port.open(1));
    port.setTimeout(150);
    char buffer[4];
    bool interrupted = true;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.read(buffer, sizeof buffer, -1, interrupted), 0);
    // A little under the 150 ms set, to allow for timer rounding.
    EXPECT_GE(timer.elapsed(), 140);
    // Ends, however late a busy machine wakes the reader.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(port.lastErr(), ETIMEDOUT);
}

TEST_F(ComPortTest, AnInterruptEndsTheWaitAtOnceAndStaysReadable)
{
    linkPort("ttyS0");
    ASSERT_TRUE(port.open(1));
    port.setTimeout(10000);
    int interrupt[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, interrupt), 0);
    // Nobody reads this byte, so the other end stays readable and ends both the read and the write
    // below.
    ASSERT_EQ(::write(interrupt[0], "x", 1), 1);
    char buffer[4];
    bool interrupted = false;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.read(buffer, sizeof buffer, interrupt[1], interrupted), 0);
    EXPECT_TRUE(interrupted);
    EXPECT_LT(timer.elapsed(), 10000 / 2) << "the time-out is not waited for";
    // The interrupt wins over a port that could take the bytes: nothing is written and the answer
    // is 0.
    EXPECT_EQ(port.write("ab", 2, interrupt[1], interrupted), 0);
    EXPECT_TRUE(interrupted) << "the stop stands for every wait";
    ::close(interrupt[0]);
    ::close(interrupt[1]);
}

TEST_F(ComPortTest, ConfigTakesTheSeventeenRatesAndThePartsOfAnEightNOneLine)
{
    // The arguments are valid, so the failure comes from the closed port alone.
    EXPECT_FALSE(port.config(0, 9600, 0, 8, 1));
    EXPECT_EQ(port.lastErr(), EBADF) << "not open";
    linkPort("ttyS0");
    ASSERT_TRUE(port.open(1));
    for (unsigned long baud : {50, 75, 110, 134, 150, 200, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200, 38400,
                               57600, 115200})
        EXPECT_TRUE(port.config(0, baud, 0, 8, 1)) << baud;
    // 9601 shows that a rate is not rounded to its neighbour, and 230400 that the list ends at
    // 115200.
    for (unsigned long baud : {0, 49, 9601, 230400})
        EXPECT_FALSE(port.config(0, baud, 0, 8, 1)) << baud;
    EXPECT_EQ(port.lastErr(), EINVAL);
    // A pty takes neither a parity bit nor another character size (the
    // kernel refuses them), so the line here keeps 8 data bits and no parity.
    EXPECT_TRUE(port.config(0, 9600, 0, 8, 2)) << port.lastErr();
    EXPECT_FALSE(port.config(0, 9600, 3, 8, 1)) << "parity 0 to 2 only";
    EXPECT_FALSE(port.config(0, 9600, 0, 9, 1)) << "5 to 8 data bits only";
    EXPECT_TRUE(port.config(9, 9600, 0, 8, 1)) << "a panel that is no TSeries ignores the serial type";
}

TEST_F(ComPortTest, ATSeriesPanelSelectsTheSerialTypeThroughTheBridge)
{
    linkPort("ttyO1");
    ASSERT_TRUE(port.open(2));
    {
        // The inner block ends this panel before the next one is made, so each restores the model
        // it found.
        TSeriesPanel panel(QStringLiteral("PC"));
        ASSERT_TRUE(port.config(2, 9600, 0, 8, 1));
        EXPECT_TRUE(panel.bridge.requests().isEmpty());
    }
    TSeriesPanel panel(QStringLiteral("TK6071iP"));
    using Request = QPair<unsigned long, int>;
    // Each serial type is paired with the exact requests, in order, that one config call must
    // make.
    const QList<QPair<int, QList<Request>>> types{{0, {{0x1004, 1}, {0x1007, 1}}},
                                                  {1, {{0x1005, 1}, {0x1007, 1}}},
                                                  {2, {{0x1004, 1}, {0x1006, 1}}}};
    for (const auto &type : types) {
        // Drops the requests of the round before, so that the comparison sees one config call
        // only.
        panel.bridge.clear();
        ASSERT_TRUE(port.config(type.first, 9600, 0, 8, 1)) << type.first;
        EXPECT_EQ(panel.bridge.requests(), type.second) << type.first;
    }
    // RS-485 sends after switching the direction to transmit.
    panel.bridge.clear();
    bool interrupted = false;
    EXPECT_EQ(port.write("ping", 4, -1, interrupted), 4);
    // The port still has type 2 from the last round of the loop, so the write makes a single
    // direction request before its bytes go out.
    EXPECT_EQ(panel.bridge.requests(), (QList<Request>{{0x1005, 1}}));
    EXPECT_EQ(fromDevice(4), QByteArray("ping"));
    // On this model an unknown type is an error, while a panel that is no TSeries accepts even
    // type 9.
    EXPECT_FALSE(port.config(3, 9600, 0, 8, 1));
    EXPECT_EQ(port.lastErr(), EINVAL);
}

TEST(ComPortNames, ALinkDevicePathNamesItsPort)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
    QFile target(root.filePath("pty"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    // Only "ttyS4" exists and it links to a plain file, which is enough for comparing names; port
    // 5 has index 4.
    ASSERT_TRUE(QFile::link(target.fileName(), root.filePath("dev/ttyS4")));
    RootFolder::setRoot(root.path());
    EXPECT_TRUE(ComPort::namesPort("/dev/ttyO4", 5));
    EXPECT_TRUE(ComPort::namesPort("/dev/ttyS4", 5));
    EXPECT_TRUE(ComPort::namesPort(root.filePath("dev/ttyO4"), 5));
    // The path itself has no port name in it; it matches because the "ttyS4" link leads to the
    // same file.
    EXPECT_TRUE(ComPort::namesPort(target.fileName(), 5)) << "the same device file";
    EXPECT_FALSE(ComPort::namesPort("/dev/ttyO4", 4));
    EXPECT_FALSE(ComPort::namesPort(target.fileName(), 4));
    EXPECT_FALSE(ComPort::namesPort("ETHERNET", 5));
    EXPECT_FALSE(ComPort::namesPort(QString(), 5));
    RootFolder::setRoot(QString());
}
