#ifndef DATALOGGERTABLEMODELFACTORY_H
#define DATALOGGERTABLEMODELFACTORY_H

#include <QByteArray>
#include <QMap>
#include <QObject>

class DataLoggerService;
class DataloggerTableModel;

// The table models of the data-logger groups, one per group, made on first
// request and kept as long as the factory. The factory passes the service's
// notices of new records and cleared logs to the model of the group; the
// notices come from the recording threads and are queued into the
// factory's thread, the GUI thread, where the models live.
class DataloggerTableModelFactory : public QObject
{
    Q_OBJECT

public:
    // `service` is not owned and must outlive the factory.
    explicit DataloggerTableModelFactory(DataLoggerService *service, QObject *parent = nullptr);

public slots:
    // The group's model, owned by the factory.
    DataloggerTableModel *getModel(int groupID);
    // A new record of the group; no model is made for it.
    void triggered(int groupID, QByteArray ba);
    void cleared(int groupID);

private:
    DataLoggerService *m_service;
    QMap<int, DataloggerTableModel *> m_models;
};

#endif // DATALOGGERTABLEMODELFACTORY_H
