/*
 * Builds the alarm screen from its form, puts a table and two panels into the page stack and
 * switches between them on button clicks. The table on the first page serves two views, all alarms
 * or the triggered ones, and is reset with other heads for each. m_needUpdate decides whether
 * showing a view refills that table: the page buttons set it beforehand and a refill clears it.
 * The panels keep their own tables and are refreshed through updateAll(), the history also through
 * updateHistoryTable().
 */
#include "alarmmanagescreen.h"

#include "alarmcontrolpanel.h"
#include "alarmhistorycontrolpanel.h"
#include "alarmitem.h"
#include "alarmmanagescreenform.h"
#include "alarmscreenpalette.h"
#include "alarmservice.h"
#include "alarmtablecells.h"
#include "buttonbuzzer.h"
#include "kglobalnames.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using namespace AlarmTableCells;

// Heads and columns are paired by position, here and in the triggered lists below, so an entry
// must be added or moved in both.
const QStringList AllAlarmHeads{ALARM_NAME,       ALARM_DESCRIPTION, ALARM_ACK,   ALARM_ACK_TIME, ALARM_TRIGGER_COUNT,
                                ALARM_ENABLE,     ALARM_AUTO_CLOSE,  ALARM_STATE, ALARM_CONDITION};
const QList<int> AllAlarmColumns{Name, Description, Ack, AckTime, TriggerCount, Enable, AutoClose, State, Condition};
const QStringList TriggeredHeads{ALARM_NAME, ALARM_DESCRIPTION, ALARM_ENABLE, ALARM_STATE};
const QList<int> TriggeredColumns{Name, Description, Enable, State};

// Of the service's group colours: backgrounds first, text colours ten further on.
constexpr int TextColourOffset = 10;

} // namespace

QPointer<AlarmManageScreen> AlarmManageScreen::s_instance;

AlarmManageScreen *AlarmManageScreen::instance(AlarmService *service)
{
    // The QPointer turns null when the widget is deleted, so the next call builds a new screen
    // instead of returning a dead pointer.
    if (!s_instance)
        s_instance = new AlarmManageScreen(service);
    return s_instance;
}

AlarmManageScreen::AlarmManageScreen(AlarmService *service, QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui_AlarmManageScreen)
    , m_service(service)
{
    // The form must be set up first, since retranslate() writes to its buttons and replaces their
    // default texts.
    m_ui->setupUi(this);
    retranslate();
    m_alarmTable = new QTableWidget;
    m_alarmTable->setObjectName(QStringLiteral("alarmTable"));
    m_alarmTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The form leaves the stack empty, so inserting the pages in the order 0, 1, 2 gives them the
    // indexes named in Page. The stack becomes their parent and deletes them.
    m_ui->stackedWidget->insertWidget(AlarmsPage, m_alarmTable);
    updateAllAlarms();
    m_historyPanel = new AlarmHistoryControlPanel(service);
    m_ui->stackedWidget->insertWidget(HistoryPage, m_historyPanel);
    setFont(QFont(QStringLiteral("unifont")));
    m_controlPanel = new AlarmControlPanel(service);
    m_ui->stackedWidget->insertWidget(ControlPage, m_controlPanel);
    // updateAllAlarms() above has cleared the flag, so this only selects the page and does not
    // fill the table twice.
    showAlarms();
}

AlarmManageScreen::~AlarmManageScreen()
{
    // Frees only the holder of the pointers; the widgets are children of this screen and go with
    // it.
    delete m_ui;
}

void AlarmManageScreen::retranslate()
{
    m_ui->btnBack->setText(customizedWord(ALARM_BACK));
    m_ui->btnAllAlarm->setText(customizedWord(ALARM_ALL_ALARMS));
    m_ui->btnHistory->setText(customizedWord(ALARM_ALL_HISTORY));
    m_ui->btnCurrentAlarm->setText(customizedWord(ALARM_ALL_CURRENT_ALARM));
}

QString AlarmManageScreen::customizedWord(const QString &word) const
{
    return m_service->customizedWord(word);
}

int AlarmManageScreen::currentPage() const
{
    return m_ui->stackedWidget->currentIndex();
}

void AlarmManageScreen::switchToManagePage()
{
    m_ui->stackedWidget->setCurrentIndex(AlarmsPage);
}

void AlarmManageScreen::showHistoryAalrms()
{
    m_ui->stackedWidget->setCurrentIndex(HistoryPage);
}

void AlarmManageScreen::switchToContolPage()
{
    m_ui->stackedWidget->setCurrentIndex(ControlPage);
}

void AlarmManageScreen::showAlarms()
{
    switchToManagePage();
    if (m_needUpdate)
        updateAllAlarms();
}

void AlarmManageScreen::appendRow(int alarm, const QList<int> &columns)
{
    // The row is counted in the table, not taken from the alarm index: in the triggered view,
    // alarms 2 and 5 land in rows 0 and 1. The alarm index itself must be valid, because its item
    // is used at once.
    const int row = m_alarmTable->rowCount();
    m_alarmTable->insertRow(row);
    const int group = m_service->pItemAt(alarm)->groupID();
    for (int column = 0; column < columns.size(); ++column) {
        auto *cell = new QTableWidgetItem(text(m_service, alarm, Column(columns.at(column))));
        setTableItemProperty(group, cell);
        m_alarmTable->setItem(row, column, cell);
    }
}

void AlarmManageScreen::updateAllAlarms()
{
    resetTable(m_alarmTable, m_service, AllAlarmHeads);
    for (int alarm = 0; alarm < m_service->numberOfAlarmItems(); ++alarm)
        appendRow(alarm, AllAlarmColumns);
    m_needUpdate = false;
}

void AlarmManageScreen::showCurrentTriggedAlarm()
{
    switchToManagePage();
    // With the flag clear, only the page is switched and the table keeps its last content.
    // btnSwitchPageClicked() sets the flag first to get the triggered list.
    if (!m_needUpdate)
        return;
    resetTable(m_alarmTable, m_service, TriggeredHeads);
    for (int alarm = 0; alarm < m_service->numberOfAlarmItems(); ++alarm) {
        if (m_service->pItemAt(alarm)->isTriggered())
            appendRow(alarm, TriggeredColumns);
    }
    m_needUpdate = false;
}

void AlarmManageScreen::updateAll()
{
    updateAllAlarms();
    m_historyPanel->updateAllAlarms();
    m_controlPanel->updateAllAlarms();
    // Set last because updateAllAlarms() clears it; the next showing then fills the table afresh
    // in the view asked for.
    m_needUpdate = true;
    retranslate();
}

void AlarmManageScreen::updateHistoryTable()
{
    m_historyPanel->updateAllAlarms();
}

void AlarmManageScreen::setTableItemProperty(int group, QTableWidgetItem *item) const
{
    const QList<QColor> colours = m_service->groupColors();
    // value() gives an invalid colour for a group outside the list, and the cell then keeps its
    // default background.
    const QColor background = colours.value(group);
    if (group >= 0 && group < colours.size() && background.isValid())
        item->setBackground(background);
    // With a list of 12 colours, group 1 takes its text colour from index 11, while group 3 would
    // need index 13 and gets black.
    const int textIndex = group + TextColourOffset;
    item->setForeground(textIndex >= 0 && textIndex < colours.size() ? colours.at(textIndex) : QColor(Qt::black));
    // A new cell is editable, and the exclusive or turns that bit off. A second call on the same
    // cell would turn it on again, so call this once per cell.
    item->setFlags(item->flags() ^ Qt::ItemIsEditable);
}

void AlarmManageScreen::btnSwitchPageClicked()
{
    ButtonBuzzer::keyBeep();
    // sender() is set only while a signal runs this slot. A sender without the property would read
    // as 0, the alarms page.
    const int page = sender()->property("pageIndex").toInt();
    m_needUpdate = true;
    switch (page) {
    case AlarmsPage:
        showAlarms();
        break;
    case HistoryPage:
        showHistoryAalrms();
        break;
    // The button numbered 2 opens the list of triggered alarms on page 0, not the control panel,
    // which switchToContolPage() shows.
    case ControlPage:
        showCurrentTriggedAlarm();
        break;
    default:
        break;
    }
}

void AlarmManageScreen::btnBackClicked()
{
    ButtonBuzzer::keyBeep();
    // Only hidden, so instance() returns this same screen the next time.
    hide();
}

void AlarmManageScreen::paintEvent(QPaintEvent *event)
{
    AlarmScreenPalette::greyOnPanel(this);
    QWidget::paintEvent(event);
}
