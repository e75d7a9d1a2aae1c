// Animation items: their type bits and trigger items, tag values passed on,
// the external-text timer, and the records.
#include "animationitem.h"
#include "controllertesting.h"
#include "kdatastream.h"
#include "tagsystem.h"

#include <QDataStream>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

enum Tag { WordTag = 1, BitTag = 2 };

QJsonObject animationProject()
{
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}};
    const QJsonObject word{{"id", WordTag}, {"name", "Position"}, {"link", 2}, {"type", 3}, {"address", "HR7"}};
    const QJsonObject bit{{"id", BitTag}, {"name", "Shown"}, {"link", 2}, {"type", 0}, {"address", "DO3"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{word, bit}}};
}

QList<int> triggerTypes(const AnimationItem &item)
{
    QList<int> types;
    for (const AnimationTriggerItem *trigger : item.triggerItems())
        types << trigger->triggerType();
    return types;
}

} // namespace

TEST(AnimationItem, ANewItemMovesWithTwoUnboundAxisTriggers)
{
    AnimationItem item;
    EXPECT_EQ(item.animationType(), AnimationItem::MoveAnimation);
    EXPECT_EQ(triggerTypes(item), QList<int>({AnimationTriggerItem::XAxisTrigger, AnimationTriggerItem::YAxisTrigger}));
    EXPECT_EQ(item.xAxisTagID(), -1);
    EXPECT_EQ(item.xAxisTriggerItem()->command()->address, "S>NULL");
    EXPECT_EQ(item.visibleTriggerItem(), nullptr);
    EXPECT_EQ(item.visibleTagID(), -1);
    EXPECT_EQ(item.externalTextIndex(), 0);
}

TEST(AnimationItem, TypeBitsFollowTheTagsAndKeepTheTriggerItems)
{
    AnimationItem item(AnimationItem::VisibleAnimation, QStringLiteral("3/Lamp1"));
    EXPECT_EQ(triggerTypes(item), QList<int>({AnimationTriggerItem::VisibleTrigger}));
    AnimationTriggerItem *visible = item.visibleTriggerItem();
    item.setVisibleTagID(-1);
    EXPECT_EQ(item.animationType(), 0);
    EXPECT_EQ(item.visibleTriggerItem(), nullptr);
    EXPECT_EQ(item.visibleTagID(), -1);
    item.setVisibleTagID(7);
    EXPECT_EQ(item.animationType(), AnimationItem::VisibleAnimation);
    EXPECT_EQ(item.visibleTriggerItem(), visible) << "the same trigger item comes back";
    EXPECT_EQ(item.visibleTagID(), 7);

    item.setXAxisTagID(5);
    EXPECT_EQ(item.animationType(), AnimationItem::VisibleAnimation | AnimationItem::MoveAnimation);
    EXPECT_EQ(triggerTypes(item), QList<int>({2, 0, 1})) << "x and y come as a pair, x first";
    item.setXAxisTagID(-1);
    EXPECT_TRUE(item.animationType() & AnimationItem::MoveAnimation) << "x had a tag before the call";
    EXPECT_EQ(item.xAxisTagID(), -1);
    item.setYAxisTagID(-1);
    EXPECT_FALSE(item.animationType() & AnimationItem::MoveAnimation);
    EXPECT_EQ(item.xAxisTriggerItem(), nullptr);
    EXPECT_EQ(item.triggerItems().size(), 3);

    item.setExternalTextSource(2);
    EXPECT_TRUE(item.animationType() & AnimationItem::ExternalTextAnimation);
    item.setExternalTextSource(0);
    EXPECT_FALSE(item.animationType() & AnimationItem::ExternalTextAnimation);
    EXPECT_EQ(item.externalTextSource(), 0);
}

TEST(AnimationItem, SplitsItsNameIntoScreenAndControl)
{
    struct Case
    {
        QString name;
        QString screen;
        QString widget;
    };
    const Case cases[] = {{"3/Lamp1", "3", "Lamp1"}, {"12/a/b", "12", "a"}, {"Lamp", "Lamp", ""}, {"/x", "", "x"}};
    for (const Case &c : cases) {
        EXPECT_EQ(AnimationItem::screenKeyOf(c.name), c.screen) << qPrintable(c.name);
        EXPECT_EQ(AnimationItem::widgetNameOf(c.name), c.widget) << qPrintable(c.name);
    }
}

class AnimationTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    ControllerProject project{animationProject(), {}};
};

TEST_F(AnimationTriggerTest, BindsToItsTagsCommand)
{
    AnimationTriggerItem trigger(WordTag, AnimationTriggerItem::YAxisTrigger);
    CommunicatorCommand *command = trigger.command();
    EXPECT_EQ(command->address, tagCommand(WordTag).address);
    trigger.setTriggerTagID(99);
    EXPECT_EQ(trigger.triggerTagID(), 99);
    EXPECT_EQ(command->address, tagCommand(WordTag).address) << "an unknown tag keeps the command";
    trigger.setCommunicatorCommand();
    EXPECT_EQ(command->address, "S>NULL") << "rebinding an unknown tag falls back";
    trigger.setTriggerTagID(BitTag);
    EXPECT_EQ(trigger.command(), command) << "the command object is never replaced";
    EXPECT_EQ(command->address, tagCommand(BitTag).address);
}

TEST_F(AnimationTriggerTest, PassesWordAndBitValuesOnWithItsType)
{
    AnimationItem item;
    item.setXAxisTagID(WordTag);
    item.setVisibleTagID(BitTag);
    QSignalSpy values(&item, &AnimationItem::valueChanged);
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(WordTag, 250, bytes);
    item.xAxisTriggerItem()->update(nullptr, QString(), bytes);
    item.visibleTriggerItem()->bitupdate(nullptr, QString(), true);
    item.visibleTriggerItem()->bitupdate(nullptr, QString(), false);
    ASSERT_EQ(values.count(), 3);
    EXPECT_EQ(values.at(0), QVariantList({0, 250}));
    EXPECT_EQ(values.at(1), QVariantList({2, 1}));
    EXPECT_EQ(values.at(2), QVariantList({2, 0}));
}

TEST(ExternalTextItem, AnIntervalOfNoneRefreshesOnceAtOnce)
{
    for (int interval : {0, -5}) {
        AnimationItem item;
        item.setExternalTextSource(1);
        item.setTextAppearInterval(interval);
        QSignalSpy values(&item, &AnimationItem::valueChanged);
        item.startExternalTextTimer();
        ASSERT_EQ(values.count(), 1) << interval;
        EXPECT_EQ(values.at(0), QVariantList({3, -1}));
        EXPECT_EQ(item.externalTextIndex(), 1);
        EXPECT_FALSE(item.externalTextItem()->isTimerActive());
    }
}

TEST(ExternalTextItem, RefreshesEveryIntervalUntilStopped)
{
    AnimationItem item;
    item.setExternalTextSource(1);
    item.setTextAppearInterval(1);
    QSignalSpy values(&item, &AnimationItem::valueChanged);
    item.startExternalTextTimer();
    EXPECT_EQ(values.count(), 0);
    EXPECT_TRUE(item.externalTextItem()->isTimerActive());
    ASSERT_TRUE(values.wait(3000));
    EXPECT_EQ(values.at(0), QVariantList({3, -1}));
    EXPECT_EQ(item.externalTextIndex(), 1);
    item.stopExternalTextTimer();
    EXPECT_FALSE(item.externalTextItem()->isTimerActive());
}

TEST(ExternalTextItem, ImportsItsSettingsKeyByKey)
{
    ExternalTextItem text(ExternalTextItem::CurrentAlarmText, 4);
    text.importData({{"external_text_internal", "x9"}});
    EXPECT_EQ(text.textAppearInterval(), 0) << "no number reads as 0";
    EXPECT_EQ(text.textSource(), 1) << "an absent key leaves its field";
    text.importData({{"external_text_source", "2"}, {"external_text_internal", "7"}});
    EXPECT_EQ(text.exportData(), (QMap<QString, QString>{{"external_text_source", "2"}, {"external_text_internal", "7"}}));
}

namespace {

// The record of "3/Lamp1" moving on tags 5 and -1 and shown by tag 7, its
// text from the alarms every 4 s, written field by field.
QByteArray lampRecord(int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << qint32(version) << QStringLiteral("3/Lamp1") << qint32(0x101);
    out << qint32(5) << qint32(0) << qint32(-1) << qint32(1) << qint32(7) << qint32(2);
    out << qint32(2) << QStringLiteral("external_text_source") << QStringLiteral("1")
        << QStringLiteral("external_text_internal") << QStringLiteral("4");
    return bytes;
}

} // namespace

TEST(AnimationItemRecord, IsWrittenFieldByFieldAndReadBack)
{
    AnimationItem item(AnimationItem::MoveAnimation, QStringLiteral("3/Lamp1"));
    item.setXAxisTagID(5);
    item.setVisibleTagID(7);
    item.setExternalTextSource(1);
    item.setTextAppearInterval(4);
    item.setAnimationType(0x101);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        out << item;
    }
    EXPECT_EQ(bytes.toHex(), lampRecord(KDataStream::applicationKVersion()).toHex());

    AnimationItem read;
    KDataStream in(bytes);
    in >> read;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(read == item);
    EXPECT_EQ(read.animationType(), 0x101);
    EXPECT_EQ(read.xAxisTagID(), 5);
    EXPECT_EQ(read.yAxisTagID(), -1);
    EXPECT_EQ(read.visibleTagID(), 7);
    EXPECT_EQ(read.externalTextSource(), 1);
    EXPECT_EQ(read.textAppearInterval(), 4);
}

TEST(AnimationItemRecord, BeforeVersion87HasNoTextSettingsAndType0Moves)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << qint32(86) << QStringLiteral("4/Arrow") << qint32(0) << qint32(9) << qint32(0) << qint32(8)
            << qint32(1) << qint32(12345);
    }
    AnimationItem item;
    item.setTextAppearInterval(3);
    KDataStream in(bytes);
    in >> item;
    int next = 0;
    in >> next;
    EXPECT_EQ(next, 12345) << "two trigger records and nothing more are read";
    EXPECT_EQ(item.animationType(), AnimationItem::MoveAnimation);
    EXPECT_EQ(item.xAxisTagID(), 9);
    EXPECT_EQ(item.yAxisTagID(), 8);
    EXPECT_EQ(item.textAppearInterval(), 3) << "an older record leaves the settings";
}

TEST(AnimationItemRecord, ADamagedTriggerRecordIsReadPast)
{
    // The x record retypes the x trigger as visible, so that no y-axis
    // trigger is found for the second record.
    AnimationItem item;
    QByteArray first;
    {
        QDataStream out(&first, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << qint32(86) << QStringLiteral("4/A") << qint32(1) << qint32(1) << qint32(7) << qint32(2) << qint32(7);
        out << QStringLiteral("4/A") << qint32(1) << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(77);
    }
    KDataStream in(first);
    in >> item >> item;
    int next = 0;
    in >> next;
    EXPECT_EQ(next, 77);
    EXPECT_EQ(in.status(), QDataStream::Ok);
}
