#ifndef DATALOGGERTABLEMODEL_H
#define DATALOGGERTABLEMODEL_H

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DataLoggerService;

// The log of one data-logger group as a table, newest record first:
// column 0 the record's time ("yyyy/MM/dd hh:mm:ss", local time), then one
// column per element with its display text ("XXXX" where the record holds
// no value). The horizontal header is "Time" and the element names in the
// current language.
//
// Records are read from the service one row at a time and only the last
// one read is kept, so every cell of a row costs one read at most. The row
// count is the group's as of the last notice (construction, triggered,
// clear), so that a view always sees a count that matches the rows it was
// told of while other threads go on recording. GUI thread only.
class DataloggerTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `service` is not owned and must outlive the model.
    DataloggerTableModel(DataLoggerService *service, int group, QObject *parent = nullptr);

    int group() const { return m_group; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::DisplayRole: dataAt().
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontal, Qt::DisplayRole: headStrings().
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QStringList headStrings() const;
    // The text of a cell; row 0 is the newest record.
    QString dataAt(int row, int column) const;
    // The group's record index (0 = oldest) of the record kept; -1 for none.
    int currentRow() const { return m_currentRow; }

    // Keeps `record` as the record at `index`.
    void setRowData(int index, const QByteArray &record) const;
    // A new record, at `index`: kept without reading it back; the view is
    // told of the new rows at the top (or of a new table when the log was
    // full and its oldest record went).
    void triggered(int index, const QByteArray &record);
    // The log was cleared: nothing kept, the view starts anew.
    void clear();

private:
    int recordCount() const;

    DataLoggerService *m_service;
    int m_group;
    int m_rowCount = 0;
    mutable int m_currentRow = -1;
    mutable QByteArray m_record;
    mutable QVector<QVariant> m_values;
    mutable int m_time = 0;
};

#endif // DATALOGGERTABLEMODEL_H
