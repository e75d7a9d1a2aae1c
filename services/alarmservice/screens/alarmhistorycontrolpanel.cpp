/*
 * Fills a table from the alarm history and lets the user export the history or delete chosen
 * records. m_shown keeps the records as they were when the table was filled, so its entries and
 * the table rows must be removed together. Deletion does not use row numbers as history indexes
 * but looks each shown record up again by content. Both operations ask the gate: deletion once
 * something is selected, export before its dialog opens.
 */
#include "alarmhistorycontrolpanel.h"

#include "alarmhistory.h"
#include "alarmoperationgate.h"
#include "alarmservice.h"
#include "alarmtablecells.h"
#include "driveselectexportdialog.h"
#include "kdevice.h"
#include "kglobalnames.h"
#include "messageboxhook.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize ButtonSize(110, 40);

} // namespace

AlarmHistoryControlPanel::AlarmHistoryControlPanel(AlarmService *service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_exportButton(new QPushButton)
    , m_operations(new QGroupBox)
    , m_table(new QTableWidget)
    , m_deleteButton(new QPushButton)
    , m_gate(new AlarmOperationGate(service->operationAccessGroup(), this))
{
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_exportButton->resize(ButtonSize);
    m_deleteButton->resize(ButtonSize);
    // The table is filled at the end of the constructor, after the buttons exist, because the fill
    // also sets their texts.
    connect(m_exportButton, &QPushButton::clicked, this, &AlarmHistoryControlPanel::exportHistroy);
    connect(m_deleteButton, &QPushButton::clicked, this, &AlarmHistoryControlPanel::clearSelected);

    auto *tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(m_exportButton);
    tools->addWidget(m_deleteButton);
    m_operations->setLayout(tools);

    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_operations);
    updateAllAlarms();
}

void AlarmHistoryControlPanel::updateAllAlarms()
{
    // The four heads and the list of cells built below must keep the same order.
    AlarmTableCells::resetTable(m_table, m_service, {ALARM_NAME, ALARM_TIME, ALARM_DESCRIPTION, ALARM_STATE});
    const AlarmHistory *history = m_service->historyLog();
    // This list is the panel's own, so records added to the history later do not shift it against
    // the rows.
    m_shown = history->items();
    m_table->setRowCount(m_shown.size());
    for (int row = 0; row < m_shown.size(); ++row) {
        const AlarmHistoryItem &record = m_shown.at(row);
        const QStringList cells{history->alarmName(record), record.dateTime(), history->alarmDesc(record),
                                m_service->customizedWord(record.information())};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, AlarmTableCells::readOnlyCell(cells.at(column)));
    }
    retranslate();
}

void AlarmHistoryControlPanel::retranslate()
{
    m_operations->setTitle(m_service->customizedWord(ALARM_ALL_OPERATIONS));
    m_deleteButton->setText(m_service->customizedWord(ALARM_ALL_DELETE_ITEM));
    m_exportButton->setText(m_service->customizedWord(ALARM_ALL_EXPORT));
}

namespace {

// Alarm, time and state together need not be unique, which is why the callers also count equal
// records.
bool sameRecord(const AlarmHistoryItem &a, const AlarmHistoryItem &b)
{
    return a.alarmID() == b.alarmID() && a.rawDateTime() == b.rawDateTime() && a.information() == b.information();
}

// The index of `records` that holds the n-th record equal to `record`; -1 when there are fewer.
int nthEqual(const QList<AlarmHistoryItem> &records, const AlarmHistoryItem &record, int n)
{
    // The count drops only on a match, because && skips n-- otherwise. For records A, B, A and n =
    // 1, index 0 lowers n to 0, index 1 is passed over and index 2 is returned.
    for (int index = 0; index < records.size(); ++index) {
        if (sameRecord(records.at(index), record) && n-- == 0)
            return index;
    }
    return -1;
}

} // namespace

// Row r shows the record the table was filled with, even when newer
// records arrived since: it is found again in the history before it goes.
int AlarmHistoryControlPanel::historyIndexOf(int row) const
{
    const AlarmHistoryItem &shown = m_shown.at(row);
    // Counting the equal records above the row tells twins apart. If the table shows A, B, A and a
    // new record X has since arrived in front, row 2 has one earlier equal, and the second A is
    // found at history index 3.
    int earlierEquals = 0;
    for (int before = 0; before < row; ++before)
        earlierEquals += sameRecord(m_shown.at(before), shown) ? 1 : 0;
    return nthEqual(m_service->historyLog()->items(), shown, earlierEquals);
}

// From the highest row down, so that the lower records keep their indexes.
void AlarmHistoryControlPanel::clearSelected()
{
    QList<int> rows;
    // A selected row yields one item per cell, four here. Each row must be listed once, or a later
    // pass would delete the record that moved up into its place.
    for (const QTableWidgetItem *cell : m_table->selectedItems()) {
        if (!rows.contains(cell->row()))
            rows.append(cell->row());
    }
    if (rows.isEmpty() || !m_gate->allows())
        return;
    // Twins stay right in this order too: the second of two equal records goes first, so the first
    // is still the one with no equal before it.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        // The rows were collected before the gate was asked; one that is no longer in the table is
        // passed over.
        if (row >= m_table->rowCount())
            continue;
        // The lookup needs m_shown as it stands, so it comes before the removal below. A record
        // already gone from the history gives -1, and then only its row disappears.
        const int index = historyIndexOf(row);
        if (index >= 0)
            m_service->historyLog()->deleteItem(index);
        m_shown.removeAt(row);
        m_table->removeRow(row);
    }
}

int AlarmHistoryControlPanel::mediumOf(const QString &storagePath)
{
    const KDevice *devices = KDevice::getInstance();
    const QString usb = devices->getMount(UsbDevice);
    const QString sd = devices->getMount(SdDevice);
    // A device without a mount path is ruled out first, or an empty storagePath would match it.
    // The result is an int so that -1 can stand beside the media values.
    if (!usb.isEmpty() && storagePath == usb)
        return AlarmHistory::UsbMedia;
    if (!sd.isEmpty() && storagePath == sd)
        return AlarmHistory::SdMedia;
    return -1;
}

void AlarmHistoryControlPanel::exportHistroy()
{
    if (!m_gate->allows())
        return;
    DriveSelectExportDialog dialog(this);
    dialog.setPathName(QString());
    // Cancelling ends here without a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int medium = mediumOf(dialog.getSelectedStoragePath());
    // A folder that is neither medium gives -1; the export is then not attempted and the user gets
    // the failure message.
    const bool done = medium >= 0 && m_service->historyLog()->exportHistoryData(QString(), medium);
    MessageBoxHook::information(nullptr, tr("Export"), done ? tr("Export done.") : tr("Export Fail."));
}
