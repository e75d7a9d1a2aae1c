// The schedule item's values, text forms, copies and its record.
#include "scheduleitem.h"
#include "scheduletesting.h"
#include "streamtesting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The panel runtime for the life of the object.
class PanelRuntime
{
public:
    // The property sits on the application object, so it holds for the whole process, and a
    // QCoreApplication must exist before this object is made.
    PanelRuntime() { QCoreApplication::instance()->setProperty("wxr_env", true); }
    // Setting an invalid QVariant removes a dynamic property, so code that runs afterwards finds
    // no trace of it.
    ~PanelRuntime() { QCoreApplication::instance()->setProperty("wxr_env", QVariant()); }
};

// The times, flags, date type and tags all differ from a new item's defaults, so a field lost in a
// copy or a record shows up. The id is left at its default of -1.
ScheduleItem fullItem()
{
    ScheduleItem item;
    item.setName(QStringLiteral("Night shift"));
    markActions(item);
    item.setStartTime(ScheduleItemTime(12, 0, 7, 30, 0));
    item.setEndTime(ScheduleItemTime(12, 1, 6, 0, 15));
    item.setDynamic(true);
    item.setDateType(ScheduleItem::DayOfMonthDateType);
    item.setUseEndTime(true);
    item.setAutoRunPowerOn(true);
    item.setEnableBitTag(1301);
    ScheduleTags tags;
    tags.setTags({1310, 1311});
    item.setDynamicTags(tags);
    return item;
}

// Compares field by field because the item's own == looks at the id alone. Neither the id nor the
// enable state is checked here, so tests that care about them do so themselves.
void expectStoredFieldsEqual(const ScheduleItem &a, const ScheduleItem &b)
{
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.startAction(), b.startAction());
    EXPECT_EQ(a.endAction(), b.endAction());
    EXPECT_EQ(a.startTime(), b.startTime());
    EXPECT_EQ(a.endTime(), b.endTime());
    EXPECT_EQ(a.isDynamic(), b.isDynamic());
    EXPECT_EQ(a.dateType(), b.dateType());
    EXPECT_EQ(a.useEndTime(), b.useEndTime());
    EXPECT_EQ(a.autoRunPowerOn(), b.autoRunPowerOn());
    EXPECT_EQ(a.enableBitTag(), b.enableBitTag());
    EXPECT_TRUE(a.dynamicTags() == b.dynamicTags());
}

// A record of the given entries, in the order given.
QByteArray recordOf(const QList<QPair<QString, QString>> &entries)
{
    // Builds by hand the layout that QDataStream gives a QMap of strings: a 32-bit count, then key
    // and value in turn. A real QMap would impose its own order, while here the caller's order
    // reaches the bytes.
    return StreamTesting::qtFormOf([&](QDataStream &stream) {
        stream << qint32(entries.size());
        for (const auto &entry : entries)
            stream << entry.first << entry.second;
    });
}

void readRecord(const QByteArray &record, ScheduleItem &item)
{
    // The version head has to come before the entries, as it does in a written item.
    KDataStream stream(StreamTesting::versionHead() + record);
    stream >> item;
}

} // namespace

TEST(ScheduleItemTime, TextFormsRoundTripAndFillMissingPartsWithZero)
{
    EXPECT_EQ(ScheduleItemTime(12, 0, 7, 30, 0).toString(), QStringLiteral("12/0/7/30/0"));
    EXPECT_EQ(ScheduleItemTime(-1, -1, -1, -1, -1).toString(), QStringLiteral("-1/-1/-1/-1/-1"));
    // An empty or unreadable part still holds its place: in "1/x/5//9/77" the x gives day 0, the
    // gap gives minute 0, 9 stays the second and the sixth part is ignored.
    const QList<QPair<QString, ScheduleItemTime>> cases{
        {QStringLiteral("12/0/7/30/0"), ScheduleItemTime(12, 0, 7, 30, 0)},
        {QStringLiteral("8/3"), ScheduleItemTime(8, 3, 0, 0, 0)},
        {QStringLiteral("1/x/5//9/77"), ScheduleItemTime(1, 0, 5, 0, 9)},
        {QString(), ScheduleItemTime(0, 0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        ScheduleItemTime time;
        // A new time starts as 1/1/0/0/0, so the empty text giving all zeros shows that missing
        // parts are overwritten, not left alone.
        time.fromString(c.first);
        EXPECT_EQ(time, c.second) << qPrintable(c.first);
    }
    EXPECT_EQ(ScheduleItemTime(), ScheduleItemTime(1, 1, 0, 0, 0));
    EXPECT_NE(ScheduleItemTime(1, 1, 0, 0, 0), ScheduleItemTime(1, 1, 0, 0, 1));
}

TEST(ScheduleTags, TextFormsSkipEmptyParts)
{
    ScheduleTags tags;
    tags.setTags({12, 40});
    EXPECT_EQ(tags.toString(), QStringLiteral("12/40/"));
    EXPECT_EQ(ScheduleTags().toString(), QString());
    // Unlike in a time, an empty part is dropped here and takes no place: "5//7/" gives two tags.
    // Text that is no number is kept as 0.
    const QList<QPair<QString, QList<int>>> cases{
        {QStringLiteral("5//7/"), {5, 7}}, {QString(), {}}, {QStringLiteral("3/x/"), {3, 0}}};
    for (const auto &c : cases) {
        // The same object is used for each case, so the list must be replaced, not appended to:
        // the empty text has to clear the 5 and 7 read before it.
        tags.fromString(c.first);
        EXPECT_EQ(tags.tags(), c.second) << qPrintable(c.first);
    }
    ScheduleTags other;
    other.setTags({5, 7});
    tags.setTags({7, 5});
    // The order of the tags counts in the comparison, not just which tags are present.
    EXPECT_FALSE(tags == other);
}

TEST(ScheduleItem, TextOfFlagsIsExactlyTrueOrFalse)
{
    EXPECT_EQ(boolToString(true), QStringLiteral("true"));
    EXPECT_EQ(boolToString(false), QStringLiteral("false"));
    EXPECT_TRUE(stringToBool(QStringLiteral("true")));
    for (const char *text : {"True", "TRUE", "1", "", "true "})
        EXPECT_FALSE(stringToBool(QString::fromLatin1(text))) << text;
}

TEST(ScheduleItem, NewItemHasTheDefaultsAndNeverEnds)
{
    ScheduleItem item;
    EXPECT_EQ(item.startTime(), ScheduleItemTime(1, 1, 0, 0, 0));
    EXPECT_EQ(item.endTime(), ScheduleItemTime(-1, -1, -1, -1, -1));
    EXPECT_EQ(item.enableBitTag(), -1);
    EXPECT_EQ(item.dateType(), 0);
    EXPECT_FALSE(item.isDynamic() || item.useEndTime() || item.autoRunPowerOn());
    // Enabled is the starting state even though no enable tag is set, so an item without one can
    // run.
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(item.startAction().isNone() && item.endAction().isNone());
}

TEST(ScheduleItem, RecordHasElevenTextEntriesInDescendingKeyOrder)
{
    const ScheduleItem item = fullItem();
    const QByteArray expected = recordOf({
        {"schedule_item_use_end_time", "true"},
        {"schedule_item_start_time", "12/0/7/30/0"},
        {"schedule_item_start_action", item.startAction().exportStringData()},
        {"schedule_item_name", "Night shift"},
        {"schedule_item_is_dynamic", "true"},
        {"schedule_item_end_time", "12/1/6/0/15"},
        {"schedule_item_end_action", item.endAction().exportStringData()},
        {"schedule_item_enable_bit", "1301"},
        {"schedule_item_dynamic_tags", "1310/1311/"},
        {"schedule_item_date_type", "2"},
        {"schedule_item_auto_run_power_on", "true"},
    });
    // Comparing bytes fixes the key order and the head as well as the texts; hex keeps a failure
    // readable.
    EXPECT_EQ(StreamTesting::written(item).toHex(), (StreamTesting::versionHead() + expected).toHex());
    // Guards the comparison above, which would also pass if both actions exported nothing.
    EXPECT_FALSE(item.startAction().exportStringData().isEmpty());
    // An empty action is stored as empty text.
    KDataStream stream(StreamTesting::written(ScheduleItem()));
    QMap<QString, QString> record;
    stream >> record;
    ASSERT_EQ(record.size(), 11);
    // The fallback "x" tells an absent key from an empty value: a missing entry would return "x"
    // and fail.
    EXPECT_TRUE(record.value("schedule_item_start_action", "x").isEmpty());
    EXPECT_TRUE(record.value("schedule_item_end_action", "x").isEmpty());
}

TEST(ScheduleItem, RecordReadsBackEveryStoredFieldButNotTheId)
{
    ScheduleItem item = fullItem();
    item.setId(42);
    KDataStream stream(StreamTesting::written(item));
    ScheduleItem read;
    // 7 differs from both the written 42 and the default -1, so the final check rules out an id
    // that was read as well as one that was reset.
    read.setId(7);
    stream >> read;
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    expectStoredFieldsEqual(read, item);
    EXPECT_EQ(read.id(), 7);
}

TEST(ScheduleItem, RecordKeysThatAreMissingLeaveTheirFields)
{
    ScheduleItem item;
    readRecord(recordOf({{"schedule_item_start_time", "8/3"},
                         {"schedule_item_is_dynamic", "True"},
                         {"schedule_item_date_type", "x"},
                         {"schedule_item_dynamic_tags", "5//7/"},
                         {"schedule_item_unknown", "whatever"}}),
               item);
    EXPECT_EQ(item.startTime(), ScheduleItemTime(8, 3, 0, 0, 0));
    EXPECT_EQ(item.endTime(), ScheduleItemTime(-1, -1, -1, -1, -1)) << "an item without end time never ends";
    EXPECT_FALSE(item.isDynamic()) << "only exactly \"true\" is true";
    EXPECT_EQ(item.dateType(), 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(item.dynamicTags().tags(), (QList<int>{5, 7}));
    EXPECT_EQ(item.enableBitTag(), -1);
}

TEST(ScheduleItem, RecordCutShortReadsAsNoEntries)
{
    ScheduleItem item = fullItem();
    QByteArray bytes = StreamTesting::written(ScheduleItem());
    // The cut falls in the value of the last entry, the power-on flag. The ten entries before it
    // are whole and hold defaults, so applying even those would change the full item.
    bytes.chop(3);
    KDataStream stream(bytes);
    stream >> item;
    EXPECT_NE(stream.status(), QDataStream::Ok);
    expectStoredFieldsEqual(item, fullItem());
}

TEST(ScheduleItem, ItemsAreEqualByIdAlone)
{
    ScheduleItem a = fullItem();
    ScheduleItem b;
    a.setId(3);
    b.setId(3);
    EXPECT_TRUE(a == b);
    b.setId(4);
    EXPECT_FALSE(a == b);
}

TEST(ScheduleItem, CopiesTakeTheIdOnlyInThePanelRuntime)
{
    ScheduleItem source = fullItem();
    source.setId(5);
    // A value of 0 on the enable tag disables the source, which sets it apart from a new target.
    source.tagItemValueChanged(ScheduleItem::ENABLE_TAG_INDEX, 0);
    for (bool panel : {false, true}) {
        // Created anew in each pass and destroyed at its end, so the property is set only during
        // the second pass.
        std::unique_ptr<PanelRuntime> runtime(panel ? new PanelRuntime : nullptr);
        ScheduleItem target;
        target.setId(9);
        target = source;
        expectStoredFieldsEqual(target, source);
        EXPECT_FALSE(target.isEnabled()) << "the enable state is copied";
        EXPECT_EQ(target.id(), panel ? 5 : 9) << "panel runtime " << panel;
        ScheduleItem constructed(source);
        EXPECT_EQ(constructed.id() == 5, panel);
        target.copy(fullItem());
        // The temporary has no id of its own, so in the panel runtime its -1 replaces the 5 taken
        // before; otherwise the target's 9 survives both copies.
        EXPECT_EQ(target.id(), panel ? -1 : 9);
    }
}

TEST(ScheduleItem, CopiesCarryNoTagObserversAndNoRunTimeState)
{
    ScheduleItem source = fullItem();
    source.setCommunicatorCommand();
    source.tagItemValueChanged(ScheduleItem::START_HOUR_TAG_INDEX, 9);
    // Three observers come from the enable bit tag 1301 and the two dynamic tags 1310 and 1311.
    ASSERT_EQ(source.tagItems().size(), 3);
    ScheduleItem copy(source);
    EXPECT_TRUE(copy.tagItems().isEmpty());
    EXPECT_EQ(copy.dynamicStart(), ScheduleItemTime());

    ScheduleItem target;
    target.setEnableBitTag(1);
    target.setCommunicatorCommand();
    // Only the enable bit tag is set on this item, hence a single observer. Having a count unlike
    // the source's makes the last check meaningful: 3 would mean replaced, 4 merged.
    ASSERT_EQ(target.tagItems().size(), 1);
    target = source;
    EXPECT_EQ(target.tagItems().size(), 1) << "an assigned item keeps its own observers";
}
