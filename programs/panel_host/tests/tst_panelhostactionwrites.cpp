// Buttons of the start screen whose click writes a tag of a traced test
// slave: the write the slave refuses is told once in the message center
// with the tag and the reason, each click still tried; the sound one lands,
// also when clicked while the slave is silent, once it answers again (a
// write with read-back was dropped then).
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "communicatorstatus.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "servicefactory.h"
#include "servicewritecases.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The click carries one action, which writes the value to the tag. Buttons are 60 high, so tops of
// 40, 120 and 200 leave gaps of 20 between them.
QJsonObject writeButton(const char *name, int tagId, int value, int top, const char *action = "WriteData")
{
    const QJsonObject write{{"processor", "IOAccessorKActionProcessor"},
                            {"action", action},
                            {"argument", "001"},
                            {"parameters", QJsonObject{{"AccessTag", tagId}, {"WriteValue", value}}}};
    return QJsonObject{{"class", "KCommandButton"},
                       {"name", name},
                       {"geometry", QJsonArray{40, top, 160, 60}},
                       {"properties", QJsonObject{{"text0", name}, {"text1", name}}},
                       {"actions", QJsonObject{{"ClickAction", QJsonArray{write}}}}};
}

// Runs the host inside the test process against a slave that keeps its requests, so a test can
// compare what was clicked, what reached the slave and what the host told.
class PanelHostActionWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace ServiceWriteCases;
        // The slave starts first because the project is built with its port.
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        project = std::make_unique<SampleProject>(
            slave.port(), QJsonObject{}, QJsonObject{}, tags(),
            startScreenWith({writeButton("farButton", Far, 5, 40), writeButton("okButton", Ok, 9, 120),
                             writeButton("readBackButton", Ok, 9, 200, "WriteDataRead")}));
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        host = std::make_unique<InProcessHost>(*project);
        ASSERT_TRUE(host->start()) << qPrintable(host->err());
        ASSERT_NE(host->shown<QWidget>("farButton"), nullptr);
    }
    void TearDown() override
    {
        // There is no host if SetUp() stopped early. The tests shut it down themselves too, so a
        // second call has to do no harm.
        if (host)
            host->shutDown();
    }

    // Declared first and so destroyed last, after the host that talks to it and the project the
    // host runs on.
    ModbusTestSlave slave = ModbusTestSlave::traced();
    std::unique_ptr<SampleProject> project;
    std::unique_ptr<InProcessHost> host;
};

} // namespace

TEST_F(PanelHostActionWrites, ARefusedButtonWriteIsToldOnceAndASoundOneLands)
{
    using namespace ServiceWriteCases;

    const QString told = QStringLiteral("Actions: ") + QString::fromLatin1(FarTold);
    ASSERT_TRUE(host->click("farButton"));
    // The first refusal has to be told before the second click, so that the second is a repeat of
    // a known failure.
    ASSERT_TRUE(waitUntil([&] { return host->err().contains(told); }, 10000)) << qPrintable(host->err());
    ASSERT_TRUE(host->click("farButton"));
    ASSERT_TRUE(host->click("okButton"));
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(303) == 9; }, 10000)) << qPrintable(host->err());
    // Both clicks on farButton must reach the slave: two requests against the one message counted
    // below.
    ASSERT_TRUE(waitUntil([&] { return writesAt(slave.requests(), FarRegister) == 2; }, 5000))
        << qPrintable(slave.requests().join('\n'));
    host->shutDown();

    const QString err = host->err();
    EXPECT_EQ(linesWith(err, told), 1) << qPrintable(err);
    // Counts the words for every tag, so a failure told for okButton would make it two.
    EXPECT_EQ(linesWith(err, QStringLiteral("cannot write")), 1) << qPrintable(err);
    EXPECT_EQ(writesAt(slave.requests(), 303), 1) << qPrintable(slave.requests().join('\n'));
}

TEST_F(PanelHostActionWrites, AButtonWriteToASilentSlaveLandsWhenItAnswersAgain)
{
    CommunicatorInterface *plc = ServiceFactory::instance()->communicatorController()->getCommunicatorInterface(2);
    ASSERT_NE(plc, nullptr);
    ASSERT_TRUE(slave.pause());
    // The click has to fall into the silence, so the test first waits until the host itself has
    // noticed it.
    ASSERT_TRUE(waitUntil([&] { return plc->status(1) == CommunicatorStatus::Error; }, 20000));
    ASSERT_TRUE(host->click("readBackButton"));
    // Keeps the event loop running for half a second, so the write is handled while the slave is
    // still silent.
    QTest::qWait(500);
    ASSERT_TRUE(slave.resume());
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(303) == 9; }, 8000)) << qPrintable(host->err());
    host->shutDown();
    EXPECT_FALSE(host->err().contains(QLatin1String("cannot write"))) << qPrintable(host->err());
    // The delayed write lands once: a retry that sent it again would count two.
    EXPECT_EQ(ServiceWriteCases::writesAt(slave.requests(), 303), 1);
}
