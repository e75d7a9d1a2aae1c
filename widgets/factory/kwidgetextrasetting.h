#ifndef KWIDGETEXTRASETTING_H
#define KWIDGETEXTRASETTING_H

#include <QStringList>

struct KCompiledControlHead;

// The controls of a screen that need the host's attention once the screen is
// built, by object name: the tag observers, the controls with an activation
// tag and the action emitters. The widget factory fills it from each
// control's head.
class KWidgetExtraSetting
{
public:
    KWidgetExtraSetting() = default;
    KWidgetExtraSetting(const KWidgetExtraSetting &other) { copy(other); }
    KWidgetExtraSetting &operator=(const KWidgetExtraSetting &other);

    // Notes the head's object name in every list its flags select; a control
    // may land in several lists.
    void checkObjectHead(const KCompiledControlHead &head);

    bool hadObservers() const { return !m_observers.isEmpty(); }
    bool hadActivatedTag() const { return !m_activatedTags.isEmpty(); }
    bool hadActionEmitter() const { return !m_actionEmitters.isEmpty(); }

    QStringList observers() const { return m_observers; }
    QStringList activatedTags() const { return m_activatedTags; }
    QStringList actionEmitters() const { return m_actionEmitters; }

    void clean();
    void copy(const KWidgetExtraSetting &other);

private:
    QStringList m_observers;
    QStringList m_activatedTags;
    QStringList m_actionEmitters;
};

#endif // KWIDGETEXTRASETTING_H
