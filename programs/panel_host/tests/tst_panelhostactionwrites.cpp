// Buttons of the start screen whose click writes a tag of a traced test
// slave: the write the slave refuses is told once in the message center
// with the tag and the reason, each click still tried; the sound one lands.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "servicewritecases.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject writeButton(const char *name, int tagId, int value, int top)
{
    const QJsonObject write{{"processor", "IOAccessorKActionProcessor"},
                            {"action", "WriteData"},
                            {"argument", "001"},
                            {"parameters", QJsonObject{{"AccessTag", tagId}, {"WriteValue", value}}}};
    return QJsonObject{{"class", "KCommandButton"},
                       {"name", name},
                       {"geometry", QJsonArray{40, top, 160, 60}},
                       {"properties", QJsonObject{{"text0", name}, {"text1", name}}},
                       {"actions", QJsonObject{{"ClickAction", QJsonArray{write}}}}};
}

} // namespace

TEST(PanelHostActionWrites, ARefusedButtonWriteIsToldOnceAndASoundOneLands)
{
    using namespace ServiceWriteCases;
    ModbusTestSlave slave = ModbusTestSlave::traced();
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port(), {}, {}, tags(),
                          startScreenWith({writeButton("farButton", Far, 5, 40), writeButton("okButton", Ok, 9, 120)}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_NE(host.shown<QWidget>("farButton"), nullptr);

    const QString told = QStringLiteral("Actions: ") + QString::fromLatin1(FarTold);
    ASSERT_TRUE(host.click("farButton"));
    ASSERT_TRUE(waitUntil([&] { return host.err().contains(told); }, 10000)) << qPrintable(host.err());
    ASSERT_TRUE(host.click("farButton"));
    ASSERT_TRUE(host.click("okButton"));
    ASSERT_TRUE(waitUntil([&] { return slave.readRegister(303) == 9; }, 10000)) << qPrintable(host.err());
    ASSERT_TRUE(waitUntil([&] { return writesAt(slave.requests(), FarRegister) == 2; }, 5000))
        << qPrintable(slave.requests().join('\n'));
    host.shutDown();

    const QString err = host.err();
    EXPECT_EQ(linesWith(err, told), 1) << qPrintable(err);
    EXPECT_EQ(linesWith(err, QStringLiteral("cannot write")), 1) << qPrintable(err);
    EXPECT_EQ(writesAt(slave.requests(), 303), 1) << qPrintable(slave.requests().join('\n'));
}
