/*
 * Exercises the window as an operator and the link information would: rows go in through
 * setRowData, buttons are clicked, and spies catch the requests that come out. The panel size and
 * the buzzer are replaced by fakes for the length of each test. Handlers that otherwise leave no
 * trace are followed through their debug messages, so the wording of those messages is part of
 * what is tested.
 */
#include "buttonbuzzer.h"
#include "changestationiddialog.h"
#include "communicatorstatus.h"
#include "linkstatusreporter.h"
#include "messagecapture.h"
#include "panelscreen.h"
#include "screensavernotifier.h"
#include "sublinkinformationwidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fields can be changed between windows without registering again, because
// PanelScreen::usableSize() asks for them at each call.
class FakePanelScreen : public PanelScreen
{
public:
    QSize panelSize() const override { return size; }
    int rotation() const override { return turns; }

    QSize size{800, 480};
    int turns = 0;
};

// Keeps the sound types in order instead of making a sound.
class RecordingBuzzer : public ButtonBuzzer
{
public:
    void makeSound(int soundType) override { sounds.append(soundType); }

    QList<int> sounds;
};

// The window is a member and so is built before SetUp registers the fakes. That works because the
// window asks for the panel only in init.
class SublinkInformationWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PanelScreen::setInstance(&screen);
        ButtonBuzzer::setCurrent(&buzzer);
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so no pointer to a dead fake stays registered for
        // the next test.
        PanelScreen::setInstance(nullptr);
        ButtonBuzzer::setCurrent(nullptr);
    }

    QTableWidget *table() { return widget.findChild<QTableWidget *>(QStringLiteral("sublinkTable")); }
    QPushButton *button(const char *name) { return widget.findChild<QPushButton *>(QLatin1String(name)); }
    // The cell has to exist; rows that were never filled have none.
    QString cellText(int row, int column) { return table()->item(row, column)->text(); }

    // Three stations of two links, the second station of link 1 replaced by 7.
    void fillThreeStations()
    {
        // Comes first, as it makes the rows that the next calls fill.
        widget.init(3);
        widget.setRowData(0, 1, QStringLiteral("Line A"), 1, CommunicatorStatus::Normal, -1, QString());
        // Own id 2 and shown id 7 differ on purpose: the tests can tell which of them a request
        // carries.
        widget.setRowData(1, 1, QStringLiteral("Line A"), 2, CommunicatorStatus::Error, 7, QStringLiteral("timeout"));
        widget.setRowData(2, 4, QStringLiteral("Oven"), 9, CommunicatorStatus::Disconnect, -1, QString());
    }

    // The station-id dialog the window shows; null while none is visible.
    static ChangeStationIDDialog *visibleDialog()
    {
        // The dialog has no parent, so it cannot be found as a child of the window and is looked
        // for among the top-level widgets.
        for (QWidget *topLevel : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<ChangeStationIDDialog *>(topLevel);
            if (dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    FakePanelScreen screen;
    RecordingBuzzer buzzer;
    // Declared after the fakes and so destroyed before them; the spies below need it already
    // built.
    SublinkInformationWidget widget;
    QSignalSpy toggles{&widget, &SublinkInformationWidget::toggleConnection};
    QSignalSpy changes{&widget, &SublinkInformationWidget::changeStationID};
};

} // namespace

TEST_F(SublinkInformationWidgetTest, WindowTakesThreeQuartersOfThePanelUpToItsMaximum)
{
    // A case is worked out as turn, then three quarters, then maximum. 480 × 320 turned once is
    // 320 × 480 and gives 240 × 360, which is narrow; turned twice it stays 480 wide and gives 360
    // × 240, which is not.
    const struct
    {
        QSize panel;
        int rotation;
        QSize window;
        bool frameless;
    } cases[] = {
        {{800, 480}, 0, {600, 360}, false},
        {{640, 480}, 0, {480, 360}, false},
        {{1024, 768}, 0, {600, 360}, false},
        {{321, 240}, 0, {240, 180}, true},  // 240.75 truncates to 240
        {{320, 240}, 0, {240, 180}, true},
        {{480, 320}, 1, {240, 360}, true},  // on its side: 320 wide
        {{480, 320}, 2, {360, 240}, false},
        {{800, 480}, 3, {360, 360}, false}, // 360 × 600, cut to the maximum height
        {{322, 240}, 0, {241, 180}, false},
    };
    for (const auto &testCase : cases) {
        screen.size = testCase.panel;
        screen.turns = testCase.rotation;
        // A new window for each case, because init does not take back the short label and the
        // missing frame once a narrow panel has set them.
        SublinkInformationWidget window;
        window.init(1);
        // Showing applies the layout, without which the button positions checked below would not
        // be final.
        window.show();
        const auto *toggle = window.findChild<QPushButton *>(QStringLiteral("btnToggle"));
        // Names the failing case, such as "480x320 turned 1".
        const QString context = QStringLiteral("%1x%2 turned %3")
                                    .arg(testCase.panel.width())
                                    .arg(testCase.panel.height())
                                    .arg(testCase.rotation);
        EXPECT_EQ(window.size(), testCase.window) << qPrintable(context);
        EXPECT_EQ(window.maximumSize(), QSize(600, 360)) << qPrintable(context);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::FramelessWindowHint), testCase.frameless) << qPrintable(context);
        EXPECT_TRUE(window.isWindow()) << qPrintable(context);
        // A wide window keeps the label from the form; only a narrow one gets the shorter text.
        EXPECT_EQ(toggle->text(), testCase.frameless ? QStringLiteral("Discon\n/connect")
                                                     : QStringLiteral("Disconnect\n/connect"))
            << qPrintable(context);
        // Every button lies inside the window, however narrow.
        for (const QPushButton *pushButton : window.findChildren<QPushButton *>())
            EXPECT_TRUE(window.rect().contains(pushButton->geometry())) << qPrintable(context);
    }
}

TEST_F(SublinkInformationWidgetTest, WithoutAPanelAPcScreenStandsIn)
{
    // Takes back the fake that SetUp registered. TearDown sets null once more, which changes
    // nothing.
    PanelScreen::setInstance(nullptr);
    EXPECT_EQ(PanelScreen::usableSize(), QSize(800, 480));
    widget.init(0);
    // Three quarters of 800 × 480, with an init for no rows at all.
    EXPECT_EQ(widget.size(), QSize(600, 360));
}

TEST_F(SublinkInformationWidgetTest, FormAndInitPrepareTheStationTable)
{
    EXPECT_EQ(widget.objectName(), QStringLiteral("SublinkInformationWidget"));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Sublink Information"));
    EXPECT_EQ(widget.font().family(), QStringLiteral("unifont"));
    // Checked before init: these values come from the form and the constructor.
    EXPECT_FALSE(widget.isShowRequested());
    EXPECT_FALSE(widget.isScreenSaverActive());
    const struct
    {
        const char *name;
        const char *text;
        int pointSize; // -1: the font's default size
    } buttons[] = {
        {"btnToggle", "Disconnect\n/connect", 8},
        {"btnChange", "&Change\nID", 9},
        {"btnClose", "&Close.", -1},
        {"btnDetail", "&Detail", -1},
    };
    // The size behind -1 depends on the platform, so it is asked for and not written down.
    const int defaultPointSize = QFont(QStringLiteral("DejaVu Serif")).pointSize();
    for (const auto &expected : buttons) {
        QPushButton *pushButton = button(expected.name);
        // Ends the test if a button is missing, since the lines below use the pointer.
        ASSERT_NE(pushButton, nullptr) << expected.name;
        EXPECT_EQ(pushButton->text(), QLatin1String(expected.text)) << expected.name;
        EXPECT_EQ(pushButton->minimumHeight(), 40) << expected.name;
        EXPECT_EQ(pushButton->font().family(), QStringLiteral("DejaVu Serif")) << expected.name;
        EXPECT_EQ(pushButton->font().pointSize(), expected.pointSize < 0 ? defaultPointSize : expected.pointSize)
            << expected.name;
    }

    // Only from here on are the table's columns, heads and selection rules in place.
    widget.init(5);
    ASSERT_NE(table(), nullptr);
    EXPECT_EQ(table()->rowCount(), 5);
    EXPECT_EQ(table()->columnCount(), 3);
    EXPECT_EQ(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Link"));
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), QStringLiteral("Station"));
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), QStringLiteral("Status"));
    EXPECT_EQ(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(SublinkInformationWidgetTest, RowsShowTheStatusInTextAndColour)
{
    // Covers each branch of the status switch. An unknown station ignores its error text, an error
    // without text leaves the status cell empty on red, and 17 takes the default branch.
    const struct
    {
        int status;
        QString errorText;
        QString text;
        QColor background;
        QColor textColour;
    } cases[] = {
        {CommunicatorStatus::Unknown, QStringLiteral("ignored"), QStringLiteral("unknow"), Qt::white, Qt::black},
        {CommunicatorStatus::Normal, QString(), QStringLiteral("Normal"), Qt::white, Qt::black},
        // A sound station with the addresses it refused.
        {CommunicatorStatus::Normal, QStringLiteral("Refused D1: no such area"),
         QStringLiteral("Normal: Refused D1: no such area"), Qt::white, Qt::black},
        {CommunicatorStatus::Error, QStringLiteral("no reply"), QStringLiteral("no reply"), Qt::red, Qt::white},
        {CommunicatorStatus::Error, QString(), QString(), Qt::red, Qt::white},
        {CommunicatorStatus::Disconnect, QString(), QStringLiteral("Disconnect"), Qt::gray, Qt::black},
        {17, QString(), QStringLiteral("Normal"), Qt::white, Qt::black},
    };
    widget.init(1);
    for (const auto &testCase : cases) {
        // The same row is written each time, so every pass also checks that new cells replace the
        // old ones.
        widget.setRowData(0, 3, QStringLiteral("Press"), 11, testCase.status, -1, testCase.errorText);
        EXPECT_EQ(cellText(0, 0), QStringLiteral("Press"));
        EXPECT_EQ(cellText(0, 1), QStringLiteral("11"));
        EXPECT_EQ(cellText(0, 2), testCase.text) << testCase.status;
        // The numbers behind the cells: link id, station id and status, in column order.
        const int userValues[] = {3, 11, testCase.status};
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem *item = table()->item(0, column);
            // The background is stored as a brush, the text colour below as a plain colour, so
            // each is read back as its own type.
            const QBrush background = item->data(Qt::BackgroundRole).value<QBrush>();
            EXPECT_EQ(background.color(), testCase.background) << testCase.status << " column " << column;
            EXPECT_EQ(background.style(), Qt::SolidPattern);
            EXPECT_EQ(item->data(Qt::ForegroundRole).value<QColor>(), testCase.textColour) << testCase.status;
            EXPECT_EQ(item->data(Qt::UserRole), QVariant(userValues[column])) << column;
        }
    }
}

TEST_F(SublinkInformationWidgetTest, ListsTheStationsOfTheLinksAsTheirStatusReports)
{
    // Uses real status reporters, so that status and text reach the rows together as a link gives
    // them. Station 1 has its error cleared, station 2 gets an error text, and station 3 has
    // reported nothing and so appears as "unknow".
    LinkStatusReporter press;
    press.setLinkId(1);
    press.clearError(1);
    press.setErrorMessage(2, QStringLiteral("Write (priority) queue full!"));
    LinkStatusReporter oven;
    oven.setLinkId(4);
    oven.setDisconnectStatus(9);

    widget.init(4);
    int row = 0;
    // Each call fills the next row, so the order of the calls below is the order of the rows.
    const auto addRow = [&](const LinkStatusReporter &link, const QString &name, int station, int replacement) {
        widget.setRowData(row++, link.linkId(), name, station, link.status(station), replacement,
                          link.getErrorDescription(station));
    };
    addRow(press, QStringLiteral("Press"), 1, -1);
    addRow(press, QStringLiteral("Press"), 2, -1);
    addRow(press, QStringLiteral("Press"), 3, -1);
    // Station 9 is shown as 19.
    addRow(oven, QStringLiteral("Oven"), 9, 19);

    const QStringList expected[] = {
        {"Press", "1", "Normal"},
        {"Press", "2", "Write (priority) queue full!"},
        {"Press", "3", "unknow"},
        {"Oven", "19", "Disconnect"},
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ((QStringList{cellText(r, 0), cellText(r, 1), cellText(r, 2)}), expected[r]) << r;
    }
    int linkId = -1;
    int stationId = -1;
    // The lookup gives 9, the station's own id, although the row reads 19.
    ASSERT_TRUE(widget.getLinkStationIDByRow(linkId, stationId, 3));
    EXPECT_EQ(linkId, 4);
    EXPECT_EQ(stationId, 9);
    EXPECT_EQ(widget.getLinkName(3), QStringLiteral("Oven"));
}

TEST_F(SublinkInformationWidgetTest, RowLookupNeedsIntegerLinkAndStationIds)
{
    fillThreeStations();
    // Adds rows 3 to 5 without cells.
    widget.setRowCount(6);
    // Row 3 has no cells; row 4 a link text id; row 5 no station cell.
    table()->setItem(4, 0, new QTableWidgetItem(QStringLiteral("Loose")));
    // Text that is no number makes the link lookup fail, although the station cell beside it is
    // good.
    table()->item(4, 0)->setData(Qt::UserRole, QStringLiteral("one"));
    table()->setItem(4, 1, new QTableWidgetItem(QStringLiteral("1")));
    table()->item(4, 1)->setData(Qt::UserRole, 1);
    table()->setItem(5, 0, new QTableWidgetItem(QStringLiteral("Half")));
    table()->item(5, 0)->setData(Qt::UserRole, 6);

    // -5 is no id used here, so finding it afterwards shows that the lookup left the variable
    // alone. Row 5 gives 6 and -5: its link was read before the missing station made the call
    // fail.
    const struct
    {
        int row;
        bool found;
        int linkId;
        int stationId;
    } cases[] = {
        {-1, false, -5, -5}, {6, false, -5, -5}, {3, false, -5, -5}, {4, false, -5, -5},
        {5, false, 6, -5},   {0, true, 1, 1},    {1, true, 1, 2},    {2, true, 4, 9},
    };
    for (const auto &testCase : cases) {
        int linkId = -5;
        int stationId = -5;
        EXPECT_EQ(widget.getLinkStationIDByRow(linkId, stationId, testCase.row), testCase.found) << testCase.row;
        EXPECT_EQ(linkId, testCase.linkId) << testCase.row;
        EXPECT_EQ(stationId, testCase.stationId) << testCase.row;
    }
    EXPECT_EQ(widget.getLinkName(2), QStringLiteral("Oven"));
    // Row 3 lies inside the table but has no cell; -1 and 6 lie outside. All three give an empty
    // name.
    EXPECT_EQ(widget.getLinkName(3), QString());
    EXPECT_EQ(widget.getLinkName(-1), QString());
    EXPECT_EQ(widget.getLinkName(6), QString());
}

TEST_F(SublinkInformationWidgetTest, ClearTableEmptiesTheCellsAndKeepsTheHeads)
{
    fillThreeStations();
    widget.clearTable();
    EXPECT_EQ(table()->rowCount(), 3);
    // The cells are gone altogether, not just blank.
    EXPECT_EQ(table()->item(0, 0), nullptr);
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), QStringLiteral("Status"));
}

TEST_F(SublinkInformationWidgetTest, ToggleAsksForTheSelectedStationsOwnId)
{
    fillThreeStations();
    // Nothing is selected yet, so the click must send nothing.
    button("btnToggle")->click();
    EXPECT_EQ(toggles.count(), 0);

    table()->selectRow(1);
    MessageCapture capture;
    button("btnToggle")->click();
    ASSERT_EQ(toggles.count(), 1);
    // Station 2 and not the 7 the table shows.
    EXPECT_EQ(toggles.at(0), (QList<QVariant>{1, 2}));
    // Two spaces, because the message text ends in one and qDebug adds another before the number.
    EXPECT_TRUE(capture.contains(QStringLiteral("SublinkInformationWidget::connectToggleButtonClick()  1")));
    EXPECT_TRUE(capture.contains(QStringLiteral("SublinkInformationWidget::connectToggleButtonClick() link station 1 2")));
}

TEST_F(SublinkInformationWidgetTest, ToggleSkipsARowWithoutStation)
{
    fillThreeStations();
    // Row 3 now exists and can be selected, but has no ids to read.
    widget.setRowCount(4);
    table()->selectRow(3);
    MessageCapture capture;
    button("btnToggle")->click();
    button("btnChange")->click();
    EXPECT_EQ(toggles.count(), 0);
    EXPECT_EQ(visibleDialog(), nullptr);
    // The messages prove that both handlers ran and reached row 3, so the missing signal and
    // dialog come from the failed lookup and not from a click that went nowhere.
    EXPECT_TRUE(capture.contains(QStringLiteral("SublinkInformationWidget::connectToggleButtonClick()  3")));
    EXPECT_TRUE(capture.contains(QStringLiteral("SublinkInformationWidget::changeStationIDButtonClick()  3")));
}

TEST_F(SublinkInformationWidgetTest, ChangeIdOpensTheDialogAndReportsTheConfirmedId)
{
    fillThreeStations();
    // Without a selection no dialog opens.
    button("btnChange")->click();
    EXPECT_EQ(visibleDialog(), nullptr);

    table()->selectRow(1);
    button("btnChange")->click();
    ChangeStationIDDialog *dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    // The rest of the panel stays usable while the dialog is open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("labLinkName"))->text(), QStringLiteral("Line A"));
    // The station's own id, not its replacement 7.
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("labStationID"))->text(), QStringLiteral("2"));

    dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    ASSERT_EQ(changes.count(), 1);
    // The spin box was not touched and stands at 0, which is passed on as a valid replacement.
    EXPECT_EQ(changes.at(0), (QList<QVariant>{1, 2, 0}));
    EXPECT_EQ(visibleDialog(), nullptr);

    // A second round with another station shows that the ids of the first do not linger in the
    // reused dialog.
    table()->selectRow(2);
    button("btnChange")->click();
    dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(23);
    dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1), (QList<QVariant>{4, 9, 23}));
}

TEST_F(SublinkInformationWidgetTest, CancelAndNegativeIdsChangeNothing)
{
    widget.init(2);
    widget.setRowData(0, 1, QStringLiteral("Line A"), 1, CommunicatorStatus::Normal, -1, QString());
    // The link id -1 is an integer, so the lookup succeeds and the dialog opens; the request is
    // held back only when the answer comes.
    widget.setRowData(1, -1, QStringLiteral("Nowhere"), 3, CommunicatorStatus::Normal, -1, QString());

    table()->selectRow(0);
    button("btnChange")->click();
    ASSERT_NE(visibleDialog(), nullptr);
    // Cancel reports false with a replacement of -1.
    visibleDialog()->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(visibleDialog(), nullptr);

    table()->selectRow(1);
    button("btnChange")->click();
    ASSERT_NE(visibleDialog(), nullptr);
    // OK reports link -1, station 3 and replacement 0, and the link id alone stops it.
    visibleDialog()->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();

    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SublinkInformationWidgetTest, CloseHidesTheWindowAndDropsTheRequest)
{
    fillThreeStations();
    // Set first, so that the check at the end shows Close clearing it.
    widget.setShowRequested(true);
    widget.show();
    ASSERT_TRUE(widget.isVisible());
    button("btnClose")->click();
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FALSE(widget.isShowRequested());
}

TEST_F(SublinkInformationWidgetTest, DetailWritesTheLinksErrorTextForOneSelectedRow)
{
    fillThreeStations();
    EXPECT_TRUE(widget.setErrorMessage(4, QStringLiteral("first")));
    // The second text for link 4 replaces the first, as the checks below confirm.
    EXPECT_TRUE(widget.setErrorMessage(4, QStringLiteral("oven cold")));
    const auto detailLines = [this] {
        // The capture lasts for one click, so each call returns only the messages of that click.
        MessageCapture capture;
        button("btnDetail")->click();
        return capture.linesContaining(QStringLiteral("showDetailInformation"));
    };

    // No row is selected, and the handler returns before it writes its message.
    EXPECT_TRUE(detailLines().isEmpty());

    table()->selectRow(2);
    QStringList lines = detailLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("showDetailInformation link id =  4 error msg=")))
        << qPrintable(lines.first());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("oven cold")));
    EXPECT_FALSE(lines.first().contains(QStringLiteral("first")));

    table()->selectRow(0);
    lines = detailLines();
    ASSERT_EQ(lines.size(), 1);
    // Link 1 has no stored text, yet its details are still written.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("showDetailInformation link id =  1 error msg=")));

    // Two rows at once cannot be picked in the table, but can be by program.
    const QModelIndex first = table()->model()->index(0, 0);
    // Row 1, column 2: together with the first cell this spans both rows over all three columns.
    const QModelIndex last = table()->model()->index(1, 2);
    // Goes to the selection model directly, past the single-selection rule of the view.
    table()->selectionModel()->select(QItemSelection(first, last),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Makes sure that two rows really are selected; otherwise the empty result below would prove
    // nothing.
    ASSERT_EQ(table()->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(detailLines().isEmpty());
}

TEST_F(SublinkInformationWidgetTest, ScreenSaverHidesTheWindowUntilShownAgain)
{
    fillThreeStations();
    widget.show();
    // The signal is emitted in the window's own thread, so its slot has run by the next line.
    emit ScreenSaverNotifier::instance()->screenSaverOn();
    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(widget.isScreenSaverActive());

    emit ScreenSaverNotifier::instance()->screenSaverOff();
    EXPECT_FALSE(widget.isScreenSaverActive());
    // The end of the screen saver clears the flag but does not bring the window back.
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(SublinkInformationWidgetTest, APressOnTheWindowItselfBeeps)
{
    fillThreeStations();
    widget.show();
    // A press without release: the button takes it, so the window gets none of its own and does
    // not beep.
    QTest::mousePress(button("btnClose"), Qt::LeftButton);
    EXPECT_TRUE(buzzer.sounds.isEmpty());

    // A point in the window's corner, outside its controls, so the press goes to the window
    // itself.
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // One press makes one sound, of type 4.
    EXPECT_EQ(buzzer.sounds, QList<int>{4});
}

TEST_F(SublinkInformationWidgetTest, ASecondInitConnectsNothingTwice)
{
    fillThreeStations();
    // The second init empties the table, so the row is filled again before it can be selected.
    widget.init(3);
    widget.setRowData(0, 1, QStringLiteral("Line A"), 1, CommunicatorStatus::Normal, -1, QString());
    table()->selectRow(0);
    button("btnToggle")->click();
    // A doubled connection would count 2 here.
    EXPECT_EQ(toggles.count(), 1);
}
