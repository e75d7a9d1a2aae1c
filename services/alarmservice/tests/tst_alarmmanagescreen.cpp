// The alarm management screen and its control panels offscreen, driven
// with QTest: layout, paging, the operations on the current row, deleting
// history rows and exporting the history to a USB stick.
#include "alarmcontrolpanel.h"
#include "alarmhistorycontrolpanel.h"
#include "alarmmanagescreen.h"
#include "alarmoperationgate.h"
#include "alarmscreentesting.h"
#include "driveselectexportdialog.h"
#include "fakestorage.h"
#include "kcontrolsupport.h"
#include "kglobalnames.h"
#include "messageboxrecorder.h"
#include "recordingbuzzer.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to live in the
// namespace QString itself is in, which is what the surrounding macros open. With it, a failed
// comparison prints quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Every column needs a header item: horizontalHeaderItem() returns null for a column without one,
// and the result is dereferenced unchecked.
QStringList heads(const QTableWidget *table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

// Reads one column from top to bottom. A cell that was never given an item would be a null
// dereference, so the column has to be filled in each row; a table without rows gives an empty
// list.
QStringList column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// Searches the whole subtree by type and object name and returns null when either does not match.
// Callers use the result directly, so renaming a widget in the screen crashes these tests instead
// of failing them.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Base for the tests on the whole screen. The pointer stays null until startThree() or the test
// itself fetches the screen, so press() and alarmTable() may be called only after that.
class ManageScreenTest : public AlarmScreenTest
{
protected:
    // Gives the rows the tests count on: 0 is Pump, 1 is Fan and 2 is Door. Fan alone closes by
    // itself, which decides what happens to it when its value goes away.
    void startThree()
    {
        start({namedAlarm("Pump"), namedAlarm("Fan", true, 2), namedAlarm("Door")});
        screen = service.manageScreen();
    }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(screen, button), Qt::LeftButton); }
    QTableWidget *alarmTable() const { return screen->alarmTable(); }

    AlarmManageScreen *screen = nullptr;
};

const QStringList AllHeads{"Alarm Name", "Description", "Ack.", "Ack. Time", "Trigger Count",
                           "Enable",     "Auto Close",  "State", "Condition"};

TEST_F(ManageScreenTest, TheFormCarriesTheCustomizedWords)
{
    start({namedAlarm("Pump")});
    // The words are changed before the screen is asked for. "All Alarms" is left alone, to show
    // that a button without a customized word keeps its default.
    service.modifyCustomizedWords(ALARM_BACK, "Zurück", 0);
    service.modifyCustomizedWords(ALARM_ALL_CURRENT_ALARM, "Aktiv", 0);
    service.modifyCustomizedWords(ALARM_NAME, "Name", 0);
    screen = service.manageScreen();
    EXPECT_EQ(screen->size(), QSize(510, 425));
    EXPECT_EQ(screen->objectName(), "AlarmManageScreen");
    EXPECT_EQ(child<QPushButton>(screen, "btnBack")->text(), "Zurück");
    EXPECT_EQ(child<QPushButton>(screen, "btnAllAlarm")->text(), "All Alarms");
    EXPECT_EQ(child<QPushButton>(screen, "btnCurrentAlarm")->text(), "Aktiv");
    EXPECT_EQ(child<QPushButton>(screen, "btnHistory")->property("pageIndex").toInt(), 1);
    EXPECT_EQ(screen->font().family(), "unifont");
    EXPECT_EQ(screen->currentPage(), AlarmManageScreen::AlarmsPage);
    EXPECT_EQ(heads(alarmTable()).first(), "Name");
    EXPECT_EQ(child<QStackedWidget>(screen, "stackedWidget")->count(), 3);
}

// Walks through the page buttons and checks that the alarm table is rebuilt with the columns and
// rows of the chosen view, not merely brought to the front.
TEST_F(ManageScreenTest, ThePageButtonsRebuildTheAlarmPage)
{
    startThree();
    RecordingBuzzer buzzer;
    screen->show();
    press("btnAllAlarm");
    // The second press checks that a rebuild replaces the rows: three alarms must still give three
    // rows, not six.
    press("btnAllAlarm");
    EXPECT_EQ(heads(alarmTable()), AllHeads);
    EXPECT_EQ(column(alarmTable(), 0), QStringList({"Pump", "Fan", "Door"}));
    EXPECT_EQ(column(alarmTable(), 6), QStringList({"No", "Yes", "No"}));

    press("btnCurrentAlarm");
    EXPECT_EQ(heads(alarmTable()), QStringList({"Alarm Name", "Description", "Enable", "State"}));
    // No alarm has been triggered yet, so the current view is empty although three alarms exist.
    EXPECT_EQ(alarmTable()->rowCount(), 0);
    press("btnHistory");
    EXPECT_EQ(screen->currentPage(), AlarmManageScreen::HistoryPage);
    press("btnAllAlarm");
    EXPECT_EQ(screen->currentPage(), AlarmManageScreen::AlarmsPage);
    // The current view had cut the table to four columns; going back to all alarms must bring the
    // nine back.
    EXPECT_EQ(alarmTable()->columnCount(), 9);

    raise(service, 2, true);
    press("btnCurrentAlarm");
    EXPECT_EQ(column(alarmTable(), 0), QStringList({"Door"}));
    EXPECT_EQ(column(alarmTable(), 3), QStringList({"Activated"}));
    // One sound for each press so far: all, all, current, history, all, current. The press on the
    // back button comes after this check and is not counted.
    EXPECT_EQ(buzzer.sounds.size(), 6);
    EXPECT_FALSE(alarmTable()->item(0, 0)->flags() & Qt::ItemIsEditable);

    press("btnBack");
    EXPECT_TRUE(screen->isHidden());
}

// Pump goes on before the screen is shown and Fan after it. The history button just turns to the
// page, so Fan is missing until updateAll() reads the log again, and then stands first as the
// newer record.
TEST_F(ManageScreenTest, TheHistoryPageShowsItsLastRefresh)
{
    startThree();
    raise(service, 0, true);
    service.showManageScreen();
    raise(service, 1, true);
    press("btnHistory");
    QTableWidget *history = child<QTableWidget>(screen->historyPanel(), "historyTable");
    EXPECT_EQ(column(history, 0), QStringList({"Pump"}));
    EXPECT_EQ(heads(history), QStringList({"Alarm Name", "Time", "Description", "State"}));
    EXPECT_EQ(column(history, 1), QStringList({"2024.03.09 - 14:05:59"}));
    screen->updateAll();
    EXPECT_EQ(column(history, 0), QStringList({"Fan", "Pump"}));
}

// An invalid text colour means that the expected one is taken from the list, ten places after the
// group; a valid one is expected as it stands.
struct ColourCase
{
    int listSize;
    int group;
    bool background;
    QColor text;
};

class GroupColours : public ManageScreenTest, public ::testing::WithParamInterface<ColourCase>
{
};

// Group n takes its background from entry n and its text from entry n + 10. With 13 colours, group
// 2 gets entry 2 (hue 40) behind text of entry 12 (hue 240).
TEST_P(GroupColours, BackgroundAtTheGroupTextTenFurtherOn)
{
    const ColourCase c = GetParam();
    QList<QColor> colours;
    for (int entry = 0; entry < c.listSize; ++entry)
        colours << QColor::fromHsv(entry * 20, 200, 200);
    // Leaves a hole at entry 3, so that a group inside the list can still be without a usable
    // colour.
    colours[3] = QColor();
    service.setGroupColors(colours);
    startThree();
    QTableWidgetItem item("cell");
    screen->setTableItemProperty(c.group, &item);
    // An item without a background has a brush of style NoBrush. Its colour would say nothing, so
    // the colour is compared only where a background is expected.
    EXPECT_EQ(item.background().style() != Qt::NoBrush, c.background);
    if (c.background) {
        EXPECT_EQ(item.background().color(), colours.at(c.group));
    }
    EXPECT_EQ(item.foreground().color(), c.text.isValid() ? c.text : colours.value(c.group + 10));
    // These are the default flags of a table item without ItemIsEditable, so
    // setTableItemProperty() also makes the cell read-only.
    EXPECT_EQ(item.flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                                | Qt::ItemIsUserCheckable);
}

// With 12 colours entry 12 does not exist and the text of group 2 falls back to black. Group 3
// meets the invalid entry and group 40 lies past the end: no background, black text. Group -1 has
// no background either, but its text index is -1 + 10 = 9, which exists, so that colour is used.
INSTANTIATE_TEST_SUITE_P(Lists, GroupColours,
                         ::testing::Values(ColourCase{13, 2, true, QColor()}, ColourCase{12, 2, true, Qt::black},
                                           ColourCase{13, 3, false, Qt::black}, ColourCase{13, 40, false, Qt::black},
                                           ColourCase{13, -1, false, QColor()}));

// The condition is put together from the command's address, the comparison sign and the value,
// giving "D100 >= 50" and then "D100 >= -7". The second value makes sure that a minus sign
// survives.
TEST_F(ManageScreenTest, TheConditionCellJoinsAddressConditionAndValue)
{
    startThree();
    CommunicatorCommand command;
    command.address = "D100";
    for (int value : {50, -7}) {
        AlarmItem *item = service.pItemAt(1);
        item->setCommunicatorCommand(command);
        item->setTriggerObject(AlarmTrigger::RegisterSource, AlarmTrigger::GreaterOrEqual, value);
        // The item is changed behind the screen's back, so the table has to be refreshed before
        // the cell is read.
        screen->updateAllAlarms();
        EXPECT_EQ(alarmTable()->item(1, 8)->text(), QStringLiteral("D100 >= %1").arg(value));
    }
}

TEST_F(ManageScreenTest, OnlyCertainPanelsPaintItGrey)
{
    startThree();
    // The window colour before any painting is the baseline for the panel kind that must leave it
    // alone.
    const QColor window = screen->palette().color(QPalette::Active, QPalette::Window);
    for (const auto &[kind, grey] : {std::pair{2, false}, std::pair{4, true}}) {
        Platform::getInstance()->setPanelKind(kind);
        // grab() renders the widget at once, so the palette can be checked without waiting for the
        // event loop to deliver a paint event.
        screen->grab();
        EXPECT_EQ(screen->palette().color(QPalette::Active, QPalette::Window),
                  grey ? QColor(Qt::lightGray) : window)
            << kind;
    }
}

// The two actions show the screen and turn to a page, but do not read the alarms again. Pump goes
// on between them and its row still says "Deactivated" afterwards.
TEST_F(ManageScreenTest, TheScreenActionsChoosePagesWithoutARefresh)
{
    startThree();
    QSignalSpy handed(&service, &AlarmService::addNotifyWdigetAllFillWholeScreen);
    service.process(ALARM_CONTROL_PAGE_ACT, {}, QString());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->currentPage(), AlarmManageScreen::ControlPage);
    raise(service, 0, true);
    service.process(ALARM_MANAGE_SCREEN_ACT, {}, QString());
    EXPECT_EQ(screen->currentPage(), AlarmManageScreen::AlarmsPage);
    EXPECT_EQ(alarmTable()->item(0, 7)->text(), "Deactivated");
    // Two actions, one handover: the host is given the screen the first time and not again.
    EXPECT_EQ(handed.count(), 1);
    // Once the screen exists the argument no longer matters, so even a null service gets the same
    // one.
    EXPECT_EQ(AlarmManageScreen::instance(nullptr), screen);
}

// The screen is shared by the whole process. A second service gets the one made for the first, not
// a screen of its own.
TEST_F(ManageScreenTest, ThereIsOneScreenMadeWithTheFirstService)
{
    startThree();
    AlarmService other;
    EXPECT_EQ(AlarmManageScreen::instance(&other), screen);
    EXPECT_EQ(other.manageScreen(), screen);
}

// The control panel

class ControlPanelTest : public ManageScreenTest
{
protected:
    // Opens the control page through the action, which also makes the screen visible. That matters
    // because closeShown() uses isVisible(), which is false for a child of a hidden widget.
    void SetUp() override
    {
        startThree();
        service.process(ALARM_CONTROL_PAGE_ACT, {}, QString());
        panel = screen->controlPanel();
        table = child<QTableWidget>(panel, "alarmTable");
    }
    // The panel's operations act on the table's current row, so a test picks its alarm here before
    // it clicks.
    void select(int row) { table->setCurrentCell(row, 0); }
    // QAbstractButton is the common base of push buttons and check boxes, so one helper serves
    // both.
    void click(const char *control) { QTest::mouseClick(child<QAbstractButton>(panel, control), Qt::LeftButton); }
    bool closeShown() { return child<QPushButton>(panel, "closeButton")->isVisible(); }

    AlarmControlPanel *panel = nullptr;
    QTableWidget *table = nullptr;
};

TEST_F(ControlPanelTest, AcknowledgeActsOnTheCurrentRowAndRebuildsIt)
{
    EXPECT_EQ(heads(table), QStringList({"Alarm Name", "Description", "Ack.", "Ack. Time", "Enable", "State",
                                          "Condition"}));
    raise(service, 2, true);
    click("ackButton");
    // Alarm 2 is active but its row has not been chosen, so the press must not reach it.
    EXPECT_FALSE(service.isAck(2));
    select(2);
    click("ackButton");
    EXPECT_TRUE(service.isAck(2));
    EXPECT_EQ(table->item(2, 2)->text(), "Ack.");
    EXPECT_EQ(table->item(2, 3)->text(), "24/03/09 14:05:59");
    // The neighbouring row stays as it was: the acknowledgement goes to one alarm, not to the
    // whole table.
    EXPECT_EQ(table->item(0, 2)->text(), "Non Ack.");
    // The full refresh says the same as the rebuilt row.
    panel->updateAllAlarms();
    EXPECT_EQ(table->item(2, 2)->text(), "Ack.");
}

// An alarm that does not close by itself stays triggered when its value goes away, and the panel
// then offers a button to end it. While the value is still there the button is hidden.
TEST_F(ControlPanelTest, CloseForcesTheAlarmOffOnceItsValueIsGone)
{
    raise(service, 0, true);
    // Going to another row and back makes sure that the current row really changes after the alarm
    // went on; choosing the row that is already current would signal nothing.
    select(2);
    select(0);
    EXPECT_FALSE(closeShown());
    raise(service, 0, false);
    select(1);
    EXPECT_FALSE(closeShown()) << "an auto-closing alarm";
    select(0);
    EXPECT_TRUE(closeShown());
    click("closeButton");
    EXPECT_FALSE(service.pItemAt(0)->isTriggered());
    EXPECT_EQ(table->item(0, 5)->text(), "Deactivated");
    // The button stays up after the press, as the same row is still current.
    EXPECT_TRUE(closeShown());
}

// While the page is open its rows follow the alarms, whichever row is
// current: "Fan" (row 1, closing by itself) going on, acknowledged
// elsewhere (as the notify dialog does), going off and on again, and
// "Pump" going on beside it.
TEST_F(ControlPanelTest, TheRowsFollowTheAlarmsWhileThePageIsOpen)
{
    select(2);
    // Picks the three cells that follow an alarm: acknowledgement, its time and the state. The
    // enable and condition cells are left out.
    const auto row = [&](int alarm) {
        return QStringList{table->item(alarm, 2)->text(), table->item(alarm, 3)->text(), table->item(alarm, 5)->text()};
    };
    EXPECT_EQ(row(1), QStringList({"Non Ack.", "", "Deactivated"}));
    raise(service, 1, true);
    EXPECT_EQ(row(1), QStringList({"Non Ack.", "", "Activated"}));
    // The clock starts at 14:05:59, so five seconds later the acknowledgement must be stamped
    // 14:06:04.
    fixture.clock.advance(5000);
    service.setAck(1, true);
    EXPECT_EQ(row(1), QStringList({"Ack.", "24/03/09 14:06:04", "Activated"}));
    // The clock moves on again before the alarm goes off. If the row took the present time instead
    // of the stored one, it would now read 14:06:09.
    fixture.clock.advance(5000);
    raise(service, 1, false);
    EXPECT_EQ(row(1), QStringList({"Ack.", "24/03/09 14:06:04", "Deactivated"}));
    // On again: a new occurrence, not yet acknowledged.
    raise(service, 1, true);
    raise(service, 0, true);
    EXPECT_EQ(row(1), QStringList({"Non Ack.", "", "Activated"}));
    EXPECT_EQ(row(0), QStringList({"Non Ack.", "", "Activated"}));
    EXPECT_EQ(row(2), QStringList({"Non Ack.", "", "Deactivated"}));
    // The full refresh says the same as the rows that followed.
    const QStringList followed = column(table, 5);
    panel->updateAllAlarms();
    EXPECT_EQ(column(table, 5), followed);
}

// Choosing a row loads that alarm's settings into the boxes, and a click writes them back at once,
// without a confirming step. The enable cell of the row follows too.
TEST_F(ControlPanelTest, TheBoxesFollowTheCurrentAlarmAndChangeIt)
{
    select(1);
    EXPECT_TRUE(child<QCheckBox>(panel, "enableBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(panel, "autoCloseBox")->isChecked());
    click("autoCloseBox");
    EXPECT_FALSE(service.isAutoClose(1));
    click("enableBox");
    EXPECT_FALSE(service.isEnable(1));
    EXPECT_EQ(table->item(1, 4)->text(), "Disable");
    click("enableBox");
    EXPECT_TRUE(service.isEnable(1));
}

// The operations that change alarms or the history ask the security gate
// when the project names an access group for them.
struct GateCase
{
    const char *name;
    QString group;
    bool connected;
    bool granted;
    bool done;
    int queries;
};

class OperationGate : public AlarmScreenTest, public ::testing::WithParamInterface<GateCase>
{
protected:
    // Pump goes on and off again but does not close by itself, so it is still triggered and can be
    // both acknowledged and closed. Raising the alarms also leaves records to delete.
    void SetUp() override
    {
        const GateCase c = GetParam();
        service.setOperationAccessGroup(c.group);
        start({namedAlarm("Pump"), namedAlarm("Fan")});
        raise(service, 0, true);
        raise(service, 0, false);
        raise(service, 1, true);
        service.process(ALARM_CONTROL_PAGE_ACT, {}, QString());
        screen = service.manageScreen();
        receiver.setGranted(c.granted);
        // Each gate under the screen has to carry the configured group. In the cases without a
        // connection it is left with nobody to ask.
        for (AlarmOperationGate *gate : screen->findChildren<AlarmOperationGate *>()) {
            EXPECT_EQ(gate->property("AccessGroup").toString(), c.group);
            if (c.connected)
                KControlSupport::connectSecurity(gate, &receiver);
        }
    }

    AlarmManageScreen *screen = nullptr;
    TestActionReceiver receiver;
};

// Tries four guarded operations in turn: acknowledge, close, disable and delete. They must take
// effect together or not at all, and with a connected gate each asks once, which makes the four
// queries.
TEST_P(OperationGate, GuardsAcknowledgeCloseDisableAndDelete)
{
    const GateCase c = GetParam();
    AlarmControlPanel *panel = screen->controlPanel();
    child<QTableWidget>(panel, "alarmTable")->setCurrentCell(0, 0);
    QTest::mouseClick(child<QPushButton>(panel, "ackButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(panel, "closeButton"), Qt::LeftButton);
    auto *enable = child<QCheckBox>(panel, "enableBox");
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_EQ(service.isAck(0), c.done);
    EXPECT_EQ(service.pItemAt(0)->isTriggered(), !c.done);
    EXPECT_EQ(service.isEnable(0), !c.done);
    // The click flips the box before the answer is known, so after a refusal it has to show the
    // alarm as enabled again.
    EXPECT_EQ(enable->isChecked(), !c.done);

    // Enabling and auto close are the operator's to change.
    if (!service.isEnable(0))
        QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_TRUE(service.isEnable(0));

    AlarmHistoryControlPanel *history = screen->historyPanel();
    auto *records = child<QTableWidget>(history, "historyTable");
    records->selectRow(0);
    const int before = service.historyLog()->items().size();
    QTest::mouseClick(child<QPushButton>(history, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(service.historyLog()->items().size(), c.done ? before - 1 : before);
    EXPECT_EQ(receiver.securityQueries(), c.queries);
}

// Without a group nothing is asked and everything goes through. A group with no connected gate
// refuses without a query, so a missing connection blocks the operations. The generator at the end
// turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Settings, OperationGate,
    ::testing::Values(GateCase{"NoGroup", QString(), false, false, true, 0},
                      GateCase{"GroupWithoutGate", "Operators", false, false, false, 0},
                      GateCase{"GroupRefused", "Operators", true, false, false, 4},
                      GateCase{"GroupGranted", "Operators", true, true, true, 4}),
    [](const ::testing::TestParamInfo<GateCase> &info) { return info.param.name; });

// The history panel

class HistoryPanelTest : public AlarmScreenTest
{
protected:
    // Six records, newest first: Fan off, Pump off, Fan on, Pump on, ...
    void SetUp() override
    {
        start({namedAlarm("Pump", true), namedAlarm("Fan", true)});
        // The parity of the event picks the alarm, and its place in a cycle of four the direction:
        // 0 and 1 switch Pump and Fan on, 2 and 3 off, 4 and 5 on again. One second apart, they
        // are stamped 14:06:00 to 14:06:05.
        for (int event = 0; event < 6; ++event) {
            fixture.clock.advance(1000);
            raise(service, event % 2, event % 4 < 2);
        }
        screen = service.manageScreen();
        panel = screen->historyPanel();
        table = child<QTableWidget>(panel, "historyTable");
    }
    // The seconds alone identify a record here, as the records made by these tests share one
    // minute.
    QStringList recordTimes()
    {
        QStringList times;
        for (const AlarmHistoryItem &record : service.historyLog()->items())
            times << record.rawDateTime().toString("ss");
        return times;
    }
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the table. The row has to be scrolled into view for the point to land on it.
    void clickRow(int row)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
    }

    AlarmManageScreen *screen = nullptr;
    AlarmHistoryControlPanel *panel = nullptr;
    QTableWidget *table = nullptr;
};

// Rows 1 and 4 hold the records 04 and 01. Deleting row 4 first leaves row 1 where it was. The
// other way round, the rest would move up and index 4 would hit record 00 instead of 01.
TEST_F(HistoryPanelTest, SelectedRowsGoFromTheHighestDown)
{
    screen->resize(800, 480);
    screen->show();
    screen->showHistoryAalrms();
    EXPECT_EQ(recordTimes(), QStringList({"05", "04", "03", "02", "01", "00"}));
    clickRow(1);
    clickRow(4);
    clickRow(2);
    // A plain click toggles a row, so the second one takes row 2 out again. Two rows of four cells
    // remain selected.
    clickRow(2);
    EXPECT_EQ(table->selectedItems().size(), 2 * 4);
    QSignalSpy rewritten(service.historyLog(), &AlarmHistory::dataclear);
    QTest::mouseClick(child<QPushButton>(panel, "deleteButton"), Qt::LeftButton);
    // The log announces each removed record separately, hence two signals for one press.
    EXPECT_EQ(rewritten.count(), 2);
    EXPECT_EQ(recordTimes(), QStringList({"05", "03", "02", "00"}));
    EXPECT_EQ(column(table, 1), QStringList({"2024.03.09 - 14:06:05", "2024.03.09 - 14:06:03",
                                              "2024.03.09 - 14:06:02", "2024.03.09 - 14:06:00"}));
    const QStringList file = readByPython(*service.historyLog());
    // Four records and one line ahead of them. The file runs from the oldest to the newest, the
    // reverse of the table. The assertion stops the test before at(4) could run past the end.
    ASSERT_EQ(file.size(), 5) << file.join('\n').toStdString();
    EXPECT_TRUE(file.at(1).contains("14:06:00") && file.at(4).contains("14:06:05"));

    // Nothing selected: nothing goes.
    QTest::mouseClick(child<QPushButton>(panel, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(service.historyLog()->items().size(), 4);
}

// Records 06 and 07 arrive after the table was filled, so its row 0 still shows 05 and row 5 shows
// 00. Those two must go. Using the row numbers on the log as it now stands would remove 07 and 02.
TEST_F(HistoryPanelTest, ADeletionHitsTheShownRecordEvenAfterNewOnesCame)
{
    fixture.clock.advance(1000);
    raise(service, 0, false);
    fixture.clock.advance(1000);
    raise(service, 0, true);
    EXPECT_EQ(recordTimes().first(), "07");
    table->selectRow(0);
    table->selectRow(5);
    QTest::mouseClick(child<QPushButton>(panel, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(recordTimes(), QStringList({"07", "06", "04", "03", "02", "01"}));
}

// The device is the text shown in the dialog's list; the two flags tell which mount must hold a
// file afterwards.
struct ExportCase
{
    const char *device;
    const char *message;
    bool toUsb;
    bool toSd;
};

class HistoryExport : public HistoryPanelTest, public ::testing::WithParamInterface<ExportCase>
{
protected:
    FakeStorage storage;
};

TEST_P(HistoryExport, TheChosenMediumGetsTheHistoryFile)
{
    const ExportCase c = GetParam();
    ASSERT_TRUE(storage.isValid());
    // Both media are plugged in for each case, so a file written to the wrong one is noticed.
    const QString usb = storage.plugUsb();
    const QString sd = storage.plugSd();
    MessageBoxRecorder::clear();
    // The click below does not return while the export dialog is open. The answer is therefore
    // queued beforehand and runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        waitUntil([] { return qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget()); }, 2000);
        auto *dialog = qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *devices = dialog->findChild<QComboBox *>("comboBoxDevice");
        devices->setCurrentIndex(devices->findText(c.device));
        // A device missing from the list gives index -1. Rejecting then ends the dialog, so the
        // test fails on the missing message instead of hanging.
        if (devices->currentIndex() < 0)
            dialog->myreject();
        else
            dialog->myaccept();
    });
    QTest::mouseClick(child<QPushButton>(panel, "exportButton"), Qt::LeftButton);

    const QList<MessageBoxHook::Request> boxes = MessageBoxRecorder::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).title, "Export");
    EXPECT_EQ(boxes.at(0).text, c.message);
    // The icon is the same for a failed export; just the text tells the two apart.
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Information);
    // A folder that was never created gives an empty list, so a medium that got nothing counts as
    // zero files.
    const auto exported = [](const QString &mount) {
        return QDir(mount + "/KExport_Data").entryList({"history_*.txt"}, QDir::Files);
    };
    EXPECT_EQ(exported(usb).size(), c.toUsb ? 1 : 0);
    EXPECT_EQ(exported(sd).size(), c.toSd ? 1 : 0);
    if (c.toUsb) {
        QFile file(QDir(usb + "/KExport_Data").filePath(exported(usb).first()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains("Pump")) << text.toStdString();
        EXPECT_TRUE(text.contains("Fan"));
    }
}

// The third device can be chosen in the dialog, but the export to it reports failure and leaves
// nothing on either medium.
INSTANTIATE_TEST_SUITE_P(Devices, HistoryExport,
                         ::testing::Values(ExportCase{"USB Memory", "Export done.", true, false},
                                           ExportCase{"SD Card", "Export done.", false, true},
                                           ExportCase{"HMI Flash(FTP)", "Export Fail.", false, false}));

// Backing out of the dialog is no failure, so neither the success nor the failure message may
// appear.
TEST_F(HistoryPanelTest, ACancelledExportSaysNothing)
{
    MessageBoxRecorder::clear();
    QTimer::singleShot(0, [] {
        waitUntil([] { return qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget()); }, 2000);
        if (auto *dialog = qobject_cast<DriveSelectExportDialog *>(QApplication::activeModalWidget()))
            dialog->myreject();
    });
    QTest::mouseClick(child<QPushButton>(panel, "exportButton"), Qt::LeftButton);
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

} // namespace
