// The COM port functions of a macro on a run-time back end: a device
// played by python3-serial on one end of a socat pty pair, whose other end
// is COM port 1 below a root folder of the test's own; the buffers are
// tags of the internal memory.
#include "comportpool.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "fakelink.h"
#include "macrocomservice.h"
#include "macroexec.h"
#include "macrolinks.h"
#include "peerprocess.h"
#include "ptypair.h"
#include "rootfolder.h"
#include "serialservice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

// The macro texts below use these numbers literally, as in tag.__tag__13 or the buffer argument
// 11, so a changed value has to be changed there too.
enum Tag { Request = 10, Answer = 11, Pattern = 12, Count = 13, Line = 14, Word = 15, PortError = 16 };

QJsonArray tags()
{
    const auto tag = &MacroLinks::tag;
    // The tests on counts and offsets depend on the sizes given last: 8 bytes for Request, 16 for
    // Answer and 2 for Pattern.
    return QJsonArray{tag(Request, 1, 8, "@200", 8), tag(Answer, 1, 8, "@210", 16), tag(Pattern, 1, 8, "@230", 2),
                      tag(Count, 1, 4, "@240", 0),   tag(Line, 1, 8, "@250", 4),    tag(Word, 1, 4, "@260", 0),
                      tag(PortError, 1, 4, "@270", 0)};
}

// The back end with the texts of the macros' errors kept.
class RecordingExec : public MacroExec
{
public:
    // Keeps Lua errors apart from errNo: a call can fail with an error number and still leave this
    // list empty, and the tests check both.
    bool reportErr(const QString &message) override
    {
        reported << message;
        return true;
    }

    QStringList reported;
};

// A link whose device is a serial port.
class SerialFakeLink : public FakeLink
{
public:
    // Reports the given path as its device, which is what makes the port look taken by a link.
    explicit SerialFakeLink(const QString &device)
        : m_device(device)
    {
    }
    QString getDeviceString() override { return m_device; }

private:
    QString m_device;
};

class MacroComPortsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The root has to be in place before a macro opens a port, because COM port 1 is looked up
        // below it.
        RootFolder::setRoot(root.path());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root.path(), "ttyS0"));
        // Link 2 goes nowhere: only the internal memory is used.
        links = std::make_unique<MacroLinks>(1, tags(), 1000);
        ASSERT_TRUE(links->isValid()) << qPrintable(links->error());
        exec = std::make_unique<RecordingExec>();
        exec->setComs(links->links());
        // Most tests send this request as it stands, 5 bytes with the carriage return. The pattern
        // below is the line end that closes the device's answers.
        ASSERT_TRUE(exec->writeData(Request, QStringLiteral("PING\r")));
        ASSERT_TRUE(exec->writeTag(Pattern, QByteArray("\r\n")));
    }

    void TearDown() override
    {
        // Ports stay open in the process's pool between macros.
        for (unsigned char port : {1, 2, 7}) {
            // The handle borrows the port for one round of the loop only. It may give no port,
            // hence the test before closing.
            ComPortHandle handle(port);
            if (handle.get())
                handle.get()->close();
        }
        // The back end was given the pointers of the links, so it goes first.
        exec.reset();
        links.reset();
        RootFolder::setRoot(QString());
    }

    bool startDevice()
    {
        device = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"),
                                               QStringList{QStringLiteral(SERIAL_DEVICE_SCRIPT), pair.slaveSide()});
        // Waiting for this line keeps a test from sending its request before the script is up.
        device->setReadyLine(QRegularExpression("^ready$"));
        return device->start();
    }

    // Runs the macro; the errors it raised, joined by "|".
    QString run(const QByteArray &source)
    {
        // A text that does not compile comes back as an error string too, so a test expecting an
        // empty result shows the compiler's message.
        RuntimeMacro macro;
        QString error;
        if (kmacro::Lua::compileLua(source, macro.code, error, {}, QStringLiteral("test"), true) != 0)
            return QStringLiteral("compile error: ") + error;
        exec->reported.clear();
        exec->processMacro(&macro);
        return exec->reported.join(QLatin1Char('|'));
    }

    int word(int tag) { return exec->readData(tag).toInt(); }

    // Port 1 is refused as busy, with no Lua error.
    void expectPortOneRefused()
    {
        // The port's own error is fetched in the same macro, straight after the refused open, and
        // stored in a tag where the test can read it.
        EXPECT_EQ(run("tag.__tag__13 = _COMOPEN(1) tag.__tag__16 = _COMERR(1)"), QString());
        EXPECT_EQ(word(Count), 0);
        EXPECT_EQ(exec->errNo(), MacroError::PortOpenFailed);
        EXPECT_EQ(word(PortError), EBUSY);
    }

    QTemporaryDir root;
    PtyPair pair;
    std::unique_ptr<PeerProcess> device;
    std::unique_ptr<MacroLinks> links;
    std::unique_ptr<RecordingExec> exec;
};

} // namespace

TEST_F(MacroComPortsTest, AMacroSendsARequestAndReadsTheAnswerByPatternIntoATag)
{
    ASSERT_TRUE(startDevice()) << qPrintable(device->lastError());
    // The read takes at most 16 bytes into tag 11 and ends at the 2-byte pattern held in tag 12.
    // Its return value, the number of bytes received, goes to tag 13.
    const QByteArray macro = "if _COMOPEN(1) ~= 1 then error('not open') end\n"
                             "_COMCFG(1, 0, 9600, 'n81')\n"
                             "_COMTO(1, 1000)\n"
                             "_COMWR(1, 10, 5)\n"
                             "tag.__tag__13 = _COMRD3(1, 11, 16, 12, 2)\n"
                             "_COMCLOSE(1)\n";
    EXPECT_EQ(run(macro), QString());
    // Seven characters of "PONG 42" and the two of the line end; the rest of the 16-byte tag is
    // expected to be zeros.
    EXPECT_EQ(word(Count), 9);
    EXPECT_EQ(exec->readTag(Answer), QByteArray("PONG 42\r\n").leftJustified(16, '\0'));

    // An answer in two parts is read on until the pattern.
    ASSERT_TRUE(exec->writeData(Request, QStringLiteral("PART\r")));
    EXPECT_EQ(run(macro), QString());
    // Ten characters from the two parts and the line end. A read that stopped after the first part
    // would give fewer.
    EXPECT_EQ(word(Count), 12);
    EXPECT_EQ(exec->readTag(Answer), QByteArray("PART1PART2\r\n").leftJustified(16, '\0'));
}

TEST_F(MacroComPortsTest, OddOffsetsKeepTheByteInFrontAndTheQueueCounts)
{
    ASSERT_TRUE(startDevice()) << qPrintable(device->lastError());
    // The read at offset 1 must leave the A and overwrite the B.
    ASSERT_TRUE(exec->writeTag(Answer, QByteArray("AB")));
    // The delay gives the device time to answer, so that all 9 bytes are in the queue when they
    // are counted and nothing has been read yet.
    EXPECT_EQ(run("_COMOPEN(1) _COMTO(1, 1000) _COMWR2(1, 10, 0, 5) _DELAY(300)\n"
                  "tag.__tag__16 = _COMCINQUE(1)\n"
                  "tag.__tag__13 = _COMRD2(1, 11, 1, 9)"),
              QString());
    EXPECT_EQ(word(PortError), 9) << "bytes waiting";
    EXPECT_EQ(word(Count), 9);
    EXPECT_EQ(exec->readTag(Answer).left(10), QByteArray("APONG 42\r\n"));
}

TEST_F(MacroComPortsTest, ASilentDeviceGivesTheTimeOut)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run("_COMOPEN(1) _COMTO(1, 200)\n"
                  "tag.__tag__13 = _COMRD(1, 11, 4)\n"
                  "tag.__tag__16 = _COMERR(1)"),
              QString())
        << "nothing received is no Lua error";
    // Slightly less than the 200 ms time-out, to allow for rounding between the clocks.
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_EQ(word(Count), 0);
    EXPECT_EQ(exec->errNo(), MacroError::Incomplete);
    EXPECT_EQ(word(PortError), ETIMEDOUT);
    // The port is still open from the macro before and needs no second open.
    EXPECT_EQ(run("_COMRD3(1, 11, 16, 12, 2)"), QString()) << "no pattern found is no Lua error either";
    EXPECT_EQ(exec->errNo(), MacroError::Incomplete);
}

TEST_F(MacroComPortsTest, APortALinkHoldsIsRefused)
{
    QMap<int, CommunicatorInterface *> coms = links->links();
    // The link names the end of the pty pair itself and not the ttyS0 path of the port, so
    // comparing the two texts would not find the conflict.
    SerialFakeLink serialLink(pair.masterSide());
    coms.insert(5, &serialLink);
    exec = std::make_unique<RecordingExec>();
    exec->setComs(coms);
    expectPortOneRefused();
    EXPECT_EQ(run("tag.__tag__13 = _COMOPEN(2)"), QString());
    EXPECT_EQ(exec->errNo(), MacroError::PortOpenFailed) << "no device for port 2";
}

// A barcode reader on the port, which the serial input service reads
// outside any link's channel, keeps it as a link would; once the service
// lets the reader go the macro has the port.
TEST_F(MacroComPortsTest, APortTheSerialInputServiceHoldsIsRefused)
{
    SerialService *service = SerialService::getInstance();
    service->addSerialDevice(5, nullptr, new DeviceSetting(DEVICE_RS232, RootFolder::path("/dev/ttyO0"), 9600, 8, 0, 0),
                             new DriverSetting(20, 0, 1, 0));
    expectPortOneRefused();
    // The open that succeeds after this shows that the refusal came from the service and not from
    // the port.
    service->removeSerialDevice(5);
    EXPECT_EQ(run("tag.__tag__13 = _COMOPEN(1)"), QString());
    EXPECT_EQ(word(Count), 1);
    SerialService::dropInstance();
}

TEST_F(MacroComPortsTest, CountsAndSizesStayInsideTheBufferTag)
{
    // The port is open for all the cases, so the errors come from the arguments and not from a
    // closed port.
    ASSERT_EQ(run("_COMOPEN(1)"), QString());
    // The numbers go just past the tags: 9 bytes from the 8 of Request, 17 into the 16 of Answer,
    // and offset 10 with 7 bytes, which ends at 17. Tag 99 does not exist and gives error 1
    // instead of 6.
    const QList<QPair<QByteArray, QString>> cases{
        {"_COMRD(1, 15, 4)", "COMRD error(6)"},
        {"_COMWR(1, 10, 9)", "COMWR error(6)"},
        {"_COMRD2(1, 11, 10, 7)", "COMRD2 error(6)"},
        {"_COMWR2(1, 10, -1, 2)", "COMWR2 error(6)"},
        {"_COMRD(1, 11, -3)", "COMRD error(6)"},
        {"_COMRD3(1, 11, 17, 12, 2)", "COMRD3 error(6)"},
        {"_COMRD3(1, 11, 4, 12, 5)", "COMRD3 error(6)"},
        {"_COMRD(1, 99, 2)", "COMRD error(1)"},
        {"_COMRD(1, 'x', 2)", "COMRD invalid argument#2"},
        {"_COMRD3(1, 11, 4, 'x', 2)", "COMRD3 invalid argument#2"},
        {"_COMWR(1, 10)", "COMWR: invalid number of argument"},
        {"_COMOPEN()", "COMOPEN: invalid argument"},
    };
    for (const auto &c : cases) {
        const QString reported = run(c.first);
        // Only the end is compared, so text in front of the message does not matter.
        EXPECT_TRUE(reported.endsWith(c.second)) << c.first.constData() << ": " << qPrintable(reported);
    }
}

TEST_F(MacroComPortsTest, PortNumbersAndConfigurationErrors)
{
    // 0 and 256 lie on either side of the numbers 1 to 255. Both set the error number without
    // raising a Lua error.
    EXPECT_EQ(run("tag.__tag__13 = _COMOPEN(0)"), QString());
    EXPECT_EQ(exec->errNo(), MacroError::InvalidArgument);
    EXPECT_EQ(run("tag.__tag__13 = _COMOPEN(256)"), QString());
    EXPECT_EQ(exec->errNo(), MacroError::InvalidArgument);
    EXPECT_EQ(word(Count), 0);

    EXPECT_EQ(run("tag.__tag__13 = _COMCLR(7)"), QString()) << "a port never opened";
    EXPECT_EQ(word(Count), 0);
    EXPECT_EQ(exec->errNo(), MacroError::PortSetupFailed);

    // The frame text may come from a tag as well as from a constant. The sum of 2 below needs both
    // calls to return 1.
    ASSERT_TRUE(exec->writeTag(Line, QByteArray("n82")));
    EXPECT_EQ(run("_COMOPEN(1)\n"
                  "tag.__tag__13 = _COMCFG(1, 0, 115200, 'N81') + _COMCFG(1, 0, 9600, 'tag.__tag__14')"),
              QString());
    EXPECT_EQ(word(Count), 2);
    // A well-formed setting that is refused returns 0 and leaves EINVAL as the port's error,
    // whereas the malformed 'x81' further down raises a Lua error.
    EXPECT_EQ(run("tag.__tag__13 = _COMCFG(1, 0, 230400, 'n81') tag.__tag__16 = _COMERR(1)"), QString());
    EXPECT_EQ(word(Count), 0);
    EXPECT_EQ(exec->errNo(), MacroError::PortSetupFailed);
    EXPECT_EQ(word(PortError), EINVAL);
    EXPECT_TRUE(run("_COMCFG(1, 0, 9600, 'x81')").endsWith("COMCFG invalid argument#3"));
    EXPECT_TRUE(run("_COMTO(1)").endsWith("COMTO: invalid number of argument"));
}

TEST_F(MacroComPortsTest, APortLentToAnotherCallIsRefusedWithoutALuaError)
{
    ASSERT_EQ(run("_COMOPEN(1)"), QString());
    // Holding this handle is what lends the port. It is released at the end of the test, before
    // TearDown borrows the port again to close it.
    ComPortHandle other(1);
    ASSERT_NE(other.get(), nullptr);
    // Three calls are covered at once: the sum is 0 when each of them returns 0.
    EXPECT_EQ(run("tag.__tag__13 = _COMRD(1, 11, 4) + _COMCLR(1) + _COMTO(1, 10)"), QString());
    EXPECT_EQ(word(Count), 0);
    EXPECT_EQ(exec->errNo(), MacroError::PortLent);
}

TEST_F(MacroComPortsTest, AStopRequestEndsAWaitingReadAtOnce)
{
    // The time-out is far above the 3 seconds allowed below, so a read that merely ran out of time
    // would fail the test.
    ASSERT_EQ(run("_COMOPEN(1) _COMTO(1, 10000)"), QString());
    QString reported;
    QElapsedTimer timer;
    timer.start();
    std::thread runner([&] { reported = run("_COMRD(1, 11, 4)"); });
    // Gives the runner time to get into the read, so that the stop meets a wait in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    exec->forceExit();
    // The join also makes it valid to look at the text the other thread has written.
    runner.join();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(reported.endsWith("COMRD error(9)")) << qPrintable(reported);
    exec->clearExit();
}
