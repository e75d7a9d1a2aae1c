// The tag writes of the actions through a link of the byte-map driver built
// by link control: a refusal is told once with the tag and the reason, a
// write to a station in error lands, in the order made, when the station
// answers again, a sound write tells nothing.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "driverinterface.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionioaccessparameterhelper.h"
#include "kmessagecenter.h"
#include "testhost.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shared by the project description and the packed commands, which must name the same link.
constexpr int Link = 2;
enum Tag { Setpoint = 1, Speed };

QJsonObject project()
{
    const auto tag = [](int id, const char *name, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", Link}, {"type", 4}, {"address", address}};
    };
    const QJsonArray types{
        QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                    {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}},
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", Link}, {"name", "PLC1"}, {"port", 2000},
                                         {"driver", "test_bytemap_drv"}, {"model", "Modbus TCP"}, {"interval", 10}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", Link}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(Setpoint, "setpoint", "HR1"), tag(Speed, "speed", "HR2")}},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125},
                                                {"bitBlockSize", 2008}, {"types", types}}}},
    };
}

// Two bytes, low byte first: word(258) gives 02 01. It is used both for the bytes written and for
// those compared with the driver's.
QByteArray word(int value)
{
    return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8));
}

// The parameters of each write action as its senders make them: a button's
// write of device bytes, a stored write of a tag's value, an addition.
struct WriteAction
{
    const char *action;
    // A function and not a finished map, because commandWrite() looks up the tag's command, and
    // that needs the fixture's project to be loaded. The array below is set up before any test
    // runs.
    QMap<QString, QVariant> (*parameters)(int tagId, int value);
};

// The form with the command, the ready bytes and the link id. noSleep is added afterwards, because
// the packed map does not ask for it and each write would otherwise pause.
QMap<QString, QVariant> commandWrite(int tagId, int value)
{
    const CommunicatorCommand command = tagCommand(tagId);
    QMap<QString, QVariant> parameters
        = KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, word(value), Link).first();
    parameters.insert(QStringLiteral("noSleep"), true);
    return parameters;
}

QMap<QString, QVariant> tagWrite(int tagId, int value)
{
    return {{"AccessTag", tagId}, {"WriteValue", value}, {"noSleep", true}};
}

// The empty limit means no limit. From a device value of 0 the addition of 7 results in 7, so the
// tests can expect the same outcome as from a plain write of 7.
QMap<QString, QVariant> addition(int tagId, int value)
{
    return {{"AccessTag", tagId}, {"AddValue", value}, {"ValueLimit", QString()}};
}

// Both action names are paired with both parameter forms, since a write can reach the processor in
// either form.
const WriteAction writes[] = {
    {"WriteData", commandWrite},
    {"WriteDataRead", commandWrite},
    {"WriteData", tagWrite},
    {"WriteDataRead", tagWrite},
};

// An addition first, while the link knows no value of the tag and reads
// the device's 0.
QList<WriteAction> withAddition()
{
    QList<WriteAction> actions{{"AddValue", addition}};
    for (const WriteAction &write : writes)
        actions << write;
    return actions;
}

// The driver's log also holds other operations. The anchor and the trailing space keep just the
// lines of the form "write HR2".
QStringList writesIn(const QStringList &log)
{
    return log.filter(QRegularExpression(QStringLiteral("^write ")));
}

// Runs the processor over a real controller, link and driver. Link work goes on outside the test's
// own calls, so results are awaited with waitUntil() and not checked at once.
class IOAccessorWritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.isValid()) << qPrintable(fixture.error());
        // Set before the controller starts, so that messages from the first communication on are
        // caught.
        KHost::setMessageCenter(&center);
        controller.setSystemVariable(fixture.systemVariable());
        controller.initCommunicationDriver();
        controller.startGlobalSession();
        // Setpoint (HR1) is the one tag observed. Making HR1 fail therefore brings the station
        // into error, while Speed (HR2) is not read for the screen.
        observeTag(controller, screen, Setpoint);
        // Status 1 means that the station answers. Without this wait a test could write before the
        // link is up.
        ASSERT_TRUE(waitUntil([this] { return link()->status(1) == 1; }));
        processor = IOAccessorKActionProcessor::instance();
        processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
    }

    // The order matters: the processor holds the controller's links and goes first, then the
    // reading thread is told to stop and waited for. The message center is taken away last, since
    // the thread may post until it has ended.
    void TearDown() override
    {
        IOAccessorKActionProcessor::drop();
        controller.stopCommunicatorReadingThreadAndCleanUp();
        controller.waitCommunicatorReadingThread();
        KHost::setMessageCenter(nullptr);
    }

    CommunicatorInterface *link() { return controller.getCommunicatorInterface(Link); }
    DriverInterface *driver() const { return controller.drivers().at(0); }
    // Calls the driver's method by its name, with a direct connection so that it has taken effect
    // on return. The result of the call is not checked, so a misspelled operation would change
    // nothing.
    void steer(const char *operation, const char *address, bool on)
    {
        QMetaObject::invokeMethod(driver()->getThisObject(), operation, Qt::DirectConnection,
                                  Q_ARG(QString, QString::fromLatin1(address)), Q_ARG(bool, on));
    }
    void clearLog() { QMetaObject::invokeMethod(driver()->getThisObject(), "clearLog", Qt::DirectConnection); }
    QStringList told() const
    {
        QStringList lines;
        for (const TestMessageCenter::Message &message : center.posted())
            lines << message.title + QStringLiteral(": ") + message.text;
        return lines;
    }

    ControllerProject fixture{project()};
    TestMessageCenter center;
    CommunicatorController controller;
    QObject screen;
    IOAccessorKActionProcessor *processor = nullptr;
};

} // namespace

TEST_F(IOAccessorWritesTest, AWriteTheDeviceRefusesIsToldOnceWithTheTagAndTheReason)
{
    // The refusal stays on for the whole test. HR2 thus keeps its 0, and each addition of 7 asks
    // for 7 again, which is the value in the expected message.
    steer("setRefused", "HR2", true);
    for (const WriteAction &write : withAddition()) {
        // Each is told once by a writer of its own.
        IOAccessorKActionProcessor::drop();
        processor = IOAccessorKActionProcessor::instance();
        processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
        const int toldBefore = center.posted().size();
        clearLog();
        // Three equal writes must all reach the driver, yet give one message. Each is awaited in
        // the log before the next is made, so that none is merged with another or still pending.
        for (int again = 0; again < 3; ++again) {
            processor->process(QString::fromLatin1(write.action), write.parameters(Speed, 7), QStringLiteral("001"));
            ASSERT_TRUE(waitUntil([&] { return writesIn(driverLog(driver())).size() == again + 1; }))
                << write.action;
        }
        ASSERT_TRUE(waitUntil([&] { return center.posted().size() > toldBefore; })) << write.action;
        // A second message could arrive late, so the test waits before it compares the full list
        // of new messages.
        QTest::qWait(200);
        EXPECT_EQ(told().mid(toldBefore),
                  QStringList{QStringLiteral("Actions: cannot write \"7\" to speed: refused: no such address HR2")})
            << write.action;
        // Status 1 must survive a refusal. Taking it for a lost station would hold back the writes
        // that follow.
        EXPECT_EQ(link()->status(1), 1) << "a refusal is an answer";
    }
}

TEST_F(IOAccessorWritesTest, WritesToAStationInErrorLandInTheirOrderWhenItAnswersAgain)
{
    for (const WriteAction &write : writes) {
        // HR1 is the polled address, so its failure turns the station to status 2, the error state
        // in which writes are held.
        steer("setFailing", "HR1", true);
        ASSERT_TRUE(waitUntil([this] { return link()->status(1) == 2; }));
        // Both registers are set back to 0, so that the 5 and 6 found at the end come from this
        // round and not from the one before.
        setDriverValue(driver(), QStringLiteral("HR1"), word(0));
        setDriverValue(driver(), QStringLiteral("HR2"), word(0));
        clearLog();
        // Speed at HR2 is written before Setpoint at HR1, against the order of the addresses. A
        // queue sorted by address would give "write HR1" first and fail.
        processor->process(QString::fromLatin1(write.action), write.parameters(Speed, 5), QStringLiteral("001"));
        processor->process(QString::fromLatin1(write.action), write.parameters(Setpoint, 6), QStringLiteral("001"));
        // Leaves time for a write that is wrongly sent during the error to show in the log.
        QTest::qWait(600);
        EXPECT_TRUE(writesIn(driverLog(driver())).isEmpty()) << write.action;
        steer("setFailing", "HR1", false);
        ASSERT_TRUE(waitUntil([&] { return writesIn(driverLog(driver())).size() == 2; })) << write.action;
        EXPECT_EQ(writesIn(driverLog(driver())), (QStringList{"write HR2", "write HR1"})) << write.action;
        EXPECT_EQ(driverValue(driver(), QStringLiteral("HR2")), word(5)) << write.action;
        EXPECT_EQ(driverValue(driver(), QStringLiteral("HR1")), word(6)) << write.action;
    }
    // Holding a write back is no failure to tell: after all rounds the message center is still
    // empty.
    EXPECT_TRUE(told().isEmpty()) << qPrintable(told().join('\n'));
}

TEST_F(IOAccessorWritesTest, ASoundWriteLandsAndTellsNothing)
{
    for (const WriteAction &write : withAddition()) {
        // Without this reset the 9 of the round before would satisfy the wait at once, and the
        // addition of 9 would not end at 9.
        setDriverValue(driver(), QStringLiteral("HR2"), word(0));
        processor->process(QString::fromLatin1(write.action), write.parameters(Speed, 9), QStringLiteral("001"));
        ASSERT_TRUE(waitUntil([&] { return driverValue(driver(), QStringLiteral("HR2")) == word(9); }))
            << write.action;
    }
    // Messages may come after the value has landed, so the empty list is checked after a delay.
    QTest::qWait(200);
    EXPECT_TRUE(told().isEmpty()) << qPrintable(told().join('\n'));
}
