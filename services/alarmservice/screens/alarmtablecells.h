#ifndef ALARMTABLECELLS_H
#define ALARMTABLECELLS_H

#include <QString>
#include <QStringList>

class AlarmService;
class QTableWidget;
class QTableWidgetItem;

// The cells the alarm screens build their tables from: the alarm service's
// nine columns (name, description, ack., ack. time, trigger count, enable,
// auto close, state, condition), with the acknowledgement time written
// "yy/MM/dd hh:mm:ss".
namespace AlarmTableCells {

enum Column { Name, Description, Ack, AckTime, TriggerCount, Enable, AutoClose, State, Condition };

QString text(AlarmService *service, int row, Column column);
// A new read-only cell (selectable and enabled only).
QTableWidgetItem *readOnlyCell(const QString &text);
// Empties the table and gives it the customized heads of `heads`.
void resetTable(QTableWidget *table, AlarmService *service, const QStringList &heads);

} // namespace AlarmTableCells

#endif // ALARMTABLECELLS_H
