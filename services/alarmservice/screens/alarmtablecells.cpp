/*
 * Turns the alarm service's rows into cell texts and prepares tables for them.
 */
#include "alarmtablecells.h"

#include "alarmservice.h"

#include <QTableWidget>

namespace AlarmTableCells {

QString text(AlarmService *service, int row, Column column)
{
    if (column != AckTime)
        return service->dataAt(row, column);
    const QDateTime time = service->ackTime(row);
    // An alarm without a valid acknowledgement time gets an empty cell.
    return time.isValid() ? time.toString(QStringLiteral("yy/MM/dd hh:mm:ss")) : QString();
}

QTableWidgetItem *readOnlyCell(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

void resetTable(QTableWidget *table, AlarmService *service, const QStringList &heads)
{
    // clear() keeps the row and column counts, hence the explicit ones; the columns must exist
    // before their labels are set.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(heads.size());
    QStringList words;
    for (const QString &head : heads)
        words << service->customizedWord(head);
    table->setHorizontalHeaderLabels(words);
}

} // namespace AlarmTableCells
