/*
 * Shows every alarm of the service in a table and applies the toolbar's operations to the current
 * row. Table rows and alarm indexes are the same numbers, so the result of currentRow() goes
 * straight to the service, with -1 standing for no row. Each operation slot reads that row, calls
 * the service if the operation may go ahead, and then refreshes the row. The check boxes and the
 * close button are set from the alarm when the current row changes.
 */
#include "alarmcontrolpanel.h"

#include "alarmitem.h"
#include "alarmoperationgate.h"
#include "alarmservice.h"
#include "alarmtablecells.h"
#include "kglobalnames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

using AlarmTableCells::Column;

// The service's columns this table shows, in its order.
const Column Columns[] = {AlarmTableCells::Name,   AlarmTableCells::Description, AlarmTableCells::Ack,
                          AlarmTableCells::AckTime, AlarmTableCells::Enable,     AlarmTableCells::State,
                          AlarmTableCells::Condition};

// Must keep the order of Columns entry by entry: fillRow() picks the cell texts by that array,
// while the heads above them come from here.
const QStringList &heads()
{
    static const QStringList heads{ALARM_NAME,   ALARM_DESCRIPTION, ALARM_ACK,      ALARM_ACK_TIME,
                                   ALARM_ENABLE, ALARM_STATE,       ALARM_CONDITION};
    return heads;
}

constexpr QSize ControlMinimum(60, 40);

} // namespace

AlarmControlPanel::AlarmControlPanel(AlarmService *service, QWidget *parent)
    : QWidget(parent)
    , m_enableBox(new QCheckBox)
    , m_autoCloseBox(new QCheckBox)
    , m_closeButton(new QPushButton)
    , m_operations(new QGroupBox)
    , m_ackButton(new QPushButton)
    , m_table(new QTableWidget)
    , m_service(service)
    , m_gate(new AlarmOperationGate(service->operationAccessGroup(), this))
{
    m_enableBox->setObjectName(QStringLiteral("enableBox"));
    m_autoCloseBox->setObjectName(QStringLiteral("autoCloseBox"));
    m_ackButton->setObjectName(QStringLiteral("ackButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_table->setObjectName(QStringLiteral("alarmTable"));
    for (QWidget *control : {static_cast<QWidget *>(m_enableBox), static_cast<QWidget *>(m_autoCloseBox),
                             static_cast<QWidget *>(m_ackButton), static_cast<QWidget *>(m_closeButton)})
        control->setMinimumSize(ControlMinimum);
    // clicked() is sent for user clicks but not for setCheckState(). updateToolbarStatus() can
    // therefore set the boxes for another alarm without switching anything in the service.
    connect(m_enableBox, &QCheckBox::clicked, this, &AlarmControlPanel::enableChanged);
    connect(m_autoCloseBox, &QCheckBox::clicked, this, &AlarmControlPanel::autocloseChanged);
    connect(m_ackButton, &QPushButton::clicked, this, &AlarmControlPanel::ack);
    connect(m_closeButton, &QPushButton::clicked, this, &AlarmControlPanel::closePress);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_enableBox);
    tools->addWidget(m_autoCloseBox);
    tools->addWidget(m_ackButton);
    tools->addStretch();
    tools->addWidget(m_closeButton);
    // The controls were made without a parent; setting the layout hands them to the group box,
    // which then deletes them with itself.
    m_operations->setLayout(tools);

    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The toolbar follows the current row, not the selection, and the operations act on that same
    // row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AlarmControlPanel::selectChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_operations);
    updateAllAlarms();
    // The page follows the alarms going on and off, and acknowledged
    // elsewhere, while it is open.
    connect(service, &AlarmService::rowChanged, this, &AlarmControlPanel::updateRow);
}

void AlarmControlPanel::updateAllAlarms()
{
    AlarmTableCells::resetTable(m_table, m_service, heads());
    m_table->horizontalHeader()->setFont(QFont(QStringLiteral("unifont")));
    // The rows must exist before fillRow() runs, since setItem() does not add any.
    m_table->setRowCount(m_service->numberOfAlarmItems());
    for (int row = 0; row < m_service->numberOfAlarmItems(); ++row)
        fillRow(row);
    retranslate();
}

void AlarmControlPanel::updateRow(int row)
{
    // The operation slots pass on currentRow() as it is, so -1 can arrive here and is dropped.
    if (m_service->isAlarmItemIndexValid(row))
        fillRow(row);
}

void AlarmControlPanel::fillRow(int row)
{
    // The table owns its cells and deletes the one that setItem() replaces, so a row can be
    // refilled as often as needed.
    for (int column = 0; column < int(std::size(Columns)); ++column)
        m_table->setItem(row, column, AlarmTableCells::readOnlyCell(AlarmTableCells::text(m_service, row, Columns[column])));
}

void AlarmControlPanel::retranslate()
{
    m_enableBox->setText(m_service->customizedWord(ALARM_ENABLE));
    m_autoCloseBox->setText(m_service->customizedWord(ALARM_AUTO_CLOSE));
    m_ackButton->setText(m_service->customizedWord(ALARM_ACK));
    m_closeButton->setText(m_service->customizedWord(ALARM_ALL_CLOSE));
    m_operations->setTitle(m_service->customizedWord(ALARM_ALL_OPERATIONS));
}

int AlarmControlPanel::currentRow() const
{
    // An invalid index means that no cell is current, for example before the first click; -1 is
    // then the row the other methods have to cope with.
    return m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
}

void AlarmControlPanel::ack()
{
    const int row = currentRow();
    // The gate comes last in the test, so it is asked only for an existing alarm that still waits
    // to be acknowledged.
    if (!m_service->isAck(row) && m_service->isAlarmItemIndexValid(row) && m_gate->allows())
        m_service->setAck(row, true);
    updateRow(row);
}

void AlarmControlPanel::closePress()
{
    const int row = currentRow();
    // The gate is asked only when the row holds an alarm. Whether or not the alarm was closed, the
    // row is drawn again below.
    if (m_service->isAlarmItemIndexValid(row) && m_gate->allows())
        m_service->unTrigger(row);
    updateRow(row);
}

void AlarmControlPanel::autocloseChanged()
{
    const int row = currentRow();
    m_service->setAutoClose(row, m_autoCloseBox->isChecked());
    updateRow(row);
}

void AlarmControlPanel::enableChanged()
{
    const int row = currentRow();
    // The box has already changed when the click arrives, so isChecked() is the state the user
    // wants. Switching on goes straight to the service; switching off an existing alarm needs the
    // gate's consent. If that is refused, the unchecked box is set back to checked and the service
    // is not called.
    if (m_enableBox->isChecked()) {
        m_service->enableAlarmItemAt(row);
    } else if (!m_service->isAlarmItemIndexValid(row) || m_gate->allows()) {
        m_service->disableAlarmItemAt(row);
    } else {
        // Refused: the box shows the alarm as it still is.
        m_enableBox->setCheckState(Qt::Checked);
    }
    updateRow(row);
}

void AlarmControlPanel::selectChanged(const QModelIndex &, const QModelIndex &)
{
    updateToolbarStatus();
}

void AlarmControlPanel::updateToolbarStatus()
{
    const int row = currentRow();
    AlarmItem *item = m_service->pItemAt(row);
    // Without an alarm on the row, the controls keep their last state.
    if (!item)
        return;
    m_enableBox->setCheckState(item->isEnable() ? Qt::Checked : Qt::Unchecked);
    m_autoCloseBox->setCheckState(item->isAutoClose() ? Qt::Checked : Qt::Unchecked);
    // Closing by force is offered only for an alarm that is on, does not close by itself and has
    // isKeepValueTrigger() false. Turning on auto close therefore hides the button the next time
    // this runs, not at the click itself.
    m_closeButton->setVisible(item->isTriggered() && !item->isAutoClose() && !item->isKeepValueTrigger());
}
