// The table models of a group's log, newest record first, and the factory
// that passes the service's notices on.
#include "dataloggertablemodel.h"
#include "dataloggertablemodelfactory.h"
#include "servicetesting.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

const QString TimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

// The tests share one service from the base fixture and look at group 0, whose records have five
// cells: the time and four elements.
class DataloggerTableModelTest : public DataLoggerServiceTest
{
protected:
    // The cells of a row.
    static QStringList row(DataloggerTableModel &model, int r)
    {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.dataAt(r, c);
        return cells;
    }
};

} // namespace

// Levels 1, 2 and 3 are recorded in that order, so they lie at log indexes 0, 1 and 2 while the
// table shows them from the bottom up.
TEST_F(DataloggerTableModelTest, RowsShowTheNewestRecordFirst)
{
    for (int level : {1, 2, 3})
        ASSERT_TRUE(record(level));
    DataloggerTableModel model(service.get(), 0);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(row(model, 0), (QStringList{"2024/03/05 14:07:11", "0.03", "30", "AB", "0.00"}));
    // currentRow() is the log index of the record last read, not the table row: with three
    // records, row 0 is index 3 - 1 - 0 = 2 and row 2 is index 0.
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(row(model, 2), (QStringList{"2024/03/05 14:07:09", "0.01", "10", "AB", "0.00"}));
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.dataAt(1, 1), "0.02");
    // Column 9 lies past the five columns and gives the missing text instead of failing.
    EXPECT_EQ(model.dataAt(0, 9), "XXXX");
    EXPECT_FALSE(model.isCustomRowBackground(0));
    EXPECT_FALSE(model.rowFontColorAt(0).isValid());
    EXPECT_TRUE(model.detailAt(0).isEmpty());
}

TEST_F(DataloggerTableModelTest, TheHeadIsTimeAndTheElementNames)
{
    DataloggerTableModel model(service.get(), 0);
    EXPECT_EQ(model.headStrings(), (QStringList{"Time", "level", "total\ncount", "name", "temp"}));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataloggerTableModelTest, ARecordThatCannotBeReadShowsTheZeroTimeAndMissingText)
{
    ASSERT_TRUE(record(1));
    DataloggerTableModel model(service.get(), 0);
    // What the service gives for a record it cannot read.
    model.setRowData(0, QByteArray());
    const QStringList cells = row(model, 0);
    // The expected text is computed because fromSecsSinceEpoch() works in local time; a fixed
    // string would hold in one time zone only.
    EXPECT_EQ(cells.at(0), QDateTime::fromSecsSinceEpoch(0).toString(TimeFormat));
    EXPECT_EQ(cells.at(3), "XXXX");
}

TEST_F(DataloggerTableModelTest, ClearingForgetsTheKeptRecordSoThatTheNextCellIsReadAgain)
{
    ASSERT_TRUE(record(1));
    DataloggerTableModel model(service.get(), 0);
    EXPECT_EQ(model.dataAt(0, 1), "0.01");
    EXPECT_EQ(model.currentRow(), 0);
    QSignalSpy counts(&model, &KTableModelInterface::rowCountChanged);
    model.clear();
    EXPECT_EQ(model.currentRow(), -1);
    // The signal comes from clear() itself: the service's log still holds its record at this
    // point.
    EXPECT_EQ(counts.count(), 1);
    // Another record in the same place is read, not taken from before.
    service->clearLog(0);
    ASSERT_TRUE(record(4));
    // Level 4 now has log index 0, as level 1 had before, so a record kept by index alone would
    // still show "0.01".
    EXPECT_EQ(model.dataAt(0, 1), "0.04");
    EXPECT_EQ(model.currentRow(), 0);
}

TEST_F(DataloggerTableModelTest, TheFactoryPassesNewRecordsAndClearedLogsToTheGroupsModel)
{
    DataloggerTableModelFactory factory(service.get());
    ASSERT_TRUE(record(1));  // no model yet: none is made
    // The factory's notices are queued, so they arrive when the event loop runs, not inside
    // record().
    QCoreApplication::processEvents();
    DataloggerTableModel *model = factory.getModel(0);
    EXPECT_EQ(factory.getModel(0), model);
    EXPECT_EQ(model->rowCount(), 1);
    // The spies start after the first record, so the counts below cover the second record and the
    // clearing.
    QSignalSpy counts(model, &KTableModelInterface::rowCountChanged);
    QSignalSpy rows(model, &KTableModelInterface::rowChanged);
    ASSERT_TRUE(record(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(counts.count(), 1);
    ASSERT_EQ(rows.count(), 1);
    // The signal carries 1, which is also the new record's log index, although the record shows in
    // table row 0.
    EXPECT_EQ(rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(model->rowCount(), 2);
    // Kept from the notice, not read back.
    EXPECT_EQ(model->currentRow(), 1);
    EXPECT_EQ(model->dataAt(0, 1), "0.02");

    service->clearLog(0);
    QCoreApplication::processEvents();
    // One change came from the second record and one from the clearing.
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->currentRow(), -1);
}

TEST_F(DataloggerTableModelTest, NoticesForAnEmptyLogOrAGroupWithoutModelDoNothing)
{
    DataloggerTableModelFactory factory(service.get());
    DataloggerTableModel *model = factory.getModel(0);
    QSignalSpy counts(model, &KTableModelInterface::rowCountChanged);
    // Called directly, so no event loop is needed. The notice brings bytes, but the log holds no
    // record they could belong to.
    factory.triggered(0, QByteArray(24, '\0'));
    factory.triggered(7, QByteArray(24, '\0'));
    factory.cleared(7);
    EXPECT_EQ(counts.count(), 0);
    EXPECT_EQ(model->currentRow(), -1);
}
