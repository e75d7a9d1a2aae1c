#include "triggerscopetable.h"

#include "kdatastream.h"
#include "khost.h"

#include <memory>

namespace {

std::unique_ptr<TriggerScopeTable> &processTable()
{
    static std::unique_ptr<TriggerScopeTable> table;
    return table;
}

} // namespace

TriggerScopeTable *TriggerScopeTable::instance()
{
    if (!processTable())
        processTable() = std::make_unique<TriggerScopeTable>();
    return processTable().get();
}

void TriggerScopeTable::drop()
{
    processTable().reset();
}

void TriggerScopeTable::addTriggerToScreen(int trigger, int screen)
{
    m_table[screen].insert(trigger);
}

void TriggerScopeTable::removeTriggerFromScreen(int trigger, int screen)
{
    m_table[screen].remove(trigger);
}

void TriggerScopeTable::removeTriggers(int trigger)
{
    for (auto it = m_table.begin(); it != m_table.end(); ++it) {
        QSet<int> renumbered;
        for (int number : qAsConst(it.value())) {
            if (number < trigger)
                renumbered.insert(number);
            else if (number > trigger)
                renumbered.insert(number - 1);
        }
        it.value() = renumbered;
    }
}

void TriggerScopeTable::followScreens(const KScreenControllerInterface *screens, const QObject *context)
{
    QObject::connect(screens, &KScreenControllerInterface::currentScreenChanged, context,
                     [this](int screen) { addActiveScreen(screen); });
    addActiveScreen(screens->currentScreenID());
}

bool TriggerScopeTable::needTrigger(int trigger) const
{
    for (int screen : m_activeScreens) {
        if (m_table.value(screen).contains(trigger))
            return true;
    }
    return m_table.value(0).contains(trigger);
}

void TriggerScopeTable::copy(const TriggerScopeTable &other)
{
    m_table = other.m_table;
    m_version = other.m_version;
}

KDataStream &operator<<(KDataStream &stream, const TriggerScopeTable &table)
{
    return stream << table.m_table;
}

KDataStream &operator>>(KDataStream &stream, TriggerScopeTable &table)
{
    stream >> table.m_table;
    if (stream.status() != QDataStream::Ok)
        table.m_table.clear();
    return stream;
}
