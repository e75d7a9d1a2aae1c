/*
 * Sorts the controls of a screen into three name lists by the flags in their heads, in the order
 * the heads arrive, until clean() empties them.
 */
#include "kwidgetextrasetting.h"

#include "kcompiledrecords.h"

KWidgetExtraSetting &KWidgetExtraSetting::operator=(const KWidgetExtraSetting &other)
{
    copy(other);
    return *this;
}

void KWidgetExtraSetting::checkObjectHead(const KCompiledControlHead &head)
{
    const KControlExtraSettings &flags = head.extraSettings;
    // Names are appended without a search for duplicates: two heads of one name put it into the
    // list twice.
    if (flags.observesTags)
        m_observers.append(head.objectName);
    if (flags.emitsActions)
        m_actionEmitters.append(head.objectName);
    if (flags.hasActivationTag)
        m_activatedTags.append(head.objectName);
}

void KWidgetExtraSetting::clean()
{
    m_observers.clear();
    m_activatedTags.clear();
    m_actionEmitters.clear();
}

void KWidgetExtraSetting::copy(const KWidgetExtraSetting &other)
{
    m_observers = other.m_observers;
    m_activatedTags = other.m_activatedTags;
    m_actionEmitters = other.m_actionEmitters;
}
