/*
 * Copies schedule items and moves them to and from a stream. Each item is stored as one map of key
 * texts to value texts, and both stream operators share the key constants, so a key changed here
 * no longer finds its field in records already written. Reading goes through the item's setters
 * and changes only fields whose key is present. The tag observers stay with the item that holds
 * them and are in neither copies nor records.
 */
#include "scheduleitem.h"

#include "kdatastream.h"
#include "scheduletagitem.h"

#include <QCoreApplication>

namespace {

// The keys of the item's record.
const QString NameKey = QStringLiteral("schedule_item_name");
const QString StartActionKey = QStringLiteral("schedule_item_start_action");
const QString EndActionKey = QStringLiteral("schedule_item_end_action");
const QString StartTimeKey = QStringLiteral("schedule_item_start_time");
const QString EndTimeKey = QStringLiteral("schedule_item_end_time");
const QString IsDynamicKey = QStringLiteral("schedule_item_is_dynamic");
const QString DateTypeKey = QStringLiteral("schedule_item_date_type");
const QString UseEndTimeKey = QStringLiteral("schedule_item_use_end_time");
const QString AutoRunPowerOnKey = QStringLiteral("schedule_item_auto_run_power_on");
const QString EnableBitKey = QStringLiteral("schedule_item_enable_bit");
const QString DynamicTagsKey = QStringLiteral("schedule_item_dynamic_tags");

bool isPanelRuntime()
{
    // Only the presence of the property counts: one set to false still marks the panel runtime.
    // Without an application object the answer is false.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property("wxr_env").isValid();
}

ScheduleItemTime timeFrom(const QString &text)
{
    // Parsing starts from a default time, so nothing of the item's earlier time carries over.
    ScheduleItemTime time;
    time.fromString(text);
    return time;
}

} // namespace

ScheduleItem::ScheduleItem(QObject *parent)
    : QObject(parent)
{
}

// The copy gets no parent, so whoever makes it must see to its deletion.
ScheduleItem::ScheduleItem(const ScheduleItem &other)
    : QObject(nullptr)
{
    copy(other);
}

ScheduleItem &ScheduleItem::operator=(const ScheduleItem &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

ScheduleItem::~ScheduleItem()
{
    // The item owns its observers. This is why copy() must leave m_tagItems out: two items holding
    // the same pointers would delete them twice.
    qDeleteAll(m_tagItems);
}

void ScheduleItem::copy(const ScheduleItem &other)
{
    m_name = other.m_name;
    m_startAction = other.m_startAction;
    m_endAction = other.m_endAction;
    // Elsewhere a new copy of item 4 has id -1 and so does not compare equal to its source.
    if (isPanelRuntime())
        m_id = other.m_id;
    m_startTime = other.m_startTime;
    m_endTime = other.m_endTime;
    m_isDynamic = other.m_isDynamic;
    m_dateType = other.m_dateType;
    m_useEndTime = other.m_useEndTime;
    m_autoRunPowerOn = other.m_autoRunPowerOn;
    m_enableBitTag = other.m_enableBitTag;
    m_dynamicTags = other.m_dynamicTags;
    // The target's window state, passed dates and dynamic times are not reset here, even though
    // its times may just have changed.
    m_enabled = other.m_enabled;
}

QString boolToString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool stringToBool(const QString &text)
{
    return text == QLatin1String("true");
}

// The id and the enable state are not written: a record read into a new item leaves it with id -1
// and enabled.
KDataStream &operator<<(KDataStream &stream, const ScheduleItem &item)
{
    const QMap<QString, QString> record{
        {NameKey, item.name()},
        {StartActionKey, item.startAction().exportStringData()},
        {EndActionKey, item.endAction().exportStringData()},
        {StartTimeKey, item.startTime().toString()},
        {EndTimeKey, item.endTime().toString()},
        {IsDynamicKey, boolToString(item.isDynamic())},
        {DateTypeKey, QString::number(item.dateType())},
        {UseEndTimeKey, boolToString(item.useEndTime())},
        {AutoRunPowerOnKey, boolToString(item.autoRunPowerOn())},
        {EnableBitKey, QString::number(item.enableBitTag())},
        {DynamicTagsKey, item.dynamicTags().toString()},
    };
    return stream << record;
}

KDataStream &operator>>(KDataStream &stream, ScheduleItem &item)
{
    QMap<QString, QString> record;
    stream >> record;
    // A key the record lacks leaves its field as it was.
    const auto field = [&record](const QString &key, auto set) {
        const auto entry = record.constFind(key);
        if (entry != record.constEnd())
            set(entry.value());
    };
    field(NameKey, [&](const QString &text) { item.setName(text); });
    field(StartActionKey, [&](const QString &text) { item.setStartAction(KAction(text)); });
    field(EndActionKey, [&](const QString &text) { item.setEndAction(KAction(text)); });
    field(StartTimeKey, [&](const QString &text) { item.setStartTime(timeFrom(text)); });
    field(EndTimeKey, [&](const QString &text) { item.setEndTime(timeFrom(text)); });
    field(IsDynamicKey, [&](const QString &text) { item.setDynamic(stringToBool(text)); });
    // Text that is no number reads as 0, which is WeekdaysDateType; other numbers are taken
    // without a range check.
    field(DateTypeKey, [&](const QString &text) { item.setDateType(text.toInt()); });
    field(UseEndTimeKey, [&](const QString &text) { item.setUseEndTime(stringToBool(text)); });
    field(AutoRunPowerOnKey, [&](const QString &text) { item.setAutoRunPowerOn(stringToBool(text)); });
    field(EnableBitKey, [&](const QString &text) { item.setEnableBitTag(text.toInt()); });
    field(DynamicTagsKey, [&](const QString &text) {
        ScheduleTags tags;
        tags.fromString(text);
        item.setDynamicTags(tags);
    });
    return stream;
}
