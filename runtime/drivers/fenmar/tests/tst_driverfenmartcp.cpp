// The FBs TCP driver on a scripted connection: the lazy connect, the
// connection dropped after failures that leave the stream in doubt and kept
// after a bad sum or a PLC error, no flush, and bit writes without pauses
// between the bits.
#include "driverfenmartcp.h"
#include "fenmartestframes.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A scripted channel that is a connection: closed at first, opened by
// connect() unless the PLC is unreachable.
class ScriptedConnection : public ScriptedChannel
{
public:
    bool reachable = true;
    bool open = false;
    int connects = 0;
    int disconnects = 0;

    bool connect() override
    {
        ++connects;
        open = reachable;
        return open;
    }
    void disconnect() override
    {
        ++disconnects;
        open = false;
        // What the old connection still carried is gone with it.
        char rest[512];
        while (ScriptedChannel::read(rest, sizeof rest) > 0) {
        }
    }
    bool isConnected() override { return open; }
    QString getLastError() override
    {
        return reachable ? QStringLiteral("timed out(110)") : QStringLiteral("Connection refused(111)");
    }
    int write(char *buf, int len) override
    {
        // Nothing goes out on a closed connection.
        return open ? ScriptedChannel::write(buf, len) : -1;
    }
};


} // namespace

TEST(DriverFenmarTCP, TheFirstReadConnectsAndSendsWithoutFlushing)
{
    ScriptedConnection connection;
    connection.answerInTurn({fbsReply("46", "00FF0A0B")});
    DriverFenmarTCP driver;
    EXPECT_EQ(driver.read(&connection, driverCommand("R00010", CommunicatorCommand::WordType, 2)).toHex(),
              QByteArray("ff000b0a"));
    EXPECT_EQ(connection.connects, 1);
    EXPECT_EQ(connection.sent, QList<QByteArray>{fbFrame("014602R00010")});
    EXPECT_EQ(connection.flushes, 0);

    // Open connections are kept.
    EXPECT_FALSE(driver.read(&connection, driverCommand("R00010", CommunicatorCommand::WordType, 2)).isEmpty());
    EXPECT_EQ(connection.connects, 1);
    EXPECT_EQ(connection.disconnects, 0);
}

TEST(DriverFenmarTCP, AnUnreachablePlcEndsTheCallAtOnceWithTheChannelsText)
{
    ScriptedConnection connection;
    connection.reachable = false;
    connection.setRetryTimes(3);
    DriverFenmarTCP driver;
    EXPECT_TRUE(driver.read(&connection, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Connection refused(111)"));
    EXPECT_EQ(connection.connects, 1);
    EXPECT_FALSE(driver.write(&connection, driverCommand("R0", CommunicatorCommand::WordType), QByteArray(2, 'x')));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("Connection refused(111)"));
    EXPECT_EQ(connection.connects, 2);
    EXPECT_TRUE(connection.sent.isEmpty());
}

TEST(DriverFenmarTCP, FailuresThatLeaveTheStreamInDoubtDropTheConnection)
{
    const QByteArray good = fbsReply("46", "1234");
    QByteArray badSum = good;
    badSum[badSum.size() - 2] = badSum.at(badSum.size() - 2) == '0' ? '1' : '0';
    const struct
    {
        QByteArray answer;
        const char *text;
        bool dropped;
    } cases[] = {
        {{}, "read R0: timed out(110)", true},
        {good.left(6), "read R0: too small response packet", true},
        {fbFrame("01460" + QByteArray(300, '0')), "read R0: packet loss", true},
        {badSum, "read R0: LRC error", false},
        {fbFrame("01464"), "read R0: error code 4H", false},
        {fbFrame("01465"), "read R0: error code 5H", false},
    };
    for (const auto &c : cases) {
        ScriptedConnection connection;
        connection.setRetryTimes(3);
        connection.answerInTurn({c.answer});
        DriverFenmarTCP driver;
        EXPECT_TRUE(driver.read(&connection, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty()) << c.text;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.text));
        // The retries after a drop open no connection of their own: the
        // read ends; the others retry on the same connection, but the PLC's
        // error answer is not asked again.
        const bool answered = driver.lastErrorKind() == DriverInterface::ErrorKind::AddressRefused;
        EXPECT_EQ(answered, QByteArray(c.text).contains("error code")) << c.text;
        EXPECT_EQ(connection.sent.size(), c.dropped || answered ? 1 : 4) << c.text;
        EXPECT_EQ(connection.connects, 1) << c.text;
        EXPECT_EQ(connection.disconnects, c.dropped ? 1 : 0) << c.text;
    }
}

// The read after the one that timed out, not its retries.
TEST(DriverFenmarTCP, ReadsResumeOnANewConnectionAfterATimeOut)
{
    ScriptedConnection connection;
    connection.setRetryTimes(3);
    connection.answerInTurn({QByteArray(), fbsReply("46", "1234")});
    DriverFenmarTCP driver;
    EXPECT_TRUE(driver.read(&connection, driverCommand("R0", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(connection.connects, 1);
    EXPECT_EQ(driver.read(&connection, driverCommand("R0", CommunicatorCommand::WordType)).toHex(), QByteArray("3412"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(connection.connects, 2);
    EXPECT_EQ(connection.disconnects, 1);
}

TEST(DriverFenmarTCP, ABitWriteSendsItsFramesBackToBackAfterOneDelay)
{
    ScriptedConnection connection;
    connection.setDelay(40);
    connection.answerInTurn({fbsReply("42")});
    DriverFenmarTCP driver;
    ASSERT_TRUE(
        driver.write(&connection, driverCommand("M0012", CommunicatorCommand::BitRunType, 3), QByteArray(1, 2)));
    ASSERT_EQ(connection.sent.size(), 3);
    EXPECT_EQ(connection.sent.at(1), fbFrame("01423M0013"));
    EXPECT_GE(connection.sentAtMs.at(0), 40);
    EXPECT_LT(connection.sentAtMs.at(2) - connection.sentAtMs.at(0), 40);
}

TEST(DriverFenmarTCP, ABitWriteWhoseReplyTimesOutDropsTheConnection)
{
    ScriptedConnection connection;
    connection.answerInTurn({fbsReply("42"), QByteArray()});
    DriverFenmarTCP driver;
    EXPECT_FALSE(
        driver.write(&connection, driverCommand("M0012", CommunicatorCommand::BitRunType, 3), QByteArray(1, 7)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write M13: timed out(110)"));
    EXPECT_EQ(connection.sent.size(), 2);
    EXPECT_FALSE(connection.open);
}
