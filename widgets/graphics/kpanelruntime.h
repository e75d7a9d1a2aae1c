#ifndef KPANELRUNTIME_H
#define KPANELRUNTIME_H

#include <QCoreApplication>
#include <QVariant>

// The panel runtime marks its application object with "wxr_env"; the editor
// does not.
inline bool isPanelRuntime()
{
    return qApp && qApp->property("wxr_env").isValid();
}

#endif // KPANELRUNTIME_H
