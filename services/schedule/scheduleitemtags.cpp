// The tag side of a schedule item: the enable tag, the dynamic times taken
// from tags and validated, and the status written back.
#include "scheduleitem.h"

#include "kactionioaccessparameterhelper.h"
#include "scheduletagitem.h"
#include "tagsystem.h"

#include <algorithm>

namespace {

// Day and month play no part here. 01:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723.
int secondsOfDay(const ScheduleItemTime &time)
{
    return (time.hour * 60 + time.minute) * 60 + time.second;
}

// A day that the month has in some year (29 February included); month 13
// stands for every month, where every day up to 31 is some month's.
bool isDayOfMonth(int day, int month)
{
    // 2000 is a leap year, so month 2 gives 29 days. The caller checks first that the month lies
    // in 1 to 13.
    const int days = month == 13 ? 31 : QDate(2000, month, 1).daysInMonth();
    return day >= 1 && day <= days;
}

// Weekdays come from the tags as 1 to 7 with 7 for Sunday, as QDate counts them; the stored times
// use 0 for Sunday.
bool isWeekday(int day)
{
    return day >= 1 && day <= 7;
}

// Copies no day or month, since those are numbered differently in the tags and must be converted.
void takeClock(ScheduleItemTime &to, const ScheduleItemTime &from)
{
    to.hour = from.hour;
    to.minute = from.minute;
    to.second = from.second;
}

} // namespace

// The order within each list matters: setCommunicatorCommand pairs the roles with the dynamic tags
// by position. A weekdays item with an end time expects status, day, hour, minute, second, then
// the end's hour, minute and second.
void ScheduleItem::initTagIndexMap()
{
    const QList<int> start{STATUS_TAG_INDEX, START_DAY_TAG_INDEX, START_HOUR_TAG_INDEX, START_MINUTE_TAG_INDEX,
                           START_SECOND_TAG_INDEX};
    const QList<int> endClock{END_HOUR_TAG_INDEX, END_MINUTE_TAG_INDEX, END_SECOND_TAG_INDEX};
    const QList<int> none;
    m_tagIndexMap[WeekdaysDateType] = start + (m_useEndTime ? endClock : none);
    // The weekly span alone reads an end day from a tag. The other types derive the end's day from
    // the start.
    m_tagIndexMap[WeeklySpanDateType] = start + (m_useEndTime ? QList<int>{END_DAY_TAG_INDEX} + endClock : none);
    // The month goes between status and day, so mid(1) drops the status that `start` already
    // begins with.
    m_tagIndexMap[DayOfMonthDateType] = QList<int>{STATUS_TAG_INDEX, START_MONTH_TAG_INDEX} + start.mid(1)
                                        + (m_useEndTime ? endClock : none);
}

void ScheduleItem::setCommunicatorCommand()
{
    // The role lists must exist before the dynamic tags are paired with them below. Each call
    // appends new tag items to those already there.
    initTagIndexMap();
    if (m_enableBitTag >= 0)
        addTagItem(ENABLE_TAG_INDEX, m_enableBitTag);
    if (!m_isDynamic)
        return;
    const QList<int> roles = m_tagIndexMap.value(m_dateType);
    const QList<int> tags = m_dynamicTags.tags();
    // A tag beyond the role list gets role -1: its values change no time, and dynamicTagsRead does
    // not wait for it.
    for (int i = 0; i < tags.size(); ++i)
        addTagItem(roles.value(i, -1), tags.at(i));
}

void ScheduleItem::addTagItem(int role, int tagId)
{
    auto *tagItem = new ScheduleTagItem(role, tagId);
    connect(tagItem, &ScheduleTagItem::valueChanged, this, &ScheduleItem::tagItemValueChanged);
    m_tagItems.append(tagItem);
}

QList<ConnectObserverInterface *> ScheduleItem::observers() const
{
    QList<ConnectObserverInterface *> list;
    for (ScheduleTagItem *tagItem : m_tagItems)
        list.append(tagItem);
    return list;
}

void ScheduleItem::tagItemValueChanged(int type, int value)
{
    // Marked before the check at the end, so that the last missing tag's first value already
    // validates the set.
    m_updatedTags[type] = true;
    switch (type) {
    case START_DAY_TAG_INDEX: m_dynamicStart.day = value; break;
    case START_HOUR_TAG_INDEX: m_dynamicStart.hour = value; break;
    case START_MINUTE_TAG_INDEX: m_dynamicStart.minute = value; break;
    case START_SECOND_TAG_INDEX: m_dynamicStart.second = value; break;
    case END_DAY_TAG_INDEX: m_dynamicEnd.day = value; break;
    case END_HOUR_TAG_INDEX: m_dynamicEnd.hour = value; break;
    case END_MINUTE_TAG_INDEX: m_dynamicEnd.minute = value; break;
    case END_SECOND_TAG_INDEX: m_dynamicEnd.second = value; break;
    // Any value but 1 disables the item. A change to 1 also reaches the validation below, so times
    // that arrived while the item was disabled are taken then. The status tag is kept out of it,
    // or reading back a written status would write it again.
    case ENABLE_TAG_INDEX: m_enabled = value == 1; break;
    case START_MONTH_TAG_INDEX: m_dynamicStart.month = value; break;
    default: break;
    }
    // Every value validates the whole set once each dynamic tag has given
    // one: before, the defaults of the others would be refused as if the
    // operator had set them.
    if (m_isDynamic && m_enabled && type != STATUS_TAG_INDEX && dynamicTagsRead())
        returnStatus(validateDynamicTime());
}

// Status, enable, roleless and unassigned tags are not waited for. An item without dynamic tags
// counts as read at once.
bool ScheduleItem::dynamicTagsRead() const
{
    return std::all_of(m_tagItems.cbegin(), m_tagItems.cend(), [this](const ScheduleTagItem *tagItem) {
        const int role = tagItem->type();
        return role == STATUS_TAG_INDEX || role == ENABLE_TAG_INDEX || role < 0 || tagItem->tag() < 0
               || m_updatedTags.value(role);
    });
}

// Adds the enable tag to the condition: until it has given a value, m_enabled is still the item's
// own setting and not the plant's.
bool ScheduleItem::everyTagRead() const
{
    const bool enableRead = std::none_of(m_tagItems.cbegin(), m_tagItems.cend(), [this](const ScheduleTagItem *tagItem) {
        return tagItem->type() == ENABLE_TAG_INDEX && tagItem->tag() >= 0 && !m_updatedTags.value(ENABLE_TAG_INDEX);
    });
    return enableRead && dynamicTagsRead();
}

int ScheduleItem::validateDynamicTime()
{
    // End clock values are checked just for an item that uses an end time, since otherwise no tag
    // fills them.
    const bool clocksValid =
        isTimeFormatValid(m_dynamicStart.hour, m_dynamicStart.minute, m_dynamicStart.second)
        && (!m_useEndTime || isTimeFormatValid(m_dynamicEnd.hour, m_dynamicEnd.minute, m_dynamicEnd.second));
    if (!clocksValid || !isDateValid())
        return StatusInvalid;
    // Reached with a wholly valid set, so a refused one leaves the times last accepted in force.
    transFormDynamicData();
    return StatusValid;
}

bool ScheduleItem::isTimeFormatValid(int hour, int minute, int second)
{
    // A negative value is no clock time either: it would never match.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Compares clock times alone. With both at 08:00:00 the result is true with `orEqual` and false
// without it.
bool ScheduleItem::isEndTimeEarlier(const ScheduleItemTime &start, const ScheduleItemTime &end, bool orEqual)
{
    return orEqual ? secondsOfDay(end) <= secondsOfDay(start) : secondsOfDay(end) < secondsOfDay(start);
}

bool ScheduleItem::isDateValid() const
{
    switch (m_dateType) {
    case WeekdaysDateType:
        // A window on weekdays must end later on the same day: 22:00 to 06:00 is refused, and so
        // are equal times.
        return isWeekday(m_dynamicStart.day)
               && (!m_useEndTime || !isEndTimeEarlier(m_dynamicStart, m_dynamicEnd, true));
    case WeeklySpanDateType:
        if (!isWeekday(m_dynamicStart.day))
            return false;
        if (!m_useEndTime)
            return true;
        // On different weekdays any two clock times will do, as the span may cross the week's end,
        // such as Saturday (6) to Monday (1).
        return isWeekday(m_dynamicEnd.day)
               && (m_dynamicStart.day != m_dynamicEnd.day || !isEndTimeEarlier(m_dynamicStart, m_dynamicEnd, true));
    case DayOfMonthDateType:
        // The month is checked first because isDayOfMonth builds a date from it. Day 29 of month 2
        // passes and day 30 does not. The end needs no check here: an earlier one moves to the
        // next day.
        return m_dynamicStart.month >= 1 && m_dynamicStart.month <= 13
               && isDayOfMonth(m_dynamicStart.day, m_dynamicStart.month);
    default:
        return true;
    }
}

void ScheduleItem::transFormDynamicData()
{
    takeClock(m_startTime, m_dynamicStart);
    if (m_useEndTime)
        takeClock(m_endTime, m_dynamicEnd);
    switch (m_dateType) {
    case WeekdaysDateType:
        // The day becomes a mask with one bit set: Wednesday, 3, gives 8, and Sunday, 7, gives 1.
        m_startTime.day = 1 << (m_dynamicStart.day % 7);
        break;
    case WeeklySpanDateType:
        // Sunday becomes 0, the value startsOn compares with dayOfWeek() % 7.
        m_startTime.day = m_dynamicStart.day % 7;
        if (m_useEndTime)
            m_endTime.day = m_dynamicEnd.day % 7;
        break;
    case DayOfMonthDateType:
        // Month and day are stored counting from zero, so 13 becomes 12, which isMonthMatched
        // takes as every month.
        m_startTime.month = m_dynamicStart.month - 1;
        // The end's day may pass the month's length: day 31 from 22:00 to 06:00 stores 30 and 31.
        // windowEndFace reads a difference of one as the next day and does not look the number up
        // in a calendar.
        m_startTime.day = m_dynamicStart.day - 1;
        // An end earlier in the day than the start falls on the next day.
        if (m_useEndTime)
            m_endTime.day = m_startTime.day + (isEndTimeEarlier(m_dynamicStart, m_dynamicEnd, false) ? 1 : 0);
        break;
    default:
        break;
    }
}

void ScheduleItem::returnStatus(int status)
{
    ScheduleTagItem *statusItem = nullptr;
    for (ScheduleTagItem *tagItem : qAsConst(m_tagItems)) {
        if (tagItem->type() == STATUS_TAG_INDEX)
            statusItem = tagItem;
    }
    const TagSystem *tags = TagSystem::instance();
    if (!statusItem || !tags)
        return;
    const int linkId = tags->getCommunicatorID(statusItem->tag());
    if (linkId == -1)
        return;
    const CommunicatorCommand *command = statusItem->command();
    // The comparisons rely on the order of the data type values: types above WordType take four
    // bytes, those above ByteType two, the others one.
    const int size = command->dataType > CommunicatorCommand::WordType   ? 4
                     : command->dataType > CommunicatorCommand::ByteType ? 2
                                                                         : 1;
    // Filled with the low byte first, whatever the machine's own order: a status of 1 in two bytes
    // is 01 00.
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((quint32(status) >> (8 * i)) & 0xff);
    emit triggerAction(KActionIOAccessParameterHelper::packWriteDataKActionMap(command, data, linkId));
}

// Goes by the role list, so unlike dynamicTagsRead it also waits for the status tag. Before
// initTagIndexMap has run the list is empty and the answer is true.
bool ScheduleItem::isEveryTagUpdated()
{
    const QList<int> roles = m_tagIndexMap[m_dateType];
    for (int role : roles) {
        if (!m_updatedTags.value(role))
            return false;
    }
    return true;
}
