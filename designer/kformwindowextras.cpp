#include "kformwindowextras.h"

#include <QDesignerFormWindowInterface>

#include <QtDesigner/private/formwindowbase_p.h>
#include <QtDesigner/private/grid_p.h>

namespace {

const char *const ExtrasObjectName = "__k_form_window_extras";

qdesigner_internal::FormWindowBase *formWindowBase(QDesignerFormWindowInterface *formWindow)
{
    return qobject_cast<qdesigner_internal::FormWindowBase *>(formWindow);
}

} // namespace

KFormWindowExtras *KFormWindowExtras::of(QDesignerFormWindowInterface *formWindow)
{
    if (!formWindow)
        return nullptr;
    if (auto *extras = formWindow->findChild<KFormWindowExtras *>(QLatin1String(ExtrasObjectName),
                                                                  Qt::FindDirectChildrenOnly))
        return extras;
    return new KFormWindowExtras(formWindow);
}

KFormWindowExtras::KFormWindowExtras(QDesignerFormWindowInterface *formWindow)
    : QObject(formWindow)
    , m_formWindow(formWindow)
{
    setObjectName(QLatin1String(ExtrasObjectName));
}

void KFormWindowExtras::setColorThemeName(const QString &name)
{
    if (name == m_colorThemeName)
        return;
    m_colorThemeName = name;
    emit colorThemeChanged(name);
}

KDesignGrid KFormWindowExtras::grid() const
{
    KDesignGrid grid;
    grid.colour = m_gridColour;
    if (qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow)) {
        const qdesigner_internal::Grid &designerGrid = base->designerGrid();
        grid.visible = base->gridVisible();
        grid.snapX = designerGrid.snapX();
        grid.snapY = designerGrid.snapY();
        grid.deltaX = designerGrid.deltaX();
        grid.deltaY = designerGrid.deltaY();
    }
    return grid;
}

void KFormWindowExtras::setGrid(const KDesignGrid &grid)
{
    m_gridColour = grid.colour;
    if (qdesigner_internal::FormWindowBase *base = formWindowBase(m_formWindow)) {
        qdesigner_internal::Grid designerGrid;
        designerGrid.setVisible(grid.visible);
        designerGrid.setSnapX(grid.snapX);
        designerGrid.setSnapY(grid.snapY);
        designerGrid.setDeltaX(grid.deltaX);
        designerGrid.setDeltaY(grid.deltaY);
        base->setHasFormGrid(true);
        base->setDesignerGrid(designerGrid);
    }
}
