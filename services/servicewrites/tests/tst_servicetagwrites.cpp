// Service writes through a link of the byte-map driver built by link
// control: bad texts never reach the device, a refusal and a silent station
// are told once with the tag and the reason, a write to a silent station
// lands when it answers again.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "kmessagecenter.h"
#include "polltesting.h"
#include "servicetagwrites.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Link = 2;
// The ids the project below gives its tags: Word is 1 and Float is 2. Their types show in the
// messages as UINT(16) and FLOAT.
enum Tag { Word = 1, Float };

// One link with one station and two tags. The tags sit at HR1 and HR4 so that their registers do
// not overlap, the float being four bytes long.
QJsonObject project()
{
    const auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", Link}, {"type", type}, {"address", address}};
    };
    const QJsonArray types{
        QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                    {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}},
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", Link}, {"name", "PLC1"}, {"port", 2000},
                                         {"driver", "test_bytemap_drv"}, {"model", "Modbus TCP"}, {"interval", 10}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", Link}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(Word, "setpoint", 4, "HR1"), tag(Float, "ratio", 7, "HR4")}},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125},
                                                {"bitBlockSize", 2008}, {"types", types}}}},
    };
}

// Every message the service posts, as "title: text".
class RecordingCenter : public KMessageCenterInterface
{
public:
    RecordingCenter() { KHost::setMessageCenter(this); }
    // Unregisters before the object goes, so the host is not left with a pointer to a dead center.
    ~RecordingCenter() override { KHost::setMessageCenter(nullptr); }

    // The entry object is ignored and nothing is merged: a message posted twice makes two lines,
    // which is how the tests see that a failure was told only once.
    void postMessage(const QObject *, const QString &title, const QString &text) override
    {
        lines << title + QStringLiteral(": ") + text;
    }
    void removeMessage(const QObject *) override {}

    QStringList lines;
};

// Calls the driver's method by name, at once and in the test's own thread, so the new behaviour is
// set when this returns. The method must be invokable and take a QString and a bool, as the result
// of the call is not looked at.
void steer(DriverInterface *driver, const char *operation, const QString &address, bool on)
{
    QMetaObject::invokeMethod(driver->getThisObject(), operation, Qt::DirectConnection, Q_ARG(QString, address),
                              Q_ARG(bool, on));
}

// Keeps the log lines that begin with "write", so other traffic of the running poll does not count
// in the tests.
QStringList writesIn(const QStringList &log)
{
    QStringList writes;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("write")))
            writes << line;
    }
    return writes;
}

class ServiceTagWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
        controller.setSystemVariable(fixture.systemVariable());
        controller.initCommunicationDriver();
        controller.startGlobalSession();
        // Observed before the wait below, which needs the station to be read.
        observeTag(controller, screen, Word);
        // Writes wait for a first good read of their station.
        ASSERT_TRUE(waitUntil([this] { return link()->status(1) == 1; }));
        // Comes after the driver's start because link() is looked up in the controller.
        writes.setLinks({{Link, link()}});
    }

    // Runs before the members are destroyed: the reading thread is asked to stop and waited for
    // while `writes` and `center`, which it may still lead to, are alive.
    void TearDown() override
    {
        controller.stopCommunicatorReadingThreadAndCleanUp();
        controller.waitCommunicatorReadingThread();
    }

    CommunicatorInterface *link() { return controller.getCommunicatorInterface(Link); }
    // The project has a single link, so its driver is the first one.
    DriverInterface *driver() const { return controller.drivers().at(0); }

    // The order matters, as members are destroyed from the last to the first: `writes` goes while
    // the center it posts to and the controller owning its link still exist.
    ControllerProject fixture{project()};
    CommunicatorController controller;
    QObject screen;
    RecordingCenter center;
    ServiceTagWrites writes{QStringLiteral("MQTT Commands")};
};

} // namespace

TEST_F(ServiceTagWritesTest, ATextThatIsNoValueOfTheTagIsNeverWrittenAndToldOnce)
{
    const struct
    {
        int tag;
        const char *text;
        const char *told;
    } cases[] = {
        {Word, "abc", "MQTT Commands: cannot write \"abc\" to setpoint: \"abc\" is not a whole number"},
        {Word, "70000", "MQTT Commands: cannot write \"70000\" to setpoint: 70000 does not fit a UINT(16) tag"},
        {Word, "2.5", "MQTT Commands: cannot write \"2.5\" to setpoint: \"2.5\" is not a whole number"},
        {Word, "-1", "MQTT Commands: cannot write \"-1\" to setpoint: -1 does not fit a UINT(16) tag"},
        {Float, "x", "MQTT Commands: cannot write \"x\" to ratio: \"x\" is not a number"},
        {Float, "1e40", "MQTT Commands: cannot write \"1e40\" to ratio: 1e40 is out of the range of a FLOAT tag"},
    };
    // No write lands between the cases, so failures already told stay remembered throughout. Each
    // case still gets its line because its failure differs from the ones before.
    for (const auto &c : cases) {
        center.lines.clear();
        for (int again = 0; again < 3; ++again)
            EXPECT_FALSE(writes.writeText(c.tag, QString::fromLatin1(c.text))) << c.text;
        EXPECT_EQ(center.lines, QStringList{QString::fromLatin1(c.told)});
    }
    // Sending happens on the poll thread, so a write let through by mistake needs time to reach
    // the log; checked at once, an empty log would prove little.
    QTest::qWait(100);
    EXPECT_TRUE(writesIn(driverLog(driver())).isEmpty()) << qPrintable(driverLog(driver()).join('\n'));
}

TEST_F(ServiceTagWritesTest, AValueOfTheTagLandsAndIsToldAsWritten)
{
    // Made before the write, or a quick end could be missed.
    QSignalSpy finished(&writes, &ServiceTagWrites::finished);
    EXPECT_TRUE(writes.writeText(Word, QStringLiteral("65535")));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished.first(), (QVariantList{Word, QStringLiteral("65535"), true, QString()}));
    // 65535 is the top of the tag's range, so both bytes are 0xff.
    EXPECT_EQ(driverValue(driver(), QStringLiteral("HR1")), QByteArray("\xff\xff", 2));
    EXPECT_TRUE(center.lines.isEmpty());
}

TEST_F(ServiceTagWritesTest, AWriteTheDeviceRefusesIsToldOnceWithItsReason)
{
    steer(driver(), "setRefused", QStringLiteral("HR1"), true);
    QSignalSpy finished(&writes, &ServiceTagWrites::finished);
    for (int again = 0; again < 3; ++again) {
        // True even though the device will refuse: the text is a good value and went to its link.
        // The refusal arrives later, through finished().
        EXPECT_TRUE(writes.writeText(Word, QStringLiteral("7")));
        // Each round waits for its own end, so three separate writes are refused before the single
        // message is checked.
        ASSERT_TRUE(waitUntil([&] { return finished.size() == again + 1; }));
    }
    EXPECT_EQ(center.lines,
              QStringList{QStringLiteral("MQTT Commands: cannot write \"7\" to setpoint: refused: no such address HR1")});
    EXPECT_EQ(link()->status(1), 1) << "a refusal is an answer";
}

TEST_F(ServiceTagWritesTest, AWriteToASilentStationLandsWhenItAnswersAgain)
{
    steer(driver(), "setFailing", QStringLiteral("HR1"), true);
    // Status 2 is the station in error. Waiting for it makes sure the write is kept from the start
    // rather than sent and left unanswered.
    ASSERT_TRUE(waitUntil([this] { return link()->status(1) == 2; }));
    QSignalSpy finished(&writes, &ServiceTagWrites::finished);
    EXPECT_TRUE(writes.writeText(Word, QStringLiteral("8")));
    EXPECT_TRUE(writes.writeText(Word, QStringLiteral("9"))) << "the later value takes the waiting one's place";
    // Long enough for a wrong end to show, yet far below the default hold of 10000 ms, so the
    // write cannot expire here. The replaced 8 must not report an end either.
    QTest::qWait(600);
    EXPECT_TRUE(finished.isEmpty());
    steer(driver(), "setFailing", QStringLiteral("HR1"), false);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished.first(), (QVariantList{Word, QStringLiteral("9"), true, QString()}));
    // The low byte comes first. The length is given because the second byte is zero and would
    // otherwise end the literal.
    EXPECT_EQ(driverValue(driver(), QStringLiteral("HR1")), QByteArray("\x09\x00", 2));
    // One write in the log means 8 never reached the device, neither before 9 nor after it.
    EXPECT_EQ(writesIn(driverLog(driver())).size(), 1) << qPrintable(driverLog(driver()).join('\n'));
    EXPECT_TRUE(center.lines.isEmpty()) << qPrintable(center.lines.join('\n'));
}

TEST_F(ServiceTagWritesTest, AWriteThatWaitsLongerThanItsHoldIsToldOnce)
{
    // Set before the writes, since each keeps the hold in force when it was made.
    writes.setHoldMs(300);
    steer(driver(), "setFailing", QStringLiteral("HR1"), true);
    ASSERT_TRUE(waitUntil([this] { return link()->status(1) == 2; }));
    QSignalSpy finished(&writes, &ServiceTagWrites::finished);
    for (int again = 0; again < 2; ++again) {
        EXPECT_TRUE(writes.writeText(Word, QStringLiteral("8")));
        // The second write is made only after the first has expired, so it waits out a hold of its
        // own and fails the same way, with no second message.
        ASSERT_TRUE(waitUntil([&] { return finished.size() == again + 1; }));
        EXPECT_FALSE(finished.last().at(2).toBool());
    }
    ASSERT_EQ(center.lines.size(), 1);
    // Only the start is compared: what follows the bracket is left open by this test.
    EXPECT_TRUE(center.lines.first().startsWith(
        QStringLiteral("MQTT Commands: cannot write \"8\" to setpoint: station 1 of link 2 did not answer HR1 (")))
        << qPrintable(center.lines.first());
    // An expired write is dropped without having been sent, although the device could still have
    // been tried.
    EXPECT_TRUE(writesIn(driverLog(driver())).isEmpty());
}

// A message that cannot be read is told once for each fault of its source,
// and again only after a message of that source was read.
TEST_F(ServiceTagWritesTest, AMessageThatCannotBeReadIsToldOncePerFaultUntilOneIsRead)
{
    const QString source = QStringLiteral("a message of Setpoints");
    const QString other = QStringLiteral("the reply of ReadValues");
    const QString twice = QStringLiteral("it names a member twice");
    // The two sources alternate with the same fault, which shows that each is remembered apart:
    // six calls give two messages.
    for (int again = 0; again < 3; ++again) {
        writes.messageRead(source, twice);
        writes.messageRead(other, twice);
    }
    // A new fault of the same source is told although the earlier one still stands.
    writes.messageRead(source, QStringLiteral("it is no object"));
    // An empty fault means a message was read. It clears what was told for this source only, so of
    // the two calls below the first is told again and the second stays silent: four messages in
    // all.
    writes.messageRead(source, QString());
    writes.messageRead(source, twice);
    writes.messageRead(other, twice);
    const QString told = QStringLiteral("MQTT Commands: nothing written from %1: %2");
    EXPECT_EQ(center.lines, (QStringList{told.arg(source, twice), told.arg(other, twice),
                                         told.arg(source, QStringLiteral("it is no object")), told.arg(source, twice)}));
}

// A write keeps the hold it was given, whatever another write of the same
// service asks for later: a schedule's start held for the rest of its
// window is not dropped at the hold of a write made after it. The write
// goes out while its station answers, and meets it in error: the poll
// thread is in a slow read when the device falls silent.
TEST_F(ServiceTagWritesTest, AWriteKeepsItsOwnHoldWhenALaterWriteAsksForLess)
{
    QMetaObject::invokeMethod(driver()->getThisObject(), "setReadDelay", Qt::DirectConnection, Q_ARG(int, 300));
    // Gives the poll thread time to get into a delayed read before the device falls silent.
    QTest::qWait(400);
    QSignalSpy finished(&writes, &ServiceTagWrites::finished);
    writes.setHoldMs(60000);
    steer(driver(), "setFailing", QStringLiteral("HR1"), true);
    // Unlike in the tests above, the error status is not waited for: the write has to leave while
    // the station still counts as answering.
    EXPECT_TRUE(writes.writeText(Word, QStringLiteral("8")));
    writes.setHoldMs(200);
    // Ten times the later hold of 200 ms and a small part of the write's own 60000 ms: had the
    // write taken the later hold, it would have ended by now.
    QTest::qWait(2000);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(center.lines.isEmpty()) << qPrintable(center.lines.join('\n'));
    steer(driver(), "setFailing", QStringLiteral("HR1"), false);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished.first(), (QVariantList{Word, QStringLiteral("8"), true, QString()}));
    EXPECT_EQ(driverValue(driver(), QStringLiteral("HR1")), QByteArray("\x08\x00", 2));
}

// A write the device leaves unanswered while its station answers reads (it
// missed one frame, or fell silent just then) goes once more once the
// link has had time to judge the station: it lands then, telling nothing,
// or, unanswered again beside good reads, it is told once.
TEST_F(ServiceTagWritesTest, AnUnansweredWriteGoesOnceMoreAndIsToldOnlyWhenThatFailsToo)
{
    // The round that lands comes first, and the values differ, so the second round starts with no
    // failure remembered for the tag.
    for (const bool answersTheSecond : {true, false}) {
        center.lines.clear();
        // Emptied so that the counts below cover this round's attempts alone.
        QMetaObject::invokeMethod(driver()->getThisObject(), "clearLog", Qt::DirectConnection);
        steer(driver(), "setWriteFailing", QStringLiteral("HR1"), true);
        QSignalSpy finished(&writes, &ServiceTagWrites::finished);
        const QString value = answersTheSecond ? QStringLiteral("8") : QStringLiteral("9");
        EXPECT_TRUE(writes.writeText(Word, value));
        // The first attempt must be in the log before the device is mended; mended sooner, it
        // could be answered and there would be no second attempt to test.
        ASSERT_TRUE(waitUntil([&] { return writesIn(driverLog(driver())).size() == 1; }));
        if (answersTheSecond)
            steer(driver(), "setWriteFailing", QStringLiteral("HR1"), false);
        // The longer limit leaves room for the pause before the second attempt.
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 15000)) << answersTheSecond;
        EXPECT_EQ(finished.first().at(2).toBool(), answersTheSecond);
        // Exactly two attempts in both rounds: the write is repeated once, and an unanswered
        // repeat is not followed by a third.
        EXPECT_EQ(writesIn(driverLog(driver())).size(), 2) << qPrintable(driverLog(driver()).join('\n'));
        if (answersTheSecond) {
            EXPECT_EQ(driverValue(driver(), QStringLiteral("HR1")), QByteArray("\x08\x00", 2));
            EXPECT_TRUE(center.lines.isEmpty()) << qPrintable(center.lines.join('\n'));
        } else {
            EXPECT_EQ(center.lines,
                      QStringList{QStringLiteral("MQTT Commands: cannot write \"9\" to setpoint: no answer from HR1")});
        }
        EXPECT_EQ(link()->status(1), 1) << "the reads were answered";
    }
}
