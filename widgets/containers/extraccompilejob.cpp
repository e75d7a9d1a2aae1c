/*
 * Checks at compile time whether the panel is large enough for a feature.
 */
#include "extraccompilejob.h"

#include "khost.h"

#include <QCoreApplication>

bool checkPanelSize(const QString &feature, QStringList &errors, const QSize &minimum)
{
    const KScreenControllerInterface *panel = KHost::screenController();
    if (!QCoreApplication::instance() || !panel)
        return true;
    // Areas are compared, not sides: for 480 x 272 (130560) a 272 x 480 panel passes too. The
    // 64-bit product cannot overflow.
    const qint64 area = qint64(panel->panelWidth()) * panel->panelHeight();
    if (area >= qint64(minimum.width()) * minimum.height())
        return true;
    errors.append(QCoreApplication::translate("ExtracCompileJobInterface", "%1 is not supported with this model.")
                      .arg(feature));
    return false;
}
