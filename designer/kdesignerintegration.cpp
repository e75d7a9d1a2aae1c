#include "kdesignerintegration.h"

#include "kdesignercoreextras.h"
#include "kdesignerhostinterfaces.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>

KDesignerIntegration::KDesignerIntegration(QDesignerFormEditorInterface *core, QObject *parent)
    : QDesignerIntegration(core, parent)
{
}

void KDesignerIntegration::updateSelection()
{
    if (KPropertyEditorInterface *editor = KDesignerCoreExtras::of(core())->kpropertyEditor()) {
        QDesignerFormWindowInterface *formWindow = core()->formWindowManager()->activeFormWindow();
        editor->setObject(formWindow ? formWindow->cursor()->current() : nullptr);
    }
    QDesignerIntegration::updateSelection();
}
