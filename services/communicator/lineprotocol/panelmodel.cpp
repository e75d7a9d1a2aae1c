/*
 * Keeps one process-wide pointer to the registered panel model and answers the static questions
 * from it, with fixed PC answers while it is null.
 */
#include "panelmodel.h"
#include "linesocketpool.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<PanelModel> registeredModel;
}

PanelModel::~PanelModel() = default;

int PanelModel::linePairCount()
{
    const PanelModel *model = instance();
    return model ? LineSocketPool::pairCountFor(model->isX86HMI(), model->panelType())
                 : LineSocketPool::pairCountFor(false, 0);
}

bool PanelModel::isFastPanel(bool x86Panel, int panelType)
{
    return x86Panel || panelType == 5 || panelType == 4;
}

bool PanelModel::isFastPanel()
{
    const PanelModel *model = instance();
    return model && isFastPanel(model->isX86HMI(), model->panelType());
}

PanelModel *PanelModel::instance()
{
    return registeredModel.loadAcquire();
}

void PanelModel::setInstance(PanelModel *model)
{
    // Pairs with the acquiring load in instance, so a thread that sees the pointer also sees the
    // model as constructed.
    registeredModel.storeRelease(model);
}
