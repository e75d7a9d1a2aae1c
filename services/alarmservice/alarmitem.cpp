/*
 * Turns the values arriving for a tag into alarm on and off transitions, and copies, streams and
 * exports the alarm's settings. Both observer callbacks end in takeValue, which drops a repeated
 * value, asks the trigger and calls triggerProcess or untriggerProcess; a signal goes out only
 * when m_triggered really changes. The dialog methods share one offset into m_actions,
 * defaultActionIndex() + 1. The device command is looked up through m_tagId, so the tag id must be
 * set before the command is bound. The two stream operators must keep the same field order.
 */
#include "alarmitem.h"

#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "alarmclock.h"
#include "kdatastream.h"
#include "systemvariable.h"
#include "tagsystem.h"

#include <QDomDocument>
#include <QVariant>

namespace {

// Looked up again on each call, so the texts follow a change of language without the item being
// told.
int currentLanguage()
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    return engine->findLocaleIndex(engine->findCurrentLocaleName());
}

QDomElement propertyElement(QDomDocument &doc, const QString &name)
{
    QDomElement element = doc.createElement(QStringLiteral("property"));
    element.setAttribute(QStringLiteral("name"), name);
    return element;
}

QDomElement valueProperty(QDomDocument &doc, const QString &name, const QString &type, const QString &text)
{
    QDomElement element = propertyElement(doc, name);
    element.appendChild(CommonDomNode::exportdomnode(doc, type, text));
    return element;
}

QDomElement boolProperty(QDomDocument &doc, const QString &name, bool value)
{
    return valueProperty(doc, name, QStringLiteral("bool"), value ? QStringLiteral("true") : QStringLiteral("false"));
}

QDomElement intProperty(QDomDocument &doc, const QString &name, int value)
{
    return valueProperty(doc, name, QStringLiteral("int"), QString::number(value));
}

// Older records hold a text of the first language where newer ones hold
// every language.
I18nString readText(KDataStream &in, bool allLanguages)
{
    I18nString text;
    if (allLanguages) {
        in >> text;
    } else {
        QString first;
        in >> first;
        text.setString(0, first);
    }
    return text;
}

} // namespace

AlarmItem::AlarmItem(AlarmService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

AlarmItem::AlarmItem(QObject *parent)
    : QObject(parent)
    , m_lastValue(NoValueSeen)
{
}

// The new object has no parent and none of the source's signal connections, as QObject copies
// neither.
AlarmItem::AlarmItem(const AlarmItem &other)
    : QObject()
    , SingleCommandObserver()
{
    copy(other);
}

AlarmItem::AlarmItem(AlarmItem *other)
    : QObject()
{
    copy(*other);
    // Must follow copy(), which binds the command anew through the tag system when the item has a
    // tag.
    m_command = other->m_command;
}

AlarmItem &AlarmItem::operator=(const AlarmItem &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

void AlarmItem::update(QObject *, const QString &, const QByteArray &data)
{
    // A value dropped here does not become the last value. With last value 0, a 1 that arrives
    // while disabled is ignored, and a 1 arriving after enabling is still a change and is tested.
    if (!m_enable)
        return;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tagId, data, value);
    // The condition is tested on an int; a variant that cannot be converted counts as 0.
    takeValue(value.toInt());
}

void AlarmItem::bitupdate(QObject *, const QString &, bool value)
{
    if (m_enable)
        takeValue(value ? 1 : 0);
}

void AlarmItem::takeValue(int value)
{
    // A repeat is not tested again, so an alarm closed by forceUntrigger stays off until a
    // different value that meets the condition arrives.
    if (value == m_lastValue)
        return;
    if (m_trigger.isValueTrigger(value))
        triggerProcess();
    else
        untriggerProcess();
    // Stored after the signals, so a slot called directly from them still reads the previous value
    // from value().
    m_lastValue = value;
}

void AlarmItem::setCommunicatorCommand(int tagIndex)
{
    // Reset first, so that each early return below leaves the default command and not that of an
    // earlier tag.
    m_command = CommunicatorCommand::defaultCommand();
    // This tests m_tagId, not `tagIndex`: an item without a tag id gets the default command
    // whatever index is passed.
    if (!hasTag())
        return;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagIndex, ok);
    if (ok)
        m_command = command;
}

QString AlarmItem::name() const
{
    return m_name.string(currentLanguage());
}

QString AlarmItem::descriptionString() const
{
    const QString text = m_description.string(currentLanguage());
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    auto *variables = registry ? qobject_cast<SystemVariable *>(registry->abstractSystemVariable()) : nullptr;
    // Without a system variable service the text is returned with its variables unreplaced.
    return variables ? variables->translate(text) : text;
}

void AlarmItem::setTriggerObject(AlarmTrigger::SourceType sourceType, AlarmTrigger::Condition condition, int value)
{
    m_trigger.setSourceTypeAndCondition(sourceType, condition);
    m_trigger.setValue(value);
}

QString AlarmItem::actionDescriptionAt(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions.at(index).description() : QString();
}

int AlarmItem::defaultActionIndex() const
{
    // The stored index is left alone when out of range: a stored 2 reads as -1 with two actions
    // and as 2 once a third is added.
    return m_defaultActionIndex >= 0 && m_defaultActionIndex < m_actions.size() ? m_defaultActionIndex : -1;
}

int AlarmItem::numberOfNotifyDialogActions() const
{
    // The dialog's buttons are the actions after the default one; counting
    // them from there keeps every position inside the list.
    return m_actions.size() - (defaultActionIndex() + 1);
}

KAction AlarmItem::notifyDialogActionAt(int index) const
{
    // With three actions and default 0, index 0 gives position 1, index 1 gives 2, and index 2
    // gives 3, past the end, so an empty action. Without a default the offset is 0. The test on
    // `index` keeps -1 from reaching the default action itself.
    const int position = defaultActionIndex() + 1 + index;
    return index >= 0 && position < m_actions.size() ? m_actions.at(position).action() : KAction();
}

QString AlarmItem::notifyDialogButtonDescriptionAt(int index) const
{
    // Only the lower bound is tested here; actionDescriptionAt answers a position past the end
    // with an empty text.
    return index >= 0 ? actionDescriptionAt(defaultActionIndex() + 1 + index) : QString();
}

void AlarmItem::setTrggered(bool triggered)
{
    if (triggered == m_triggered)
        return;
    m_triggered = triggered;
    if (triggered)
        emit alarmTrigger(this);
    else
        emit alarmUnTrigger(this);
}

void AlarmItem::setAck(bool ack)
{
    if (ack)
        m_ackTime = AlarmClock::now();
    m_ack = ack;
}

// Leaves the actions, the off action, the alarm id and the live state untouched, and does not
// rebind the device command to the new tag id.
void AlarmItem::setProperties(const I18nString &description, const QIcon &icon, const I18nString &name,
                              bool autoClose, const AlarmTrigger &trigger, bool enable, int defaultActionIndex,
                              int notifyWidgetType, int tagId, int groupId, bool hasChangeScreen, int screenId,
                              bool recordOperation, bool useBuzzerNotify)
{
    m_description = description;
    m_icon = icon;
    m_name = name;
    m_autoClose = autoClose;
    setTriggerObject(trigger.sourceType(), trigger.condition(), trigger.value());
    m_enable = enable;
    m_defaultActionIndex = defaultActionIndex;
    m_notifyWidgetType = notifyWidgetType;
    m_tagId = tagId;
    m_groupId = groupId;
    m_hasChangeScreen = hasChangeScreen;
    m_screenId = screenId;
    m_recordOperation = recordOperation;
    m_useBuzzerNotify = useBuzzerNotify;
}

void AlarmItem::triggerProcess()
{
    if (m_triggered)
        return;
    // The whole state is set before the signal, so that its slots see the new time, count and
    // cleared acknowledgement.
    m_triggered = true;
    m_triggerTime = AlarmClock::now();
    ++m_triggerCount;
    // An acknowledgement is of one occurrence: a new one is not handled yet.
    m_ack = false;
    m_ackTime = QDateTime();
    emit alarmTrigger(this);
}

// Without auto-close the alarm stays on after its condition has ended, and values that meet the
// condition again meanwhile are neither counted nor signalled.
void AlarmItem::untriggerProcess()
{
    if (m_autoClose)
        forceUntrigger();
}

void AlarmItem::forceUntrigger()
{
    if (!m_triggered)
        return;
    m_triggered = false;
    emit alarmUnTrigger(this);
}

// A copy carries neither the trigger time nor the record-operation flag,
// and keeps its own device command when `other` has no tag.
void AlarmItem::copy(const AlarmItem &other)
{
    // Taken over directly, without a signal: copying a triggered alarm is not a new occurrence.
    m_triggered = other.m_triggered;
    m_lastValue = other.m_lastValue;
    m_addressInfo = other.m_addressInfo;
    // The default index is taken as checked against the source's list, so one out of range becomes
    // -1 here. The fixed values at the end are placeholders; all but the record-operation flag are
    // overwritten below.
    setProperties(other.m_description, other.m_icon, other.m_name, other.m_autoClose, other.m_trigger,
                  other.m_enable, other.defaultActionIndex(), other.m_notifyWidgetType, -1, 0, false, -1, false,
                  false);
    m_tagId = other.m_tagId;
    if (hasTag())
        setCommunicatorCommand();
    m_groupId = other.m_groupId;
    m_actions = other.m_actions;
    m_alarmId = other.m_alarmId;
    m_hasChangeScreen = other.m_hasChangeScreen;
    m_ack = other.m_ack;
    m_ackTime = other.m_ackTime;
    m_screenId = other.m_screenId;
    m_triggerCount = other.m_triggerCount;
    m_offAction = other.m_offAction;
    m_useBuzzerNotify = other.m_useBuzzerNotify;
    m_service = other.m_service;
}

QDomElement AlarmItem::exportDomNode(QDomDocument &doc)
{
    QDomElement alarm = doc.createElement(QStringLiteral("Alarm"));
    alarm.setAttribute(QStringLiteral("class"), QStringLiteral("Alarm Item"));
    // The description goes out as a property without a value.
    alarm.appendChild(propertyElement(doc, QStringLiteral("description")));
    alarm.appendChild(boolProperty(doc, QStringLiteral("autoClose"), m_autoClose));
    alarm.appendChild(boolProperty(doc, QStringLiteral("enable"), m_enable));
    alarm.appendChild(intProperty(doc, QStringLiteral("updatevalue"), m_lastValue));
    alarm.appendChild(m_trigger.exportDomNode(doc));
    QDomElement actions = propertyElement(doc, QStringLiteral("listOfAlarmItemAction"));
    for (const AlarmItemAction &action : qAsConst(m_actions))
        actions.appendChild(action.exportDomNode(doc));
    alarm.appendChild(actions);
    alarm.appendChild(intProperty(doc, QStringLiteral("defaultIndex"), m_defaultActionIndex));
    alarm.appendChild(intProperty(doc, QStringLiteral("notifyWidgetType"), m_notifyWidgetType));
    // The export changes the item: the address info is brought in line with the bound command
    // before it is written, which is why the method is not const.
    m_addressInfo.setAddress(m_command.address);
    m_addressInfo.setPriority(m_command.scanTime);
    alarm.appendChild(m_addressInfo.exportDomNode(doc));
    return alarm;
}

KDataStream &operator<<(KDataStream &out, const AlarmItem &item)
{
    // Always the newest layout, which the reader takes in full from version 59 on. The action
    // count must directly precede the actions, as the reader loops by it.
    out << item.m_description << item.m_icon << item.m_name << item.m_autoClose << item.m_trigger << item.m_enable
        << item.defaultActionIndex() << item.m_notifyWidgetType << item.m_tagId << item.m_groupId
        << item.m_recordOperation << item.m_hasChangeScreen << item.m_screenId << int(item.m_actions.size());
    for (const AlarmItemAction &action : item.m_actions)
        out << action;
    return out << item.m_offAction << item.m_useBuzzerNotify;
}

KDataStream &operator>>(KDataStream &in, AlarmItem &item)
{
    // The stream's version decides which fields are present. A version 22 record, for example, has
    // both texts in every language and the screen flag, but no screen id, off action or buzzer
    // flag.
    const int version = in.KVersion();
    const I18nString description = readText(in, version >= 21);
    QIcon icon;
    in >> icon;
    const I18nString name = readText(in, version >= 17);
    bool autoClose = false;
    AlarmTrigger trigger;
    bool enable = true;
    int defaultActionIndex = -1;
    int notifyWidgetType = 0;
    int tagId = -1;
    int groupId = 0;
    bool recordOperation = false;
    in >> autoClose >> trigger >> enable >> defaultActionIndex >> notifyWidgetType >> tagId >> groupId
        >> recordOperation;
    bool hasChangeScreen = false;
    int screenId = -1;
    if (version >= 23) {
        in >> hasChangeScreen >> screenId;
    } else if (version >= 21) {
        // These versions hold a string in this place; it must be read to reach the fields behind
        // it, and the screen id stays -1.
        QString dropped;
        in >> hasChangeScreen >> dropped;
    }
    // The buzzer flag starts as false and is replaced below when the record has one. The tag id is
    // set without binding the device command.
    item.setProperties(description, icon, name, autoClose, trigger, enable, defaultActionIndex, notifyWidgetType,
                       tagId, groupId, hasChangeScreen, screenId, recordOperation, false);
    int actionCount = 0;
    in >> actionCount;
    // A damaged count stops at the end of the record.
    for (int i = 0; i < actionCount && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        AlarmItemAction action;
        in >> action;
        // An action cut short by the end of the data is discarded; complete ones are appended to
        // those the item already has.
        if (in.status() == QDataStream::Ok)
            item.m_actions.append(action);
    }
    if (version >= 53) {
        AlarmItemAction offAction;
        in >> offAction;
        item.m_offAction = offAction;
    }
    if (version >= 59) {
        bool useBuzzerNotify = false;
        in >> useBuzzerNotify;
        item.m_useBuzzerNotify = useBuzzerNotify;
    }
    return in;
}
