#ifndef ALARMTABLEMODELS_H
#define ALARMTABLEMODELS_H

#include "ktablemodelinterface.h"

#include <QList>
#include <QSet>
#include <QStringList>

class AlarmHistory;
class AlarmService;

// The alarms on now, one row each in the order they went on: name,
// description, acknowledgement, its time and the trigger time. It keeps
// only the alarms' rows in the service and asks the service for every cell.
class AlarmCurrentTableSourceModel : public KTableModelInterface
{
    Q_OBJECT

public:
    explicit AlarmCurrentTableSourceModel(AlarmService *service);

    // Both announce a changed row count, also when nothing changed.
    void addAlarm(int position);
    void removeAlarm(int position);
    // The service rows of the alarms on, in the table's order.
    QList<int> triggeredPositions() const { return m_positions; }

    int rowCount() override { return m_positions.size(); }
    int columnCount() override { return 5; }
    QList<QString> headStrings() override;
    QColor rowBackgroundColorAt(int row) override;
    bool isCustomRowBackground(int row) override;
    QString dataAt(int row, int column) override;
    QString detailAt(int row) override;

private:
    // The service row shown in `row`, or -1.
    int positionAt(int row) const { return m_positions.value(row, -1); }

    QStringList m_heads;
    QList<int> m_positions;
    QSet<int> m_shown;
    AlarmService *m_service;
};

// The alarm history, newest first: name, time, state and the alarm's
// present trigger count. Relays the history's changes to its table.
class AlarmHistoryTableSourceModel : public KTableModelInterface
{
    Q_OBJECT

public:
    // `service` gives the customized words and the alarm texts.
    AlarmHistoryTableSourceModel(AlarmHistory *history, AlarmService *service, QObject *parent = nullptr);

    int rowCount() override;
    int columnCount() override { return 4; }
    QList<QString> headStrings() override;
    QString dataAt(int row, int column) override;
    QString detailAt(int row) override;

public slots:
    void slotRowCountChanged() { emit rowCountChanged(); }
    void slotRowChanged(int index);
    void slotDataClear() { emit rowCountChanged(); }
    void slotDataChanged() { emit updateTable(); }

private:
    AlarmHistory *m_history;
    AlarmService *m_service;
    QStringList m_heads;
};

#endif // ALARMTABLEMODELS_H
