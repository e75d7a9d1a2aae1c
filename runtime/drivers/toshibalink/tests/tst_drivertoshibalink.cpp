// The Toshiba link driver on a scripted controller: the start of
// communication, area reads and bit writes, the controller's error and waiting
// texts, attempts, pacing and pauses on the monotonic clock.
#include "clock.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivertoshibalink.h"
#include "scriptedchannel.h"

#include <QMap>
#include <cstring>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

const QByteArray acknowledgement("\x01TLT1R051\x06W000001010007\x02" "00000\x03");
const QByteArray eot("\x04");

// The controller's answer message around `text`.
QByteArray answer(const QByteArray &text)
{
    return "\x01TLT1R051\x06R00000101" + QByteArray::number(text.size()).rightJustified(4, '0') + text;
}

QByteArray framed(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

// A controller behind a UDP channel: area images as texts of '0' and '1'
// by area code, bit writes stored. Queued faults replace its next answers.
class ScriptedController : public ScriptedChannel
{
public:
    ScriptedController()
    {
        setResponder([this](const QByteArray &request) { return respond(request); });
    }

    bool query(IoCtlCode code, QVariant &value) override
    {
        if (code != IOCTL_REMOTE_PORT || !portKnown)
            return false;
        value = QVariant::fromValue<quint16>(50001);
        return true;
    }
    bool configure(IoCtlCode code, QVariant value) override
    {
        if (code == IOCTL_LOCAL_PORT)
            boundPort = value.toInt();
        return ScriptedChannel::configure(code, value);
    }
    int getTimeout() override { return timeout; }
    int readSome(char *buf, int len) override
    {
        if (busyTexts == 0)
            return ScriptedChannel::readSome(buf, len);
        // The controller says it is at work, a while apart, before it answers.
        --busyTexts;
        if (clock)
            clock->advance(100);
        const QByteArray busy = framed(busyText);
        std::memcpy(buf, busy.constData(), size_t(busy.size()));
        return busy.size();
    }
    QString getLastError() override { return QStringLiteral("channel: timed out"); }

    // The area reads sent, by area code.
    QList<int> areaReads() const
    {
        QList<int> codes;
        for (const QByteArray &frame : sent) {
            if (frame.contains("\x02" "012"))
                codes.append(frame.mid(frame.indexOf("\x02" "012") + 4, 2).toInt());
        }
        return codes;
    }
    QList<QByteArray> bitWrites() const
    {
        QList<QByteArray> writes;
        for (const QByteArray &frame : sent) {
            if (frame.contains("\x02" "010"))
                writes.append(frame);
        }
        return writes;
    }

    QMap<int, QByteArray> areas{{10, QByteArray(512, '0')}, {11, QByteArray(256, '0')}, {12, QByteArray(128, '0')}};
    QList<QByteArray> faults;
    int busyTexts = 0;
    bool portKnown = true;
    int boundPort = 0;
    int timeout = 500;
    // Requests holding `busyOn` are answered after `busyCount` waiting texts.
    QByteArray busyOn;
    int busyCount = 0;
    QByteArray busyText = "0141";
    SteppedClock *clock = nullptr;

private:
    QByteArray respond(const QByteArray &request)
    {
        if (!busyOn.isEmpty() && request.contains(busyOn))
            busyTexts = busyCount;
        if (!faults.isEmpty())
            return faults.takeFirst();
        if (request == acknowledgement)
            return eot;
        const int read = request.indexOf("\x02" "012");
        if (read >= 0)
            return answer(framed("012" + request.mid(read + 4, 2) + areas.value(request.mid(read + 4, 2).toInt())));
        const int write = request.indexOf("\x02" "010");
        if (write >= 0) {
            const int code = request.mid(write + 4, 2).toInt();
            const int bit = request.mid(write + 6, 4).toInt();
            areas[code][bit - 1] = request.at(write + 10);
            return answer(framed("013" + request.mid(write + 4, 7)));
        }
        return QByteArray();
    }
};

class ToshibaDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.clock = &clock;
        controller.setRetryTimes(3);
    }

    // Starts communication with a first read, then forgets its frames.
    void start()
    {
        driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
        ASSERT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
        controller.sent.clear();
    }

    SteppedClock clock;
    ScriptedController controller;
    DriverToshibaLink driver;
};

} // namespace

TEST_F(ToshibaDriver, TheFirstAccessBindsTheControllersPortAndReadsTheThreeMasks)
{
    controller.areas[10] = "1" + QByteArray(9, '0');
    EXPECT_EQ(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)), QByteArray("\x01"));
    EXPECT_EQ(controller.boundPort, 50001);
    EXPECT_EQ(controller.areaReads(), (QList<int>{10, 11, 12, 10}));
    EXPECT_EQ(controller.sent.first().size(), 32);
    EXPECT_EQ(controller.sent.count(acknowledgement), 4);
    EXPECT_EQ(driver.exchangeTimeoutMs(), 1500);

    controller.sent.clear();
    EXPECT_EQ(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)), QByteArray("\x01"));
    EXPECT_EQ(controller.areaReads(), QList<int>{10});
}

TEST_F(ToshibaDriver, ReadsCutBitsAndBytesOutOfTheAreaImage)
{
    controller.areas[10] = "101" + QByteArray(13, '0');
    controller.areas[11] = "00000000" "10000001" "01000000" "11110000";
    const ExpectedRead cases[] = {
        {"IO1", CommunicatorCommand::BitRunType, 3, "\x05"},
        {"IO2", CommunicatorCommand::BitType, 1, QByteArray(1, '\0')},
        {"IO3", CommunicatorCommand::BitType, 1, "\x01"},
        {"GIO9", CommunicatorCommand::ByteType, 2, "\x81\x02"},
        {"gio25", CommunicatorCommand::BlockType, 1, "\x0f"},
        {"GIO16", CommunicatorCommand::BitRunType, 3, "\x05"},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (const auto &c : cases) {
        controller.sent.clear();
        EXPECT_EQ(driver.read(&controller, driverCommand(c.address, c.type, c.length)).toHex(), c.bytes.toHex())
            << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << driver.getLastError().toStdString();
        EXPECT_EQ(controller.areaReads().size(), 1) << c.address;
    }
}

TEST_F(ToshibaDriver, ReadsBeyondTheImageOrOfOtherTypesFail)
{
    controller.areas[12] = QByteArray(16, '1');
    ASSERT_NO_FATAL_FAILURE(start());
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *error;
    } cases[] = {
        {"PIO15", CommunicatorCommand::BitRunType, 3, "read PIO15> read IO bit(s): invalid response"},
        {"PIO9", CommunicatorCommand::ByteType, 2, "read PIO9> read IO byte(s): invalid response"},
        {"M1", CommunicatorCommand::BitType, 1, "read M1> invalid address"},
        {"IO0", CommunicatorCommand::BitType, 1, "read IO0> invalid address"},
        {"IO1", CommunicatorCommand::WordType, 1, "read IO1> invalid data type: Word"},
        {"IO1", CommunicatorCommand::QWordType, 1, "read IO1> invalid data type: Quad Word"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(driver.read(&controller, driverCommand(c.address, c.type, c.length)).isEmpty()) << c.address;
        EXPECT_TRUE(driver.hasError());
        EXPECT_EQ(driver.getLastError().toStdString(), c.error);
        // An address or type the link does not carry is refused; a short
        // image is the controller's failure.
        const bool refused = !QByteArray(c.error).contains("invalid response");
        EXPECT_EQ(driver.lastErrorKind() == DriverInterface::ErrorKind::AddressRefused, refused) << c.address;
    }
}

TEST_F(ToshibaDriver, ABitIsWrittenAfterItsAreaReadOnlyWhenItDiffers)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(driver.write(&controller, driverCommand("PIO3", CommunicatorCommand::BitType), "\x01"));
    EXPECT_FALSE(driver.hasError()) << driver.getLastError().toStdString();
    EXPECT_EQ(controller.areaReads(), QList<int>{12});
    EXPECT_EQ(controller.bitWrites(),
              QList<QByteArray>{QByteArray("\x01TLT1R051\x05R000001010012\x02" "010120003" "1\x03")});
    EXPECT_EQ(controller.sent.last(), acknowledgement);
    EXPECT_EQ(controller.areas[12].left(4), QByteArray("0010"));

    controller.sent.clear();
    EXPECT_TRUE(driver.write(&controller, driverCommand("PIO3", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(controller.areaReads(), QList<int>{12});
    EXPECT_TRUE(controller.bitWrites().isEmpty());
}

TEST_F(ToshibaDriver, ABitRunIsWrittenBitByBit)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(driver.write(&controller, driverCommand("GIO9", CommunicatorCommand::BitRunType, 3), "\x05"));
    EXPECT_EQ(controller.areas[11].mid(8, 3), QByteArray("101"));
    EXPECT_EQ(controller.bitWrites().size(), 2);
    EXPECT_EQ(controller.areaReads().size(), 3);
    controller.sent.clear();
    EXPECT_TRUE(driver.write(&controller, driverCommand("GIO9", CommunicatorCommand::BitRunType, 0), ""));
    EXPECT_TRUE(controller.sent.isEmpty());
}

TEST_F(ToshibaDriver, WritesOutsideTheReportedAddressesOrOfOtherTypesAreRefused)
{
    controller.areas[12] = QByteArray(8, '0');
    ASSERT_NO_FATAL_FAILURE(start());
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *error;
    } cases[] = {
        {"IO0", CommunicatorCommand::BitType, 1, "invalid address for write: IO0"},
        {"PIO9", CommunicatorCommand::BitType, 1, "invalid address for write: PIO9"},
        {"PIO7", CommunicatorCommand::BitRunType, 3, "invalid address for write: PIO7"},
        {"IO513", CommunicatorCommand::BitType, 1, "invalid address for write: IO513"},
        {"M1", CommunicatorCommand::BitType, 1, "invalid address for write: M1"},
        {"IO1", CommunicatorCommand::WordType, 1, "invalid data type for write: Word"},
        {"IO1", CommunicatorCommand::ByteType, 1, "invalid data type for write: Byte"},
        {"IO1", CommunicatorCommand::BlockType, 1, "invalid data type for write: Ascii/Block"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(driver.write(&controller, driverCommand(c.address, c.type, c.length), "\xff")) << c.address;
        EXPECT_EQ(driver.getLastError().toStdString(), std::string("write ") + c.address + "> " + c.error);
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << c.address;
    }
    EXPECT_TRUE(controller.sent.isEmpty());
}

TEST_F(ToshibaDriver, TheExchangeTimeOutIsThreeChannelTimeOutsUpTo5000Ms)
{
    for (const auto &c : {std::make_pair(2000, 5000), std::make_pair(500, 1500), std::make_pair(0, 5000),
                          std::make_pair(1, 3), std::make_pair(-5, 5000)}) {
        DriverToshibaLink fresh;
        controller.timeout = c.first;
        fresh.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
        EXPECT_EQ(fresh.exchangeTimeoutMs(), c.second) << c.first;
    }
}

TEST_F(ToshibaDriver, TheControllersFaultsFailTheAttemptAndValuesResume)
{
    const QByteArray nak("\x15\x02" "E09 busy\x03");
    const QByteArray image = answer(framed("01210" + QByteArray(512, '1')));
    const struct
    {
        QList<QByteArray> faults;
        const char *error;
        qint64 pausedMs;
        DriverInterface::ErrorKind kind;
    } cases[] = {
        // The controller's error message is its answer: no pause, as no
        // attempt follows. An unknown message makes the second attempt
        // wait 2 s.
        {{nak}, "E09 busy", 0, DriverInterface::ErrorKind::AddressRefused},
        {{eot, eot}, "receive EOT, try again", 0, DriverInterface::ErrorKind::DeviceFailure},
        {{answer(framed("01211" "1111")), answer(framed("01211" "1111"))}, "012111111", 2000,
         DriverInterface::ErrorKind::DeviceFailure},
        {{"garbage", "garbage"}, "unknown response after request", 2000, DriverInterface::ErrorKind::DeviceFailure},
        {{image, framed("E77"), image, framed("E77")}, "E77", 2000, DriverInterface::ErrorKind::DeviceFailure},
        {{image, "x", image, "x"}, "unknown response after ACK,TEXT", 2000, DriverInterface::ErrorKind::DeviceFailure},
        {{QByteArray(), QByteArray()}, "channel: timed out", 0, DriverInterface::ErrorKind::DeviceFailure},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    controller.setRetryTimes(1);
    for (const auto &c : cases) {
        controller.faults = c.faults;
        const qint64 before = clock.monotonicMs();
        EXPECT_TRUE(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)).isEmpty());
        EXPECT_EQ(driver.getLastError().toStdString(), std::string("read IO1> ") + c.error);
        EXPECT_EQ(driver.lastErrorKind(), c.kind) << c.error;
        // The pause, and the pacing of the two attempts' area reads.
        EXPECT_GE(clock.monotonicMs() - before, c.pausedMs) << c.error;
        EXPECT_LE(clock.monotonicMs() - before, c.pausedMs + 2 * 31) << c.error;

        EXPECT_EQ(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)), QByteArray(1, '\0'))
            << c.error;
        EXPECT_FALSE(driver.hasError()) << c.error;
    }
}

TEST_F(ToshibaDriver, AFailingReadMakesRetryPlusOneAttempts)
{
    ASSERT_NO_FATAL_FAILURE(start());
    controller.faults = {eot, eot, eot, eot};
    EXPECT_TRUE(driver.read(&controller, driverCommand("GIO4", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(controller.areaReads().size(), 4);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read GIO4> receive EOT, try again"));
}

// Whatever its text, the controller's error message is asked once.
TEST_F(ToshibaDriver, AReadOrWriteTheControllerRefusesIsNotTriedAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray nak("\x15\x02" "E77 no such thing\x03");
    controller.faults = {nak, nak, nak, nak};
    EXPECT_TRUE(driver.read(&controller, driverCommand("GIO4", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(controller.areaReads().size(), 1);
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read GIO4> E77 no such thing"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);

    controller.faults = {nak, nak, nak, nak};
    EXPECT_FALSE(driver.write(&controller, driverCommand("GIO4", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(controller.areaReads().size(), 2);
    EXPECT_TRUE(controller.bitWrites().isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write GIO4> E77 no such thing"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
}

TEST_F(ToshibaDriver, WaitingTextsAreSkippedUntilTheExchangeTimeOut)
{
    controller.areas[10] = "10";
    ASSERT_NO_FATAL_FAILURE(start());
    controller.setRetryTimes(0);
    const struct
    {
        const char *request;
        const char *text;
        int count;
        bool done;
        const char *error;
    } cases[] = {
        {"\x02" "012", "0141", 2, true, ""},
        {"\x02" "012", "0131", 14, true, ""},
        {"\x02" "012", "0141", 15, false, "read IO1> failed to read"},
        {"\x02" "00000", "0141", 2, true, ""},
        {"\x02" "00000", "0141", 15, false, "read IO1> failed to read"},
    };
    for (const auto &c : cases) {
        controller.busyOn = c.request;
        controller.busyCount = c.count;
        controller.busyText = c.text;
        const QByteArray value = driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
        EXPECT_EQ(value, c.done ? QByteArray("\x01") : QByteArray()) << c.request << c.count;
        EXPECT_EQ(driver.getLastError().toStdString(), c.done ? driver.getLastError().toStdString() : c.error);
        EXPECT_EQ(driver.hasError(), !c.done);
        controller.busyTexts = 0;
    }

    // A bit write's answer may be waited for as well.
    controller.busyOn = "\x02" "010";
    controller.busyCount = 3;
    EXPECT_TRUE(driver.write(&controller, driverCommand("IO2", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(controller.areas[10].left(2), QByteArray("11"));
    controller.busyCount = 15;
    EXPECT_FALSE(driver.write(&controller, driverCommand("IO2", CommunicatorCommand::BitType), QByteArray(1, '\0')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write IO2> failed to write"));
}

TEST_F(ToshibaDriver, ABitWriteTheControllerRefusesFails)
{
    ASSERT_NO_FATAL_FAILURE(start());
    controller.setRetryTimes(0);
    const QByteArray image = answer(framed("01210" + QByteArray(512, '0')));
    const struct
    {
        QList<QByteArray> faults;
        const char *error;
    } cases[] = {
        {{image, eot, "\x15\x02" "E03 address out of range\x03"}, "E03 address out of range"},
        {{image, eot, eot}, "receive EOT, try again"},
        {{image, eot, "junk"}, "unknown response after ACK,TEXT"},
        // The answer to another bit reads as the controller still at work.
        {{image, eot, answer(framed("013100005" "1"))}, "channel: timed out"},
        {{image, eot, answer(framed("013100001" "1")), framed("E1")}, "E1"},
    };
    for (const auto &c : cases) {
        controller.faults = c.faults;
        EXPECT_FALSE(driver.write(&controller, driverCommand("IO1", CommunicatorCommand::BitType), "\x01"));
        EXPECT_EQ(driver.getLastError().toStdString(), std::string("write IO1> ") + c.error);
    }
}

TEST_F(ToshibaDriver, PacingAndPausesFollowTheMonotonicClockWhateverTheWallClockDoes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    clock.setWallTime(QDateTime::currentDateTime().addDays(-1));
    qint64 before = clock.monotonicMs();
    driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
    EXPECT_FALSE(driver.hasError());
    // Nothing passed since the last area read: it waits out the 30 ms.
    EXPECT_EQ(clock.monotonicMs() - before, 31);

    clock.setWallTime(QDateTime::currentDateTime().addDays(1));
    clock.advance(30);
    before = clock.monotonicMs();
    driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
    EXPECT_EQ(clock.monotonicMs() - before, 0);

    // The second attempt waits 2 s, the last none.
    controller.setRetryTimes(1);
    controller.faults = {"garbage", "garbage"};
    clock.advance(30);
    before = clock.monotonicMs();
    clock.setWallTime(QDateTime::currentDateTime().addYears(-1));
    driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType));
    EXPECT_EQ(clock.monotonicMs() - before, 2000);
}

TEST_F(ToshibaDriver, AStartThatFailsIsTriedAgainByTheNextAccess)
{
    controller.portKnown = false;
    EXPECT_TRUE(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("can't re-bind local port"));
    EXPECT_TRUE(controller.sent.isEmpty());

    controller.portKnown = true;
    controller.faults = {eot};
    EXPECT_FALSE(driver.write(&controller, driverCommand("IO1", CommunicatorCommand::BitType), "\x01"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to initialize communication driver"));
    EXPECT_EQ(controller.areaReads(), QList<int>{10});

    controller.areas[11] = QByteArray(257, '0');
    controller.sent.clear();
    EXPECT_TRUE(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to initialize communication driver"));
    EXPECT_EQ(controller.areaReads(), (QList<int>{10, 11}));

    controller.areas[11] = QByteArray(256, '0');
    EXPECT_EQ(driver.read(&controller, driverCommand("IO1", CommunicatorCommand::BitType)), QByteArray(1, '\0'));
    EXPECT_FALSE(driver.hasError());
}
