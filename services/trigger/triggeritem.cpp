/*
 * Turns the values of a watched tag into trigger signals. update() and bitupdate() first ask the
 * scope table, by trigger number, whether the item is needed, then hand the value to takeValue().
 * That drops repeats, tests the condition and calls triggerProcess() or untriggerProcess(), which
 * keep the triggered flag and emit. The number therefore has to be set before values arrive.
 */
#include "triggeritem.h"

#include "clock.h"
#include "internalmemory.h"
#include "kdatastream.h"
#include "khost.h"
#include "tagsystem.h"
#include "triggerscopetable.h"

#include <QVariant>

TriggerItem::TriggerItem(QObject *parent)
    : QObject(parent)
{
}

TriggerItem::TriggerItem(const TriggerItem &other)
    : QObject(nullptr)
{
    // The QObject base starts fresh, so signal connections of the source are not carried over.
    copy(other);
}

TriggerItem &TriggerItem::operator=(const TriggerItem &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

void TriggerItem::copy(const TriggerItem &other)
{
    m_name = other.m_name;
    m_lastValue = other.m_lastValue;
    m_valueSeen = other.m_valueSeen;
    m_condition = other.m_condition;
    m_tagId = other.m_tagId;
    m_action = other.m_action;
    // Elsewhere the target keeps its own triggered flag, command, number and count. The time
    // stamps are not copied in either case.
    if (!KHost::isPanelRuntime())
        return;
    m_triggered = other.m_triggered;
    // The lookup uses m_tagId, so it has to follow the assignment above.
    if (hasTag())
        setCommunicatorCommand();
    m_triggerNumber = other.m_triggerNumber;
    m_triggerCount = other.m_triggerCount;
}

TriggerItem *TriggerItem::defaultTriggerItem()
{
    // The caller owns the item, as no parent will delete it.
    auto *item = new TriggerItem;
    item->setName(tr("Trigger"));
    item->setTriggerObject(TriggerCondition::BitType, TriggerCondition::Set, 0);
    return item;
}

void TriggerItem::setTriggerObject(TriggerCondition::SourceType type, TriggerCondition::Condition condition, int value)
{
    m_condition.setSourceTypeAndCondition(type, condition);
    m_condition.setValue(value);
}

void TriggerItem::setTrggered(bool triggered)
{
    if (m_triggered == triggered)
        return;
    m_triggered = triggered;
    if (triggered)
        emit beTrigger(this);
    else
        emit unTrigger(this);
}

void TriggerItem::triggerProcess()
{
    // Fires on the rising edge only: with ">=" and 10, the values 12 and then 15 fire once.
    // Changed skips this check and fires again while still triggered.
    if (m_condition.condition() != TriggerCondition::Changed && m_triggered)
        return;
    // Flag, time and count are set before the signal, so a directly connected slot reads the new
    // state.
    m_triggered = true;
    m_triggerTime = Clock::instance()->currentDateTime();
    ++m_triggerCount;
    emit beTrigger(this);
}

void TriggerItem::untriggerProcess()
{
    // A condition that was not met before emits nothing when it fails again.
    if (!m_triggered)
        return;
    m_triggered = false;
    m_untriggerTime = Clock::instance()->currentDateTime();
    emit unTrigger(this);
}

void TriggerItem::setCommunicatorCommand()
{
    setCommunicatorCommand(m_tagId);
}

void TriggerItem::setCommunicatorCommand(int tagId)
{
    // Reset first, so that each early return and a failed lookup leave the default command, not
    // that of an earlier tag.
    m_command = CommunicatorCommand::defaultCommand();
    const TagSystem *tags = hasTag() ? TagSystem::instance() : nullptr;
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    if (ok)
        m_command = command;
}

void TriggerItem::update(QObject *, const QString &, const QByteArray &data)
{
    // A value dropped here does not touch m_lastValue; once needed again, the item compares with
    // the last value it took.
    if (!TriggerScopeTable::instance()->needTrigger(m_triggerNumber))
        return;
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tagId, data, value);
    takeValue(value.toInt());
}

void TriggerItem::bitupdate(QObject *sender, const QString &, bool value)
{
    // Every notification of an internal-memory bit counts as the first.
    if (qobject_cast<InternalMemory *>(sender)) {
        // With both cleared, a repeated 1 passes the repeat check in takeValue() and the edge
        // check in triggerProcess(), so it fires again. A value that fails the condition emits no
        // unTrigger(), as the flag is already down.
        m_triggered = false;
        m_valueSeen = false;
    }
    if (!TriggerScopeTable::instance()->needTrigger(m_triggerNumber))
        return;
    // A device bit's first value after start is its state, not a change:
    // a bit held on across a restart does not run the action again.
    if (!m_valueSeen && !qobject_cast<InternalMemory *>(sender)) {
        // Stored without evaluation: for Set, the sequence 1, 0, 1 fires only at the last 1.
        // Registers have no such step, so their first value can fire.
        m_lastValue = value ? 1 : 0;
        m_valueSeen = true;
        return;
    }
    takeValue(value ? 1 : 0);
}

void TriggerItem::takeValue(int value)
{
    if (m_valueSeen && value == m_lastValue)
        return;
    if (m_condition.isValueTrigger(value))
        triggerProcess();
    else
        untriggerProcess();
    // Stored after the signals, so a directly connected slot still gets the previous value from
    // value().
    m_lastValue = value;
    m_valueSeen = true;
}

QString TriggerItem::dump() const
{
    return m_name + QStringLiteral(" tagid(%1) ").arg(m_tagId) + m_condition.dump();
}

QString TriggerItem::triggerMacroFragment() const
{
    const TagSystem *tags = TagSystem::instance();
    if (!tags)
        return QString();
    // Set and Clear ignore the stored value, so 1 or 0 is shown instead.
    QString value = QString::number(m_condition.value());
    if (m_condition.condition() == TriggerCondition::Set)
        value = QStringLiteral("1");
    else if (m_condition.condition() == TriggerCondition::Clear)
        value = QStringLiteral("0");
    QString text = QStringLiteral("IF ( #") + tags->getTagNameById(m_tagId) + QLatin1Char(' ')
                   + m_condition.getConditionString() + value + QStringLiteral(" )  THEN\n");
    for (const QString &line : m_action.action().getDetailDisplayString().split(QLatin1Char('\n'))) {
        // Blank lines, such as the one after a trailing line break, would give an empty RUN.
        if (!line.simplified().isEmpty())
            text += QStringLiteral("    RUN( ") + line + QStringLiteral(" )\n");
    }
    return text;
}

KDataStream &operator<<(KDataStream &stream, const TriggerItem &item)
{
    // Only the configuration is stored; number and live state are not. The reader has to keep this
    // field order.
    return stream << item.m_name << item.m_tagId << item.m_condition << item.m_action;
}

KDataStream &operator>>(KDataStream &stream, TriggerItem &item)
{
    return stream >> item.m_name >> item.m_tagId >> item.m_condition >> item.m_action;
}
