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

PanelModel *PanelModel::instance()
{
    return registeredModel.loadAcquire();
}

void PanelModel::setInstance(PanelModel *model)
{
    registeredModel.storeRelease(model);
}
