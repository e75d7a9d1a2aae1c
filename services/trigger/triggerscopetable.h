#ifndef TRIGGERSCOPETABLE_H
#define TRIGGERSCOPETABLE_H

#include <QMap>
#include <QSet>

class KDataStream;
class KScreenControllerInterface;
class QObject;

// On which screens the project's condition triggers listen: per screen
// number the set of trigger numbers bound to it, screen 0 standing for
// every screen. A trigger is needed once one of its screens has been
// opened in this process, or always when it is bound to screen 0.
// GUI thread only.
class TriggerScopeTable
{
public:
    // The process's table, empty until the project's comes in; made on
    // first use, deleted by drop().
    static TriggerScopeTable *instance();
    static void drop();

    void addTriggerToScreen(int trigger, int screen);
    void removeTriggerFromScreen(int trigger, int screen);
    // Takes the trigger out of every screen and moves the numbers behind it
    // down by one, as the trigger list closes the gap.
    void removeTriggers(int trigger);
    QSet<int> getTriggers(int screen) const { return m_table.value(screen); }
    int count(int screen) const { return m_table.value(screen).size(); }

    void addActiveScreen(int screen) { m_activeScreens.insert(screen); }
    // Opens the screen `screens` shows now and every one it shows later,
    // for as long as `context` lives.
    void followScreens(const KScreenControllerInterface *screens, const QObject *context);
    bool needTrigger(int trigger) const;

    void setVersion(int version) { m_version = version; }
    int version() const { return m_version; }
    // The table and version of `other`; the active screens stay.
    void copy(const TriggerScopeTable &other);
    void setTable(const TriggerScopeTable &other) { copy(other); }

    // The table only, screens in descending order.
    friend KDataStream &operator<<(KDataStream &stream, const TriggerScopeTable &table);
    friend KDataStream &operator>>(KDataStream &stream, TriggerScopeTable &table);

private:
    QMap<int, QSet<int>> m_table;
    int m_version = 0;
    QSet<int> m_activeScreens;
};

#endif // TRIGGERSCOPETABLE_H
