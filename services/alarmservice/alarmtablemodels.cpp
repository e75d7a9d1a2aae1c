/*
 * Feeds the current-alarm table and the history table, keeping no cell text of its own. The
 * current model translates its row into a service row and forwards the request, while the history
 * model reads the records afresh and turns the history's signals into table signals. Both keep
 * their built-in head texts and pass them through the service's customized words on each request.
 */
#include "alarmtablemodels.h"

#include "alarmhistory.h"
#include "alarmservice.h"

namespace {

QList<QString> customized(AlarmService *service, const QStringList &heads)
{
    QList<QString> words;
    for (const QString &head : heads)
        words << service->customizedWord(head);
    return words;
}

} // namespace

AlarmCurrentTableSourceModel::AlarmCurrentTableSourceModel(AlarmService *service)
    : m_heads({tr("Alarm Name"), tr("Description"), tr("Ack."), tr("Ack. Time"), tr("Trigger Time")})
    , m_service(service)
{
}

// The rows keep the order in which the alarms went on, so that a row never
// jumps when another alarm comes or goes.
void AlarmCurrentTableSourceModel::addAlarm(int position)
{
    // The set makes the duplicate test cheap and the list holds the order, so both must change
    // together. Adding 5, 2, 5 leaves the rows 5, 2.
    if (!m_shown.contains(position)) {
        m_shown.insert(position);
        m_positions.append(position);
    }
    emit rowCountChanged();
}

void AlarmCurrentTableSourceModel::removeAlarm(int position)
{
    // The row list is of plain ints: finding one is a short memory scan.
    if (m_shown.remove(position))
        m_positions.removeOne(position);
    emit rowCountChanged();
}

QList<QString> AlarmCurrentTableSourceModel::headStrings()
{
    return customized(m_service, m_heads);
}

QColor AlarmCurrentTableSourceModel::rowBackgroundColorAt(int row)
{
    // A row past the end becomes position -1, which the service has to cope with.
    return m_service->rowBackgroundColorAt(positionAt(row));
}

bool AlarmCurrentTableSourceModel::isCustomRowBackground(int row)
{
    return m_service->isCustomRowBackground(positionAt(row));
}

QString AlarmCurrentTableSourceModel::dataAt(int row, int column)
{
    const int position = positionAt(row);
    // Catches the -1 of a row not in the list as well as a position the service doesn't have.
    if (!m_service->isAlarmItemIndexValid(position))
        return QString();
    // Columns 0 to 3 are numbered as in the service's own table; column 4 is fetched separately.
    // With positions 5, 2, row 1 column 4 gives the trigger time of service row 2.
    if (column >= 0 && column <= 3)
        return m_service->dataAt(position, column);
    return column == 4 ? m_service->getTriggerTime(position) : QString();
}

QString AlarmCurrentTableSourceModel::detailAt(int row)
{
    return m_service->detailAt(positionAt(row));
}

AlarmHistoryTableSourceModel::AlarmHistoryTableSourceModel(AlarmHistory *history, AlarmService *service,
                                                           QObject *parent)
    : KTableModelInterface(parent)
    , m_history(history)
    , m_service(service)
    , m_heads({tr("Alarm Name"), tr("Time"), tr("State"), tr("Trigger Count")})
{
    connect(history, &AlarmHistory::dataChanged, this, &AlarmHistoryTableSourceModel::slotRowChanged);
    connect(history, &AlarmHistory::dataclear, this, &AlarmHistoryTableSourceModel::slotDataClear);
}

int AlarmHistoryTableSourceModel::rowCount()
{
    return m_history->items().size();
}

QList<QString> AlarmHistoryTableSourceModel::headStrings()
{
    return customized(m_service, m_heads);
}

QString AlarmHistoryTableSourceModel::dataAt(int row, int column)
{
    const QList<AlarmHistoryItem> records = m_history->items();
    if (row < 0 || row >= records.size())
        return QString();
    // The reference points into the local list, which must therefore live until the return.
    const AlarmHistoryItem &record = records.at(row);
    switch (column) {
    case 0: return m_history->alarmName(record);
    case 1: return record.dateTime();
    // The stored state text is looked up when shown, so replaced words also apply to events
    // recorded earlier.
    case 2: return m_service->customizedWord(record.information());
    case 3: return QString::number(m_history->triggerCount(record));
    }
    return QString();
}

QString AlarmHistoryTableSourceModel::detailAt(int row)
{
    const QList<AlarmHistoryItem> records = m_history->items();
    return row >= 0 && row < records.size() ? m_history->alarmDesc(records.at(row)) : QString();
}

void AlarmHistoryTableSourceModel::slotRowChanged(int index)
{
    // The index alone doesn't tell whether the number of records changed, so both signals go out.
    emit rowChanged(index);
    emit rowCountChanged();
}
