/*
 * Keeps one panel size for the whole process and compares pixel areas against it.
 */
#include "kcompilecheck.h"

#include <QCoreApplication>

namespace KCompileCheck {

namespace {

QSize &panelSize()
{
    // A default QSize is -1 by -1 and so invalid, which marks the panel as not set.
    static QSize size;
    return size;
}

} // namespace

void setPanelContentSize(const QSize &size)
{
    panelSize() = size;
}

QSize panelContentSize()
{
    return panelSize();
}

bool checkPanelSize(const QString &name, QStringList &errors, const QSize &size)
{
    const QSize panel = panelSize();
    // Widening before the multiplication keeps large areas from overflowing int. Shape is ignored:
    // 800x480 passes for 480x800.
    if (!panel.isValid() || qint64(panel.width()) * panel.height() >= qint64(size.width()) * size.height())
        return true;
    errors.append(QCoreApplication::translate("ExtracCompileJobInterface", "%1 is not supported with this model.")
                      .arg(name));
    return false;
}

} // namespace KCompileCheck
