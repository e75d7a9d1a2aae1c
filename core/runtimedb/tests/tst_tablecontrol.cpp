/*
 * Drives TableControl, a grid with navigation buttons and a column chooser, on a small SQLite
 * table. The fixture fills table t with five rows and describes three of its four columns in a
 * schema, and each test then builds a viewer from both. Buttons are clicked in code and the effect
 * is read from the grid, the database or the list of sounds the buzzer recorded. The chooser is
 * modal, so the code that operates it has to be scheduled before the click that opens it.
 */
#include "columnsettingdialog.h"
#include "tablecontrol.h"

#include "recordingbuzzer.h"
#include "sqlconnections.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The sound log expected after the given number of key presses: 3 gives a list of three KeySound
// entries.
QList<int> keyBeeps(int count)
{
    return QVector<int>(count, ButtonBuzzer::KeySound).toList();
}

class TableControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = openSqlite(QStringLiteral("viewer"), m_dir.filePath(QStringLiteral("viewer.db")));
        ASSERT_TRUE(m_db.isOpen());
        QSqlQuery query(m_db);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b TEXT, c TEXT)")));
        // Row r of the grid holds id r + 1, so row 0 shows a1, b1 and c1.
        for (int id = 1; id <= 5; ++id)
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO t VALUES (%1, 'a%1', 'b%1', 'c%1')").arg(id)));
        // Shorter than the table: column c is not covered.
        m_schema.Add(QStringLiteral("id"), false, DisplayNumber);
        // The flag is the visibility of the column at this position: false for id hides column 0,
        // true shows a and b.
        m_schema.Add(QStringLiteral("a"), true, DisplayText);
        m_schema.Add(QStringLiteral("b"), true, DisplayText);
    }

    QTableView *grid(TableControl &viewer) { return viewer.findChild<QTableView *>(QStringLiteral("tableView")); }
    // Loads table "t" and shows the viewer with the cursor on the cell; its grid.
    QTableView *showTableAt(TableControl &viewer, int row, int column)
    {
        viewer.initModelByTable(QStringLiteral("t"));
        viewer.show();
        QTableView *view = grid(viewer);
        view->setCurrentIndex(view->model()->index(row, column));
        return view;
    }
    // Null if no button has that object name.
    QPushButton *button(TableControl &viewer, const char *name)
    {
        return viewer.findChild<QPushButton *>(QLatin1String(name));
    }

    // Runs `inDialog` on the column chooser once it is open; a watchdog
    // closes it should the test fail to, so nothing waits for an operator.
    static void whenColumnChooserOpens(const std::function<void(ColumnSettingDialog *)> &inDialog)
    {
        // A zero timer fires once events are processed, which here happens inside the dialog's own
        // event loop. Call this before the click, because the click does not return until the
        // dialog closes. The function is captured by value, as the timer runs after this method
        // has returned.
        QTimer::singleShot(0, [inDialog] {
            auto *dialog = qobject_cast<ColumnSettingDialog *>(QApplication::activeModalWidget());
            // Leaves only the lambda, not the test; the watchdog below then closes whatever dialog
            // is open.
            ASSERT_NE(dialog, nullptr);
            inDialog(dialog);
        });
        // Not cancelled when the dialog closes normally; with no modal dialog open the cast gives
        // null and nothing happens.
        QTimer::singleShot(3000, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    }

    SqlConnections m_connections;
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    TableSchema m_schema;
    RecordingBuzzer m_buzzer;
};

} // namespace

TEST_F(TableControlTest, FormHasTheNamedButtonsAndKeys)
{
    TableControl viewer(m_schema, m_db);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(button(viewer, "btnColumn")->text(), QStringLiteral("Column..."));
    EXPECT_EQ(button(viewer, "btnColumn")->iconSize(), QSize(32, 32));
    EXPECT_EQ(button(viewer, "pushButton_2")->text(), QStringLiteral("Filter"));
    EXPECT_TRUE(grid(viewer)->isSortingEnabled());

    const struct
    {
        const char *name;
        const char *text;
        // Differs from the label for the page keys: the button reads "Page Up" but its key name is
        // "PageUp".
        const char *sendKey;
    } buttons[] = {
        {"btnLeft", "Left", "Left"},         {"btnRight", "Right", "Right"},
        {"btnUp", "Up", "Up"},               {"btnDown", "Down", "Down"},
        {"btnHome", "Home", "Home"},         {"btnEnd", "End", "End"},
        {"btnPageUp", "Page Up", "PageUp"},  {"btnPageDown", "Page Down", "PageDown"},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        QPushButton *pushButton = button(viewer, b.name);
        ASSERT_NE(pushButton, nullptr);
        EXPECT_EQ(pushButton->text(), QLatin1String(b.text));
        EXPECT_EQ(pushButton->property("SendKey").toString(), QLatin1String(b.sendKey));
    }

    auto *group = viewer.findChild<QGroupBox *>(QStringLiteral("groupNavigatingButtons"));
    ASSERT_NE(group, nullptr);
    // isVisible() is true only when the parents are shown as well, so without this the group would
    // count as invisible in both checks.
    viewer.show();
    viewer.showNavigatingButtons(false);
    EXPECT_FALSE(group->isVisible());
    viewer.showNavigatingButtons(true);
    EXPECT_TRUE(group->isVisible());
    // Showing and hiding the group in code is not a key press and makes no sound.
    EXPECT_TRUE(m_buzzer.sounds.isEmpty());
}

TEST_F(TableControlTest, ShowsNothingUntilATableIsNamed)
{
    TableControl viewer(m_schema, m_db);
    // Constructing the viewer with a database is not enough; the grid has no model until
    // initModelByTable names the table.
    EXPECT_EQ(grid(viewer)->model(), nullptr);
    viewer.initModelByTable(QStringLiteral("t"));
    ASSERT_NE(grid(viewer)->model(), nullptr);
    EXPECT_EQ(grid(viewer)->model()->rowCount(), 5);
}

TEST_F(TableControlTest, SchemaHidesOnlyThePositionsItCovers)
{
    TableControl viewer(m_schema, m_db);
    viewer.initModelByTable(QStringLiteral("t"));
    QTableView *view = grid(viewer);
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    // The schema has entries for positions 0 to 2. Column c at position 3 has none, and a missing
    // entry means visible.
    EXPECT_FALSE(view->isColumnHidden(3)) << "beyond the schema: shown";
}

TEST_F(TableControlTest, NavigationButtonsActLikeCursorKeys)
{
    TableControl viewer(m_schema, m_db);
    QTableView *view = showTableAt(viewer, 0, 1);

    // The steps build on each other, starting at row 0, column 1. End goes to column 3, the last
    // one, and Home stops at column 1 because column 0 is hidden.
    const struct
    {
        const char *button;
        int row;
        int column;
    } steps[] = {
        {"btnDown", 1, 1}, {"btnDown", 2, 1}, {"btnRight", 2, 2}, {"btnUp", 1, 2},
        {"btnLeft", 1, 1}, {"btnEnd", 1, 3},  {"btnHome", 1, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        button(viewer, step.button)->click();
        EXPECT_EQ(view->currentIndex().row(), step.row);
        EXPECT_EQ(view->currentIndex().column(), step.column);
    }
    // One beep per click, seven for the seven steps.
    EXPECT_EQ(m_buzzer.sounds, keyBeeps(int(std::size(steps))));
}

TEST_F(TableControlTest, UnknownSendKeyOnlyBeeps)
{
    TableControl viewer(m_schema, m_db);
    QTableView *view = showTableAt(viewer, 2, 1);
    // Changed after the viewer was built, so the property has to be read at the moment of the
    // click.
    button(viewer, "btnDown")->setProperty("SendKey", QStringLiteral("Sideways"));
    button(viewer, "btnDown")->click();
    EXPECT_EQ(view->currentIndex(), view->model()->index(2, 1));
    // The beep belongs to the button press and comes whether or not the key name is known.
    EXPECT_EQ(m_buzzer.sounds, QList<int>{ButtonBuzzer::KeySound});
}

TEST_F(TableControlTest, EditedCellReachesTheDatabaseWhenTheRowChanges)
{
    TableControl viewer(m_schema, m_db);
    QTableView *view = showTableAt(viewer, 0, 1);
    ASSERT_TRUE(view->model()->setData(view->model()->index(0, 1), QStringLiteral("edited")));

    QSqlQuery query(m_db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT a FROM t WHERE id = 1")) && query.next());
    // The edit is so far held in the model only, and the database still has the old value.
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("a1"));

    // Moving the cursor to another row is what submits the pending edit.
    button(viewer, "btnDown")->click();
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT a FROM t WHERE id = 1")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("edited"));
}

TEST_F(TableControlTest, ColumnChoiceStandsWhenTheChooserIsEscaped)
{
    TableControl viewer(m_schema, m_db);
    viewer.initModelByTable(QStringLiteral("t"));
    // Shows that the dialog code ran to its end, since a failed ASSERT inside the lambda would
    // leave only the lambda.
    bool ran = false;
    whenColumnChooserOpens([&](ColumnSettingDialog *dialog) {
        auto *view = dialog->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
        // One line per schema entry, so 3 and not the 4 columns of the table; column c cannot be
        // chosen here.
        EXPECT_EQ(view->model()->rowCount(), 3);
        // Unticks a and, in the next step, ticks the hidden id, so the change is tested in both
        // directions.
        view->model()->setData(view->model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        view->model()->setData(view->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Sent straight to the dialog, so the test does not depend on which widget has the
        // keyboard focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
        ran = true;
    });
    button(viewer, "btnColumn")->click();

    EXPECT_TRUE(ran);
    QTableView *view = grid(viewer);
    // The ticks stand although the dialog was rejected: Escape closes the chooser but does not
    // undo them.
    EXPECT_FALSE(view->isColumnHidden(0));
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    // The button, then one beep per tick; Escape is silent.
    EXPECT_EQ(m_buzzer.sounds, keyBeeps(3));
}

TEST_F(TableControlTest, ChooserOkBeepsAndHasNoCancelButton)
{
    TableControl viewer(m_schema, m_db);
    viewer.initModelByTable(QStringLiteral("t"));
    // Neither Accepted (1) nor Rejected (0), so a dialog that never finished is noticed.
    int result = -1;
    whenColumnChooserOpens([&](ColumnSettingDialog *dialog) {
        const QList<QPushButton *> visible = [&] {
            QList<QPushButton *> buttons;
            // isHidden() asks whether the button itself was hidden, regardless of whether its
            // parents are on screen yet.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (!b->isHidden())
                    buttons.append(b);
            return buttons;
        }();
        ASSERT_EQ(visible.count(), 1);
        // Writes to a local of the test, which is still alive because the dialog finishes before
        // the click on btnColumn returns.
        QObject::connect(dialog, &QDialog::finished, [&](int code) { result = code; });
        visible.first()->click();
    });
    button(viewer, "btnColumn")->click();

    EXPECT_EQ(result, QDialog::Accepted);
    // One beep for the column button and one for OK.
    EXPECT_EQ(m_buzzer.sounds, keyBeeps(2));
}
