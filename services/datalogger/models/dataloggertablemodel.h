#ifndef DATALOGGERTABLEMODEL_H
#define DATALOGGERTABLEMODEL_H

#include "ktablemodelinterface.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

class DataLoggerService;

// The row source of a data-log table: the log of one data-logger group,
// newest record first. Column 0 is the record's time ("yyyy/MM/dd
// hh:mm:ss", local time), then one column per element with its display
// text ("XXXX" where the record holds no value); the heads are "Time" and
// the element names in the current language.
//
// Records are read from the service one row at a time and only the last
// one read is kept, so the cells of one row cost one read at most and a
// new record (triggered) costs none. rowCountChanged() and rowChanged(the
// record's index in the log, 0 the oldest) announce a new record;
// rowCountChanged() alone a cleared log. GUI thread only.
class DataloggerTableModel : public KTableModelInterface
{
    Q_OBJECT

public:
    // `service` is not owned and must outlive the model.
    DataloggerTableModel(DataLoggerService *service, int group, QObject *parent = nullptr);

    int group() const { return m_group; }

    int rowCount() override;
    int columnCount() override;
    QList<QString> headStrings() override;
    // Rows keep the table's own colours and have no detail.
    // The text of a cell; row 0 is the newest record.
    QString dataAt(int row, int column) override;

    // The log index (0 = oldest) of the record kept; -1 for none.
    int currentRow() const { return m_currentRow; }
    // Keeps `record` as the record at log index `index`.
    void setRowData(int index, const QByteArray &record);
    // A new record, at log index `index`: kept without reading it back.
    void triggered(int index, const QByteArray &record);
    // The log was cleared: nothing is kept.
    void clear();

private:
    DataLoggerService *m_service;
    int m_group;
    int m_currentRow = -1;
    QByteArray m_record;
    QVector<QVariant> m_values;
    int m_time = 0;
};

#endif // DATALOGGERTABLEMODEL_H
