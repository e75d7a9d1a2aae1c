// Dynamic schedule tags: the observers an item makes, the values it takes,
// their validation and take-over, and the status written back by type.
#include "controllertesting.h"
#include "kactionioaccessparameterhelper.h"
#include "scheduleitem.h"
#include "scheduletagitem.h"
#include "scheduletesting.h"
#include "tagsystem.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Item = ScheduleItem;

enum Tags {
    BitStatus = 1300,
    ByteStatus,
    WordStatus,
    DWordStatus,
    DayTag,
    HourTag,
    MinuteTag,
    SecondTag,
    EnableTag,
    UnknownTag = 1399
};

QJsonObject projectDescription()
{
    const auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(BitStatus, "status_bit", 0, "DO1300"), tag(ByteStatus, "status_byte", 1, "HR1300"),
                            tag(WordStatus, "status_word", 4, "HR1301"), tag(DWordStatus, "status_dword", 5, "HR1302"),
                            tag(DayTag, "day", 4, "HR1304"), tag(HourTag, "hour", 3, "HR1305"),
                            tag(MinuteTag, "minute", 4, "HR1306"), tag(SecondTag, "second", 4, "HR1307"),
                            tag(EnableTag, "enable", 0, "DO1301")}},
    };
}

QList<int> rolesOf(const Item &item)
{
    QList<int> roles;
    for (ScheduleTagItem *tagItem : item.tagItems())
        roles << tagItem->type();
    return roles;
}

void feed(Item &item, const QList<QPair<int, int>> &values)
{
    for (const auto &value : values)
        item.tagItemValueChanged(value.first, value.second);
}

struct Written {
    QString address;
    QByteArray bytes;
    int link = -1;
};

Written writtenBy(const KACTION_PACKDATA &package)
{
    Written written;
    if (package.size() != 1 || !package.firstKey().contains(QLatin1String(":WriteDataRead:")))
        return written;
    CommunicatorCommand command;
    KActionIOAccessParameterHelper::unpackWriteDataKActionMap(package.first(), command, written.bytes, written.link);
    written.address = command.address;
    return written;
}

class ScheduleDynamic : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    ControllerProject project{projectDescription(), {}};
};

} // namespace

TEST_F(ScheduleDynamic, RolesFollowTheDateTypeAndTheEndTime)
{
    struct Case {
        int dateType;
        bool useEnd;
        int tagCount;
        QList<int> roles;
    };
    const QList<Case> cases{
        {0, false, 6, {1, 3, 4, 5, 6, -1}},
        {0, true, 8, {1, 3, 4, 5, 6, 8, 9, 10}},
        {1, true, 9, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, false, 5, {1, 3, 4, 5, 6}},
        {2, false, 6, {1, 12, 3, 4, 5, 6}},
        {2, true, 10, {1, 12, 3, 4, 5, 6, 8, 9, 10, -1}},
        {3, false, 2, {-1, -1}},
    };
    for (const Case &c : cases) {
        Item item;
        item.setDynamic(true);
        item.setDateType(c.dateType);
        item.setUseEndTime(c.useEnd);
        item.setEnableBitTag(EnableTag);
        ScheduleTags tags;
        tags.setTags(QVector<int>(c.tagCount, DayTag).toList());
        item.setDynamicTags(tags);
        item.setCommunicatorCommand();
        EXPECT_EQ(rolesOf(item), QList<int>{Item::ENABLE_TAG_INDEX} + c.roles)
            << "date type " << c.dateType << " end " << c.useEnd;
    }
}

TEST_F(ScheduleDynamic, ObserversTakeTheirTagsCommandsAndAreMadeAgainOnEveryCall)
{
    Item item;
    item.setDynamic(true);
    item.setEnableBitTag(EnableTag);
    ScheduleTags tags;
    tags.setTags({WordStatus, UnknownTag});
    item.setDynamicTags(tags);
    item.setCommunicatorCommand();
    const QList<ConnectObserverInterface *> observers = item.observers();
    ASSERT_EQ(observers.size(), 3);
    EXPECT_EQ(observers.at(0)->commandAt(5)->address, tagCommand(EnableTag).address);
    EXPECT_EQ(observers.at(1)->command()->address, tagCommand(WordStatus).address);
    EXPECT_EQ(observers.at(1)->numberOfCommunicateCommand(), 1);
    EXPECT_EQ(observers.at(2)->command()->address, QStringLiteral("S>NULL")) << "a tag the database lacks";
    item.setCommunicatorCommand();
    EXPECT_EQ(item.observers().size(), 6);

    // A non-dynamic item observes only its enable tag.
    Item plain;
    plain.setDynamicTags(tags);
    plain.setCommunicatorCommand();
    EXPECT_EQ(rolesOf(plain), QList<int>());
}

TEST_F(ScheduleDynamic, ObserversHandOnTheirTagsValuesWithTheirRoles)
{
    ScheduleTagItem hour(Item::START_HOUR_TAG_INDEX, HourTag);
    ScheduleTagItem enable(Item::ENABLE_TAG_INDEX, EnableTag);
    QList<QPair<int, int>> values;
    for (ScheduleTagItem *tagItem : {&hour, &enable})
        QObject::connect(tagItem, &ScheduleTagItem::valueChanged,
                         [&values](int type, int value) { values.append({type, value}); });
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(HourTag, -5, bytes);
    hour.update(nullptr, hour.command()->stringKey(), bytes);
    enable.bitupdate(nullptr, enable.command()->stringKey(), true);
    enable.bitupdate(nullptr, enable.command()->stringKey(), false);
    // The same values delivered again (a lane read after a write) are no news.
    hour.update(nullptr, hour.command()->stringKey(), bytes);
    enable.bitupdate(nullptr, enable.command()->stringKey(), false);
    EXPECT_EQ(values, (QList<QPair<int, int>>{{4, -5}, {11, 1}, {11, 0}}));
}

TEST(ScheduleDynamicValues, ValidValuesAreTakenOverAndInvalidOnesLeaveTheTimes)
{
    using V = QList<QPair<int, int>>;
    struct Case {
        const char *what;
        int dateType;
        bool useEnd;
        V values;
        int status;
        const char *start;  // after validation
        const char *end;
    };
    const int Month = Item::START_MONTH_TAG_INDEX, Day = Item::START_DAY_TAG_INDEX, H = Item::START_HOUR_TAG_INDEX,
              M = Item::START_MINUTE_TAG_INDEX, S = Item::START_SECOND_TAG_INDEX, EndDay = Item::END_DAY_TAG_INDEX,
              EH = Item::END_HOUR_TAG_INDEX, EM = Item::END_MINUTE_TAG_INDEX, ES = Item::END_SECOND_TAG_INDEX;
    const QList<Case> cases{
        {"Sunday is weekday 7, mask 1", 0, false, {{Day, 7}, {H, 6}}, 1, "1/1/6/0/0", "-1/-1/-1/-1/-1"},
        {"Saturday, mask 64", 0, false, {{Day, 6}, {H, 6}, {M, 5}, {S, 4}}, 1, "1/64/6/5/4", "-1/-1/-1/-1/-1"},
        {"weekday 0", 0, false, {{Day, 0}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"weekday 8", 0, false, {{Day, 8}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"a day's end after its start", 0, true, {{Day, 1}, {H, 8}, {EH, 17}}, 1, "1/2/8/0/0", "-1/-1/17/0/0"},
        {"a day's end at its start", 0, true, {{Day, 1}, {H, 8}, {EH, 8}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"a day's end before its start", 0, true, {{Day, 1}, {H, 8}, {EH, 7}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"hour 24", 0, false, {{Day, 1}, {H, 24}}, 3, "1/2/0/0/0", "-1/-1/-1/-1/-1"},
        {"minute 60", 0, false, {{Day, 1}, {M, 60}}, 3, "1/2/0/0/0", "-1/-1/-1/-1/-1"},
        {"a negative hour never matches", 0, false, {{Day, 1}, {H, -5}}, 3, "1/2/0/0/0", "-1/-1/-1/-1/-1"},
        {"an end second of 60", 0, true, {{Day, 1}, {EH, 9}, {ES, 60}}, 3, "1/2/0/0/0", "-1/-1/9/0/0"},
        {"a bad end without end time", 0, false, {{Day, 1}, {H, 1}, {EH, 99}}, 1, "1/2/1/0/0", "-1/-1/-1/-1/-1"},
        {"Monday to Friday", 1, true, {{Day, 1}, {H, 8}, {EndDay, 5}, {EH, 17}}, 1, "1/1/8/0/0", "-1/5/17/0/0"},
        {"Friday to Sunday", 1, true, {{Day, 5}, {EndDay, 7}, {EH, 3}}, 1, "1/5/0/0/0", "-1/0/3/0/0"},
        {"end weekday 0", 1, true, {{Day, 5}, {EndDay, 0}}, 3, "1/5/0/0/0", "-1/1/0/0/0"},
        {"one day, end later", 1, true, {{Day, 3}, {H, 8}, {EndDay, 3}, {EH, 9}}, 1, "1/3/8/0/0", "-1/3/9/0/0"},
        {"one day, end at the start", 1, true, {{Day, 3}, {H, 8}, {EndDay, 3}, {EH, 8}}, 3, "1/3/8/0/0",
         "-1/1/0/0/0"},
        {"one day, end earlier", 1, true, {{Day, 3}, {H, 8}, {EndDay, 3}, {EH, 7}, {EM, 59}}, 3, "1/3/8/0/0",
         "-1/1/0/0/0"},
        {"every month on the 1st", 2, false, {{Month, 13}, {Day, 1}}, 1, "12/0/0/0/0", "-1/-1/-1/-1/-1"},
        {"every month on the 31st", 2, false, {{Month, 13}, {Day, 31}}, 1, "12/30/0/0/0", "-1/-1/-1/-1/-1"},
        {"29 February", 2, false, {{Month, 2}, {Day, 29}}, 1, "1/28/0/0/0", "-1/-1/-1/-1/-1"},
        {"30 February does not exist", 2, false, {{Month, 2}, {Day, 30}}, 3, "1/0/0/0/0", "-1/-1/-1/-1/-1"},
        {"31 April does not exist", 2, false, {{Month, 4}, {Day, 31}}, 3, "3/0/0/0/0", "-1/-1/-1/-1/-1"},
        {"month 14", 2, false, {{Month, 14}, {Day, 1}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"month 0", 2, false, {{Month, 0}, {Day, 1}}, 3, "1/1/0/0/0", "-1/-1/-1/-1/-1"},
        {"day 0", 2, false, {{Month, 1}, {Day, 0}}, 3, "0/0/0/0/0", "-1/-1/-1/-1/-1"},
        {"overnight: the end on the next day", 2, true, {{Month, 1}, {Day, 31}, {H, 22}, {EH, 2}}, 1,
         "0/30/22/0/0", "-1/31/2/0/0"},
        {"the end the same day", 2, true, {{Month, 6}, {Day, 15}, {H, 8}, {EH, 17}}, 1, "5/14/8/0/0",
         "-1/14/17/0/0"},
        {"other date types take the clocks", 5, true, {{Day, 99}, {H, 6}, {EH, 7}}, 1, "1/1/6/0/0", "-1/-1/7/0/0"},
    };
    for (const Case &c : cases) {
        Item item;
        item.setDynamic(true);
        item.setDateType(c.dateType);
        item.setUseEndTime(c.useEnd);
        feed(item, c.values);
        EXPECT_EQ(item.validateDynamicTime(), c.status) << c.what;
        EXPECT_EQ(item.startTime().toString(), QString::fromLatin1(c.start)) << c.what;
        EXPECT_EQ(item.endTime().toString(), QString::fromLatin1(c.end)) << c.what;
    }
}

TEST(ScheduleDynamicValues, TakenOverTimesRunTheActions)
{
    // Date type 0 from tags: Sunday 06:00:00 runs on Sundays only.
    Item item;
    markActions(item);
    item.setDynamic(true);
    feed(item, {{Item::START_DAY_TAG_INDEX, 7}, {Item::START_HOUR_TAG_INDEX, 6}});
    EmittedActions emitted(&item);
    item.isTimeMatched(localTime("2024-01-06 06:00:00"));
    item.isTimeMatched(localTime("2024-01-07 06:00:00"));
    EXPECT_EQ(emitted.marks, QStringList{"start"});

    // Date type 2, month 13, day 1: the first of every month.
    Item monthly;
    markActions(monthly);
    monthly.setDynamic(true);
    monthly.setDateType(Item::DayOfMonthDateType);
    feed(monthly, {{Item::START_MONTH_TAG_INDEX, 13}, {Item::START_DAY_TAG_INDEX, 1}});
    EmittedActions monthlyEmitted(&monthly);
    for (const char *day : {"2024-02-01 00:00:00", "2024-02-02 00:00:00", "2024-12-01 00:00:00"})
        monthly.isTimeMatched(localTime(day));
    EXPECT_EQ(monthlyEmitted.marks, (QStringList{"start", "start"}));
}

TEST_F(ScheduleDynamic, TheStatusIsWrittenInTheStatusTagsWidth)
{
    const QList<QPair<int, QByteArray>> cases{{BitStatus, QByteArray("\x01", 1)},
                                              {ByteStatus, QByteArray("\x01", 1)},
                                              {WordStatus, QByteArray("\x01\x00", 2)},
                                              {DWordStatus, QByteArray("\x01\x00\x00\x00", 4)}};
    for (const auto &c : cases) {
        Item item;
        item.setDynamic(true);
        ScheduleTags tags;
        tags.setTags({c.first, DayTag, HourTag});
        item.setDynamicTags(tags);
        item.setCommunicatorCommand();
        EmittedActions emitted(&item);
        // Nothing is validated until every dynamic tag has given a value.
        item.tagItemValueChanged(Item::START_HOUR_TAG_INDEX, 6);
        EXPECT_TRUE(emitted.packages.isEmpty()) << c.first;
        item.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 2);
        ASSERT_EQ(emitted.packages.size(), 1) << c.first;
        const Written written = writtenBy(emitted.packages.first());
        EXPECT_EQ(written.address, tagCommand(c.first).address);
        EXPECT_EQ(written.bytes.toHex(), c.second.toHex()) << c.first;
        EXPECT_EQ(written.link, 2);
        item.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 9);
        ASSERT_EQ(emitted.packages.size(), 2);
        EXPECT_EQ(writtenBy(emitted.packages.last()).bytes.at(0), 3);
    }
}

// The status answers the set of values the tags hold: the defaults of tags
// not read yet are nobody's choice and are not refused (status 3 at every
// start). The enable and status tags are not waited for.
TEST_F(ScheduleDynamic, NoStatusUntilEveryDynamicTagHasGivenAValue)
{
    Item item;
    item.setDynamic(true);
    item.setUseEndTime(true);
    item.setEnableBitTag(EnableTag);
    ScheduleTags tags;
    // The end roles take tags of their own in a project; any tag serves here.
    tags.setTags({WordStatus, DayTag, HourTag, MinuteTag, SecondTag, HourTag, MinuteTag, SecondTag});
    item.setDynamicTags(tags);
    item.setCommunicatorCommand();
    EmittedActions emitted(&item);
    item.tagItemValueChanged(Item::ENABLE_TAG_INDEX, 1);
    item.tagItemValueChanged(Item::STATUS_TAG_INDEX, 0);
    const QList<QPair<int, int>> values{{Item::START_DAY_TAG_INDEX, 1},  {Item::START_HOUR_TAG_INDEX, 8},
                                        {Item::START_MINUTE_TAG_INDEX, 0}, {Item::START_SECOND_TAG_INDEX, 0},
                                        {Item::END_HOUR_TAG_INDEX, 9},     {Item::END_MINUTE_TAG_INDEX, 0}};
    for (const auto &value : values) {
        item.tagItemValueChanged(value.first, value.second);
        EXPECT_TRUE(emitted.packages.isEmpty()) << value.first;
    }
    item.tagItemValueChanged(Item::END_SECOND_TAG_INDEX, 0);
    ASSERT_EQ(emitted.packages.size(), 1);
    EXPECT_EQ(writtenBy(emitted.packages.first()).bytes.toHex(), "0100");
    // From then on every value answers the whole set.
    item.tagItemValueChanged(Item::END_HOUR_TAG_INDEX, 7);
    ASSERT_EQ(emitted.packages.size(), 2);
    EXPECT_EQ(writtenBy(emitted.packages.last()).bytes.toHex(), "0300");
}

TEST_F(ScheduleDynamic, EnableTagSwitchesTheItemAndStartsAValidation)
{
    Item item;
    item.setDynamic(true);
    item.setEnableBitTag(EnableTag);
    ScheduleTags tags;
    tags.setTags({WordStatus, DayTag, HourTag});
    item.setDynamicTags(tags);
    item.setCommunicatorCommand();
    EmittedActions emitted(&item);
    const auto statuses = [&emitted] {
        QList<int> list;
        for (const KACTION_PACKDATA &package : qAsConst(emitted.packages))
            list << writtenBy(package).bytes.at(0);
        emitted.packages.clear();
        return list;
    };
    for (int value : {0, 2}) {
        item.tagItemValueChanged(Item::ENABLE_TAG_INDEX, value);
        EXPECT_FALSE(item.isEnabled()) << value;
    }
    // Values that come while disabled are kept, not validated.
    item.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 9);
    item.tagItemValueChanged(Item::START_HOUR_TAG_INDEX, 5);
    EXPECT_EQ(statuses(), QList<int>());
    item.tagItemValueChanged(Item::ENABLE_TAG_INDEX, 1);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(statuses(), QList<int>{3});
    item.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 2);
    EXPECT_EQ(statuses(), QList<int>{1});
    EXPECT_EQ(item.startTime(), ScheduleItemTime(1, 4, 5, 0, 0));
    // The status tag's own value starts nothing.
    item.tagItemValueChanged(Item::STATUS_TAG_INDEX, 1);
    EXPECT_EQ(statuses(), QList<int>());
}

TEST_F(ScheduleDynamic, NoStatusWithoutAStatusTagOrItsLink)
{
    Item item;
    item.setDynamic(true);
    ScheduleTags tags;
    tags.setTags({UnknownTag, DayTag});
    item.setDynamicTags(tags);
    item.setCommunicatorCommand();
    EmittedActions emitted(&item);
    item.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 1);
    EXPECT_TRUE(emitted.packages.isEmpty()) << "the status tag has no link";
    EXPECT_EQ(item.startTime().day, 2) << "the values are taken over all the same";

    Item withoutStatus;
    withoutStatus.setDynamic(true);
    EmittedActions none(&withoutStatus);
    withoutStatus.tagItemValueChanged(Item::START_DAY_TAG_INDEX, 1);
    EXPECT_TRUE(none.packages.isEmpty());
}

TEST(ScheduleDynamicValues, EveryTagUpdatedOnlyOnceEachRoleOfTheDateTypeDelivered)
{
    Item item;
    item.setDynamic(true);
    item.setDateType(Item::WeeklySpanDateType);
    item.initTagIndexMap();
    for (int role : {1, 3, 4, 5}) {
        item.tagItemValueChanged(role, 1);
        EXPECT_FALSE(item.isEveryTagUpdated()) << role;
    }
    item.tagItemValueChanged(Item::START_SECOND_TAG_INDEX, 0);
    EXPECT_TRUE(item.isEveryTagUpdated());

    Item other;
    other.setDateType(9);
    EXPECT_TRUE(other.isEveryTagUpdated()) << "no roles to wait for";
}

// Started inside the window its tags give, the project's own times lying
// outside it: the power-on step waits for every time tag and the enable tag,
// then switches the output on, never off first.
TEST_F(ScheduleDynamic, ThePowerOnStepWaitsForEveryTagAndUsesTheTimesTheyGive)
{
    Item item;
    markActions(item);
    item.setDynamic(true);
    item.setUseEndTime(true);
    item.setAutoRunPowerOn(true);
    item.setEnableBitTag(EnableTag);
    item.setStartTime(ScheduleItemTime(1, 127, 0, 0, 0));
    item.setEndTime(ScheduleItemTime(1, 127, 0, 0, 1));
    ScheduleTags tags;
    tags.setTags({WordStatus, DayTag, HourTag, MinuteTag, SecondTag, HourTag, MinuteTag, SecondTag});
    item.setDynamicTags(tags);
    item.setCommunicatorCommand();
    EmittedActions emitted(&item);
    QDateTime now = localTime("2024-01-01 10:00:00");
    const auto tick = [&] {
        item.isTimeMatched(now);
        now = now.addSecs(1);
        return marksOf(emitted.packages.isEmpty() ? KACTION_PACKDATA() : emitted.packages.takeLast());
    };
    // Monday 09:00:00 to 11:00:00, the enable tag last.
    const QList<QPair<int, int>> values{{Item::START_DAY_TAG_INDEX, 1},  {Item::START_HOUR_TAG_INDEX, 9},
                                        {Item::START_MINUTE_TAG_INDEX, 0}, {Item::START_SECOND_TAG_INDEX, 0},
                                        {Item::END_HOUR_TAG_INDEX, 11},    {Item::END_MINUTE_TAG_INDEX, 0},
                                        {Item::END_SECOND_TAG_INDEX, 0},   {Item::ENABLE_TAG_INDEX, 1}};
    for (const auto &value : values) {
        EXPECT_EQ(tick(), "-") << "before role " << value.first;
        item.tagItemValueChanged(value.first, value.second);
        emitted.packages.clear(); // the status writes
    }
    EXPECT_EQ(tick(), "start");
    EXPECT_FALSE(item.autoRunPowerOn());
    EXPECT_EQ(tick(), "-");
}
