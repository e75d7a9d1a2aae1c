/*
 * Drives an AlarmItem from outside and checks its trigger state, its signals, its binary record
 * and its XML. The tests on tags load a two-tag project and encode values through the TagSystem
 * singleton, while the state tests hand bits straight to the item under a clock they can advance.
 * The record tests assemble the expected bytes by hand for a given stream version, then compare
 * them with what the item writes or let the item read them. One filled item is the source for both
 * directions, so its values and the literal bytes in the helpers have to change together.
 */
#include "alarmitem.h"
#include "alarmtesting.h"
#include "controllertesting.h"
#include "kdatastream.h"
#include "streamtesting.h"
#include "tagsystem.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

using namespace StreamTesting;

namespace {

// These ids are written into the project's tags, so the items find their address through them. Ids
// outside this set, such as 99, stand for a tag the project does not have.
enum Tag { WordTag = 1, BitTag = 2 };

QJsonObject alarmProject()
{
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}};
    const QJsonObject word{{"id", WordTag}, {"name", "level"}, {"link", 2}, {"type", 3}, {"address", "HR7"}};
    const QJsonObject bit{{"id", BitTag}, {"name", "trip"}, {"link", 2}, {"type", 0}, {"address", "DO3"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{word, bit}}};
}

// An alarm on the signed 16-bit tag, fed the way a link feeds it.
class AlarmItemTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a project that
    // did not load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // The value is encoded as WordTag whatever tag the item holds, so this suits items on that
    // tag. The key comes from the item's command at the moment of the call; a command replaced
    // later does not affect values already fed.
    void feed(AlarmItem &item, int value)
    {
        QByteArray bytes;
        TagSystem::instance()->var2ByteArray(WordTag, value, bytes);
        item.update(nullptr, item.command()->stringKey(), bytes);
    }

    // Members are built in this order and destroyed in reverse, so the clock is in place before
    // the project loads and outlasts it.
    AlarmClockFixture clock;
    ControllerProject project{alarmProject(), {}};
};

// One run of an alarm: the values are fed in order, and the remaining fields describe the item
// after the last one. The count is the item's own tally, while ons and offs are the signals seen
// by the spies.
struct SequenceCase
{
    const char *name;
    int condition;
    int comparison;
    bool autoClose;
    QList<int> values;
    bool triggered;
    int count;
    int ons;
    int offs;
};

} // namespace

TEST_F(AlarmItemTest, FollowsItsValuesThroughTheStates)
{
    // In the first row 100 is not above 100, 101 switches the alarm on, 150 still holds and gives
    // no second signal, and 90 switches it off. Without auto close the same 90 leaves it on. Any
    // non-zero value is set, so 1, 0, 2, 0 triggers twice. The signed row needs the 16-bit pattern
    // of -1 read as signed: as 65535 it would not be less than 0. Condition 9 matches no
    // comparison and never triggers.
    const SequenceCase cases[] = {
        {"> 100 with auto close", AlarmTrigger::Greater, 100, true, {100, 101, 150, 90}, false, 1, 1, 1},
        {"> 100 stays on", AlarmTrigger::Greater, 100, false, {100, 101, 150, 90}, true, 1, 1, 0},
        {"set on -1", AlarmTrigger::Set, 0, true, {-1}, true, 1, 1, 0},
        {"set twice counts twice", AlarmTrigger::Set, 0, true, {1, 0, 2, 0}, false, 2, 2, 2},
        {"clear on a first 0", AlarmTrigger::Clear, 0, true, {0}, true, 1, 1, 0},
        {"the same value once", AlarmTrigger::Equal, 5, true, {5, 5, 5}, true, 1, 1, 0},
        {"signed comparison", AlarmTrigger::Less, 0, true, {-1, 0}, false, 1, 1, 1},
        {"a condition out of range", 9, 0, true, {1, 2, 3}, false, 0, 0, 0},
    };
    for (const SequenceCase &c : cases) {
        // A fresh item for each row keeps the count and the last value of one sequence out of the
        // next.
        std::unique_ptr<AlarmItem> item(makeAlarm(c.condition, c.comparison, c.autoClose));
        item->setTagID(WordTag);
        // The command is looked up from the tag id, so the id has to be set first.
        item->setCommunicatorCommand();
        QSignalSpy ons(item.get(), &AlarmItem::alarmTrigger);
        QSignalSpy offs(item.get(), &AlarmItem::alarmUnTrigger);
        for (int value : c.values)
            feed(*item, value);
        EXPECT_EQ(item->isTriggered(), c.triggered) << c.name;
        EXPECT_EQ(item->triggerCount(), c.count) << c.name;
        EXPECT_EQ(ons.count(), c.ons) << c.name;
        EXPECT_EQ(offs.count(), c.offs) << c.name;
        // The last value is kept whether or not it triggered: the first row ends at 90 and the
        // out-of-range row at 3.
        EXPECT_EQ(item->value(), c.values.last()) << c.name;
    }
}

TEST_F(AlarmItemTest, BindsItsCommandToItsTag)
{
    AlarmItem item;
    item.setTagID(WordTag);
    item.setCommunicatorCommand();
    EXPECT_EQ(item.constCommand().address, "HR7");
    EXPECT_TRUE(item.testAddressHit("HR7"));
    EXPECT_FALSE(item.isBitType());
    EXPECT_EQ(item.numberOfCommunicateCommand(), 1);
    // The item has a single command and returns it for an index past the end as well.
    EXPECT_EQ(item.commandAt(3), item.command());
    item.setTagID(BitTag);
    item.setCommunicatorCommand();
    EXPECT_TRUE(item.isBitType());
    // An unknown tag and the id -1 both give the default command. Coming straight after a valid
    // tag, this also shows that the earlier address is not left behind.
    item.setTagID(99);
    item.setCommunicatorCommand();
    EXPECT_EQ(item.constCommand(), CommunicatorCommand::defaultCommand());
    item.setTagID(-1);
    item.setCommunicatorCommand();
    EXPECT_EQ(item.constCommand(), CommunicatorCommand::defaultCommand());
}

// Copies bind their command to the tag; the pointer copy takes it as it stands.
TEST_F(AlarmItemTest, CopiesCarryStateButNoTriggerTime)
{
    AlarmItem original;
    original.setTagID(WordTag);
    original.setTriggerObject(AlarmTrigger::RegisterSource, AlarmTrigger::Greater, 3);
    original.setAlarmId(4);
    original.setScreenId(12);
    original.setUseBuzzerNotify(true);
    original.setRecordOperation(true);
    original.addItemAction(AlarmItemAction("a", KAction()));
    original.setDefaultActionIndex(5);
    // 9 is greater than 3, so the item is triggered once before it is copied.
    feed(original, 9);
    original.setAck(true);
    // An address that differs from the tag's HR7 tells the two kinds of copy apart: one that looks
    // up the tag yields HR7, one that takes the command over yields HR99.
    CommunicatorCommand odd;
    odd.address = "HR99";
    original.setCommunicatorCommand(odd);

    const AlarmItem copy(original);
    EXPECT_TRUE(copy.isTriggered());
    EXPECT_EQ(copy.value(), 9);
    EXPECT_EQ(copy.triggerCount(), 1);
    EXPECT_FALSE(copy.triggerTime().isValid());
    EXPECT_FALSE(copy.recordOperation());
    EXPECT_TRUE(copy.useBuzzerNotify());
    EXPECT_EQ(copy.screenId(), 12);
    EXPECT_EQ(copy.alarmId(), 4);
    EXPECT_TRUE(copy.isAck());
    EXPECT_EQ(copy.ackTimeMSecsSinceEpoch(), original.ackTimeMSecsSinceEpoch());
    // The stored index 5 lies past the single action, and such an index reads as -1.
    EXPECT_EQ(copy.defaultActionIndex(), -1);
    EXPECT_EQ(copy.constCommand().address, "HR7");
    EXPECT_EQ(AlarmItem(&original).constCommand().address, "HR99");
}

// The constructor makes the difference, not the pointers passed: the two-argument form ignores a
// first 0 even when both are null. With the default constructor a first 0 already meets the Clear
// condition.
TEST(AlarmItemStates, AFirstZeroCountsOnlyWithoutAService)
{
    AlarmClockFixture clock;
    AlarmItem unseen;
    unseen.setTriggerObject(AlarmTrigger::BitSource, AlarmTrigger::Clear, 0);
    unseen.bitupdate(nullptr, QString(), false);
    EXPECT_TRUE(unseen.isTriggered());

    AlarmItem ofService(nullptr, nullptr);
    ofService.setTriggerObject(AlarmTrigger::BitSource, AlarmTrigger::Clear, 0);
    ofService.bitupdate(nullptr, QString(), false);
    EXPECT_FALSE(ofService.isTriggered());
}

// A bit that arrives while the item is disabled is not recorded, so the value stays at
// NoValueSeen. The same bit after enabling therefore counts as new and triggers; had it been
// remembered, it would look like an unchanged value.
TEST(AlarmItemStates, ADisabledItemForgetsWhatItSaw)
{
    AlarmClockFixture clock;
    AlarmItem item;
    item.setEnable(false);
    item.bitupdate(nullptr, QString(), true);
    EXPECT_FALSE(item.isTriggered());
    EXPECT_EQ(item.value(), AlarmItem::NoValueSeen);
    item.setEnable(true);
    item.bitupdate(nullptr, QString(), true);
    EXPECT_TRUE(item.isTriggered());
}

TEST(AlarmItemStates, ForcedOffOnceAndAcknowledged)
{
    AlarmClockFixture clock;
    AlarmItem item;
    QSignalSpy offs(&item, &AlarmItem::alarmUnTrigger);
    item.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(item.triggerTime(), QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59)));
    item.bitupdate(nullptr, QString(), false);
    EXPECT_TRUE(item.isTriggered());
    // The alarm is still on, but the current value no longer meets its condition; the two states
    // are reported separately.
    EXPECT_FALSE(item.isKeepValueTrigger());
    item.forceUntrigger();
    item.forceUntrigger();
    // The spy has been listening since before the first bit, so a single signal shows two things:
    // the false bit sent none, and the second forced call sent none either.
    EXPECT_EQ(offs.count(), 1);

    // 61.5 seconds after 14:05:59 is half a second past 14:07:00, yet 14:07:00 exactly is
    // expected: the acknowledge time is held in whole seconds.
    clock.clock.advance(61500);
    item.setAck(true);
    const qint64 acked = item.ackTimeMSecsSinceEpoch();
    EXPECT_EQ(acked, QDateTime(QDate(2024, 3, 9), QTime(14, 7, 0)).toMSecsSinceEpoch());
    clock.clock.advance(5000);
    // Withdrawing the acknowledgement clears the flag but leaves the time of the last one, even
    // though the clock has moved on.
    item.setAck(false);
    EXPECT_FALSE(item.isAck());
    EXPECT_EQ(item.ackTimeMSecsSinceEpoch(), acked);

    QSignalSpy ons(&item, &AlarmItem::alarmTrigger);
    item.setTrggered(true);
    item.setTrggered(true);
    EXPECT_EQ(ons.count(), 1);
    // The item has gone on twice by now, once through the fed bit and once here, so the count need
    // not equal the number of times it was on.
    EXPECT_EQ(item.triggerCount(), 1);
}

TEST(AlarmItemActions, KeepsEveryPositionInsideTheList)
{
    AlarmItem item;
    for (const char *name : {"first", "second", "third"})
        item.addItemAction(AlarmItemAction(name, KAction()));
    // An index stored outside the list reads as -1, meaning no default action. The dialog offers
    // the actions after the default one, so its count is 3 - 1 - index: 3 for -1, 2 for 0 and 0
    // for 2. Dialog positions count from the first action after the default, which is why position
    // 0 is "second" when the index is 0.
    struct Case
    {
        int stored;
        int index;
        int dialogCount;
        QString firstButton;
        QString pastEnd;
    };
    const Case cases[] = {
        {3, -1, 3, "first", ""},
        {-7, -1, 3, "first", ""},
        {0, 0, 2, "second", ""},
        {2, 2, 0, "", ""},
    };
    for (const Case &c : cases) {
        item.setDefaultActionIndex(c.stored);
        EXPECT_EQ(item.defaultActionIndex(), c.index) << c.stored;
        EXPECT_EQ(item.hasDefaultAciton(), c.index >= 0) << c.stored;
        EXPECT_EQ(item.numberOfNotifyDialogActions(), c.dialogCount) << c.stored;
        EXPECT_EQ(item.notifyDialogButtonDescriptionAt(0), c.firstButton) << c.stored;
        EXPECT_EQ(item.notifyDialogButtonDescriptionAt(c.dialogCount), c.pastEnd) << c.stored;
        EXPECT_TRUE(item.notifyDialogActionAt(c.dialogCount).isNone()) << c.stored;
        EXPECT_TRUE(item.notifyDialogActionAt(-1).isNone()) << c.stored;
    }
    // This position counts through the whole list of three, without regard to the default action,
    // so 3 is the first one past the end.
    EXPECT_EQ(item.actionDescriptionAt(3), QString());
    EXPECT_EQ(item.actionDescriptionAt(-1), QString());
}

namespace {

I18nString text(const QString &first)
{
    I18nString value;
    value.setString(0, first);
    return value;
}

// Two such actions differ in their screen number alone, which lets a test tell by comparison which
// one it got back.
KAction switchScreen(int screen)
{
    KAction action;
    QMap<QString, QVariant> parameters{{"Screen Num", screen}};
    action.addServiceItem("SystemKActionProcessor", "ChangeScreen", "0", parameters, "0");
    return action;
}

// An item whose every field differs from its default.
void fill(AlarmItem &item)
{
    // Several of these values reappear as literal bytes in recordHead(): 100 as 00000064, 300 as
    // 0000012c, 3 as 00000003 and 31 as 0000001f. A change here needs the same change there.
    item.setProperties(text("Motor current high"), QIcon(), text("Pump overload"), true,
                       AlarmTrigger(100, AlarmTrigger::RegisterSource, AlarmTrigger::Greater), false, 1, 2, 300, 3,
                       true, 31, true, true);
    item.addItemAction(AlarmItemAction("Show", switchScreen(31)));
    item.addItemAction(AlarmItemAction("Back", switchScreen(30)));
    item.setOffAction(AlarmItemAction("Off", switchScreen(32)));
}

// The QString parameter turns a literal into a QString before it is encoded, so "dropped" gets the
// stream form of a string and not that of a character pointer.
QByteArray qtString(const QString &value)
{
    return qtForm(value);
}

// The first stream version whose multi-language texts carry their formats.
constexpr int TextFormatsVersion = 51;

// A multi-language text as a stream of `version` holds it: streams before
// the text formats carry the sixteen texts and the id only.
QByteArray i18nBody(int version, const I18nString &text)
{
    // The helper's output begins with the version head, which is cut off because this text sits in
    // the middle of a record.
    if (version >= TextFormatsVersion)
        return writtenBy([&](KDataStream &s) { s << text; }, version).mid(versionHead(version).size());
    QByteArray bytes;
    for (int slot = 0; slot < I18nString::cellSize(); ++slot)
        bytes += qtString(text.string(slot));
    return bytes + qtForm(qint32(text.getId()));
}

// The record up to the number of actions, as a stream of `version` holds it.
QByteArray recordHead(int version, const AlarmItem &item)
{
    const QByteArray icon = writtenBy([](KDataStream &s) { s << QIcon(); }, version).mid(versionHead(version).size());
    // The two texts became multi-language at different versions, the name at 17 and the
    // description at 21. A stream of version 20 thus holds a plain description next to a name in
    // all languages.
    const QByteArray description = version >= 21 ? i18nBody(version, item.description())
                                                 : qtString(item.description().string(0));
    const QByteArray name = version >= 17 ? i18nBody(version, item.i18nName()) : qtString(item.i18nName().string(0));
    QByteArray bytes = description + icon + name
                       + hex("01" "00000064" "00000001" "00000002" "00" "00000001" "00000002" "0000012c" "00000003"
                             "01");
    // From 23 on the change-screen flag is followed by a number; versions 21 and 22 have a string
    // in that place, which the reader must consume without taking a screen id from it. Older
    // streams have neither.
    if (version >= 23)
        bytes += hex("01" "0000001f");
    else if (version >= 21)
        bytes += hex("01") + qtString("dropped");
    return bytes;
}

// The leading count is fixed at the two actions that fill() adds, so an item with another number
// of actions would give a record that contradicts itself. In each entry the action comes before
// its description.
QByteArray actionsPart(const AlarmItem &item)
{
    QByteArray bytes = hex("00000002");
    for (const AlarmItemAction &action : item.actions())
        bytes += qtString(action.action().exportStringData()) + qtString(action.description());
    return bytes;
}

// Laid out like one entry of the action list, but without a count in front.
QByteArray offActionPart(const AlarmItem &item)
{
    return qtString(item.offAction().action().exportStringData()) + qtString(item.offAction().description());
}

} // namespace

TEST(AlarmItemRecord, WritesEveryFieldInItsPlace)
{
    AlarmItem item;
    fill(item);
    // The head follows the running version, but the off action and the final buzzer byte are added
    // without a check, so this expects a version of at least 59.
    const int version = KDataStream::applicationKVersion();
    const QByteArray expected = versionHead() + recordHead(version, item) + actionsPart(item) + offActionPart(item)
                                + hex("01");
    EXPECT_EQ(written(item).toHex(), expected.toHex());
}

TEST(AlarmItemRecord, ReadsTheFieldsEachVersionHas)
{
    AlarmItem source;
    fill(source);
    struct Case
    {
        int version;
        bool allLanguageName;
        bool changeScreen;
        int screenId;
        bool offAction;
        bool buzzer;
    };
    // The versions sit on either side of the changes in the record: 16 and 20 around the name, 20
    // and 22 around the description and the screen flag, 52 and 53 around the off action, 58 and
    // 59 around the buzzer. Where a version lacks a field, the expected value is the item's
    // default, such as -1 for the screen.
    const Case cases[] = {
        {16, false, false, -1, false, false}, {20, true, false, -1, false, false}, {22, true, true, -1, false, false},
        {52, true, true, 31, false, false},   {53, true, true, 31, true, false},   {58, true, true, 31, true, false},
        {59, true, true, 31, true, true},
    };
    for (const Case &c : cases) {
        QByteArray bytes = versionHead(c.version) + recordHead(c.version, source) + actionsPart(source);
        if (c.version >= 53)
            bytes += offActionPart(source);
        if (c.version >= 59)
            bytes += hex("01");
        AlarmItem item;
        // Reading appends to the actions already there, so this one stays at position 0 and the
        // two from the stream make three, with "Back" and its screen 30 at position 2.
        item.addItemAction(AlarmItemAction("kept", KAction()));
        KDataStream in(bytes);
        in >> item;
        EXPECT_EQ(in.status(), QDataStream::Ok) << c.version;
        // Reaching the end exactly shows that the reader took neither too few nor too many fields
        // for that version.
        EXPECT_TRUE(in.atEnd()) << c.version;
        EXPECT_EQ(item.description().string(0), "Motor current high") << c.version;
        EXPECT_EQ(item.i18nName().string(0), "Pump overload") << c.version;
        EXPECT_TRUE(item.isAutoClose()) << c.version;
        EXPECT_FALSE(item.isEnable()) << c.version;
        EXPECT_EQ(item.triggerCondition(), AlarmTrigger::Greater) << c.version;
        EXPECT_EQ(item.triggerValue(), 100) << c.version;
        EXPECT_EQ(item.notifyWidgetType(), 2) << c.version;
        EXPECT_EQ(item.tagID(), 300) << c.version;
        EXPECT_EQ(item.groupID(), 3) << c.version;
        EXPECT_TRUE(item.recordOperation()) << c.version;
        EXPECT_EQ(item.hasChangeScreen(), c.changeScreen) << c.version;
        EXPECT_EQ(item.screenId(), c.screenId) << c.version;
        ASSERT_EQ(item.numberOfActions(), 3) << c.version;
        EXPECT_EQ(item.actionDescriptionAt(0), "kept") << c.version;
        EXPECT_EQ(item.actionAt(2), switchScreen(30)) << c.version;
        EXPECT_EQ(item.offAction().description(), c.offAction ? "Off" : "") << c.version;
        EXPECT_EQ(item.useBuzzerNotify(), c.buzzer) << c.version;
    }
}

TEST(AlarmItemRecord, ReadsBackWhatItWrote)
{
    AlarmItem source;
    fill(source);
    source.setDefaultActionIndex(7);
    AlarmItem back;
    ASSERT_EQ(readInto(written(source), back), QDataStream::Ok);
    // The record has no place for the default index, and 7 would be outside the two actions
    // anyway, so the item read back has none.
    EXPECT_EQ(back.defaultActionIndex(), -1);
    EXPECT_EQ(back.actions().size(), 2);
    EXPECT_EQ(back.offAction().action(), switchScreen(32));
    EXPECT_TRUE(back.useBuzzerNotify());
    EXPECT_EQ(back.screenId(), 31);
}

TEST(AlarmItemRecord, ADamagedActionCountStopsAtTheEnd)
{
    AlarmItem source;
    fill(source);
    // The true count, the first four bytes, is replaced by 2147483647. Version 52 has nothing
    // after the actions, so the data runs out right behind the second one, and the reader has to
    // stop there instead of adding empty actions up to the count.
    QByteArray bytes = versionHead(52) + recordHead(52, source) + hex("7fffffff") + actionsPart(source).mid(4);
    AlarmItem item;
    KDataStream in(bytes);
    in >> item;
    EXPECT_EQ(item.numberOfActions(), 2);
}

TEST(AlarmItemXml, WritesTheAlarmAndTakesItsAddress)
{
    AlarmItem item;
    item.setAutoClose(true);
    item.setTriggerObject(AlarmTrigger::RegisterSource, AlarmTrigger::GreaterOrEqual, -5);
    item.addItemAction(AlarmItemAction("Show", switchScreen(31)));
    // With one action this index reads as -1 through the getter, but the XML is expected to carry
    // the stored 4 unchanged.
    item.setDefaultActionIndex(4);
    CommunicatorCommand command;
    command.address = "HR7";
    command.scanTime = 0;
    item.setCommunicatorCommand(command);
    QDomDocument doc;
    doc.appendChild(item.exportDomNode(doc));
    const QDomElement alarm = doc.documentElement();
    EXPECT_EQ(alarm.tagName(), "Alarm");
    EXPECT_EQ(alarm.attribute("class"), "Alarm Item");
    QStringList names;
    // Tag and name are joined so that one comparison covers both the set of properties and their
    // order.
    for (QDomElement child = alarm.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName() + ":" + child.attribute("name");
    EXPECT_EQ(names, QStringList({"property:description", "property:autoClose", "property:enable",
                                  "property:updatevalue", "property:alarmTrigger", "property:listOfAlarmItemAction",
                                  "property:defaultIndex", "property:notifyWidgetType", "property:addressinfo"}));
    // The first child is the description, which was never set here; its element is still written,
    // but empty.
    EXPECT_FALSE(alarm.firstChildElement().hasChildNodes());
    // An indent of -1 puts no whitespace between elements, which the searches for adjacent tags
    // below depend on.
    const QString xml = doc.toString(-1);
    EXPECT_TRUE(xml.contains("<property name=\"autoClose\"><bool>true</bool></property>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<property name=\"updatevalue\"><int>-32455</int></property>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<property name=\"defaultIndex\"><int>4</int></property>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<AlarmItemAction><description><string>Show</string></description></AlarmItemAction>"))
        << qPrintable(xml);
    // No tag was set, so the address can only come from the command assigned above.
    EXPECT_EQ(item.addressinfo().getAddress(), "HR7");
    EXPECT_EQ(item.addressinfo().getPriority(), 0);
}
