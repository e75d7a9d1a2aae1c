/*
 * Hands out one table model per group, made on first request and owned by the factory, and passes
 * the service's record and clear signals on to it. Signals for a group whose model was not yet
 * asked for are dropped.
 */
#include "dataloggertablemodelfactory.h"

#include "dataloggerservice.h"
#include "dataloggertablemodel.h"

DataloggerTableModelFactory::DataloggerTableModelFactory(DataLoggerService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    connect(service, QOverload<int, QByteArray>::of(&DataLoggerService::triggered), this,
            &DataloggerTableModelFactory::triggered);
    connect(service, &DataLoggerService::cleared, this, &DataloggerTableModelFactory::cleared);
}

DataloggerTableModel *DataloggerTableModelFactory::getModel(int groupID)
{
    // A reference into the map: a new group gets a null entry, which is filled through it below.
    DataloggerTableModel *&model = m_models[groupID];
    if (!model)
        model = new DataloggerTableModel(m_service, groupID, this);
    return model;
}

void DataloggerTableModelFactory::triggered(int groupID, QByteArray ba)
{
    DataloggerTableModel *model = m_models.value(groupID);
    const int records = m_service->numLogRecords(groupID);
    // The count already includes the new record, so with 5 held its index is 4.
    if (model && records >= 1)
        model->triggered(records - 1, ba);
}

void DataloggerTableModelFactory::cleared(int groupID)
{
    if (DataloggerTableModel *model = m_models.value(groupID))
        model->clear();
}
