#ifndef EXTRACCOMPILEJOB_H
#define EXTRACCOMPILEJOB_H

#include <QSize>
#include <QStringList>
#include <QtPlugin>

// A widget that checks itself when the project is compiled: errors stop
// the compile, warnings are shown. The answer is false when anything was
// reported.
class ExtracCompileJobInterface
{
public:
    virtual ~ExtracCompileJobInterface() = default;
    virtual bool runCompile(QStringList &errors, QStringList &warnings) = 0;
};

#define ExtracCompileJobInterface_iid "zqeditor.kcontrol.ExtracCompileJobInterface"
Q_DECLARE_INTERFACE(ExtracCompileJobInterface, ExtracCompileJobInterface_iid)

// False, with "<feature> is not supported with this model." in `errors`,
// when the panel's area is smaller than `minimum`'s. Without a panel (no
// screen controller in this process) every feature passes.
bool checkPanelSize(const QString &feature, QStringList &errors, const QSize &minimum);

#endif // EXTRACCOMPILEJOB_H
