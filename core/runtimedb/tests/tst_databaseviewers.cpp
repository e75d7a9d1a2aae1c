/*
 * Checks the ready-made table viewers that DatabaseService builds for the schedule and the alarm
 * history, by finding the grid inside each and comparing its model, visible columns and cell
 * editor with the underlying table.
 */
#include "databaseservice.h"
#include "tablecontrol.h"

#include "sqlconnections.h"
#include "tempappdir.h"

#include <QDateTimeEdit>
#include <QSqlTableModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

TEST(DatabaseViewers, ScheduleViewerShowsTheOperatorColumns)
{
    SqlConnections connections;
    TempAppDir app;
    DatabaseService service;
    // The viewer comes without a parent, so nothing else deletes it and the test takes ownership.
    std::unique_ptr<TableControl> viewer(service.scheduleConfigTable());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parent(), nullptr);
    QTableView *view = viewer->findChild<QTableView *>(QStringLiteral("tableView"));
    auto *model = qobject_cast<QSqlTableModel *>(view->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tableName(), QStringLiteral("schedule_item"));
    EXPECT_EQ(model->database().connectionName(), QStringLiteral("schedule"));
    ASSERT_EQ(model->columnCount(), 15);
    // Positions in schedule_item: 0 is id, and 10 to 14 run from triggerKAction to cycliccount.
    // Columns 1 to 9, name to weekendtime, stay visible.
    const QList<int> hidden = {0, 10, 11, 12, 13, 14};
    for (int column = 0; column < 15; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(view->isColumnHidden(column), hidden.contains(column));
    }
    // Start and end times are edited with a date-time edit.
    ASSERT_TRUE(model->insertRow(0));
    // The editor is a child of the viewport but is destroyed before the viewer, which removes it
    // from its parent and avoids a double delete.
    std::unique_ptr<QWidget> editor(
        view->itemDelegate()->createEditor(view->viewport(), QStyleOptionViewItem(), model->index(0, 4)));
    EXPECT_NE(qobject_cast<QDateTimeEdit *>(editor.get()), nullptr);
}

TEST(DatabaseViewers, AlarmHistoryViewerShowsEveryColumn)
{
    SqlConnections connections;
    TempAppDir app;
    DatabaseService service;
    // Inserted before the viewer is built, so that its model finds one row when it loads.
    ASSERT_TRUE(service.insertAlarmHistory({{"name", "Overheat"}, {"desc", "Oven"}, {"datetime", "t"}, {"info", "i"}}));
    std::unique_ptr<TableControl> viewer(service.alarmHistroyTable());
    QTableView *view = viewer->findChild<QTableView *>(QStringLiteral("tableView"));
    ASSERT_NE(view->model(), nullptr);
    EXPECT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->data(view->model()->index(0, 0)).toString(), QStringLiteral("Overheat"));
    for (int column = 0; column < 4; ++column)
        EXPECT_FALSE(view->isColumnHidden(column));
}
