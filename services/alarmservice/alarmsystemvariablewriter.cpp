/*
 * Turns alarm values into text and stores them under a key made from the fixed group and the
 * variable's name. The public updates only format their value; update() finds the store and
 * writes.
 */
#include "alarmsystemvariablewriter.h"

#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "clock.h"
#include "systemvariablecatalog.h"

AlarmSystemVariableWritter::AlarmSystemVariableWritter()
    : m_group(QStringLiteral("Alarm"))
{
}

void AlarmSystemVariableWritter::updateTotalTriggeredAlarmCount(int count)
{
    update(QStringLiteral("Current alarm number"), QString::number(count));
}

void AlarmSystemVariableWritter::updateLastTriggerAlarmName(const QString &name)
{
    update(QStringLiteral("Last alarm"), name);
}

void AlarmSystemVariableWritter::updateLastAlarmTime()
{
    update(QStringLiteral("Last alarm time"), Clock::instance()->currentDateTime().toString(Qt::TextDate));
}

void AlarmSystemVariableWritter::update(const QString &name, const QString &value)
{
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    // The store is looked up anew for each write, and a value arriving while there is none is
    // dropped, not queued.
    if (AbstractSystemVariable *variables = registry ? registry->abstractSystemVariable() : nullptr)
        variables->updateVariable(SystemVariableCatalog::makeKey(m_group, name), value);
}
