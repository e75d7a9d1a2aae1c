// The table base: paging and index arithmetic, selection, modification
// marks, columns, and its settings stream and compiled record.
#include "containertesting.h"
#include "kdatastream.h"
#include "ktable.h"
#include "recordingbuzzer.h"
#include "streamtesting.h"
#include "tabletesting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A table of `perPage` rows per page over `model`, row pitch 20.
void setUp(KTable &table, CountingModel &model, int perPage)
{
    table.resize(300, 200);
    table.setCellRowHeight(20);
    table.setContextRowCount(perPage);
    // The table gets the model by address. The tests here declare the model before the table, so
    // it is destroyed after it.
    table.setSource(&model);
}

// One row of the paging tests: the starting position, the single step to run, and the position and
// page count expected afterwards.
struct PagingCase
{
    const char *what;
    int rows;
    int perPage;
    int page;
    int offset;
    std::function<void(KTable &)> step;
    int pageAfter;
    int offsetAfter;
    int totalPages;
};

} // namespace

TEST(TablePaging, StepsMovePageAndOffsetAsTheTableGives)
{
    const auto pageUp = [](KTable &t) { t.pageUp(); };
    const auto pageDown = [](KTable &t) { t.pageDown(); };
    const auto rowUp = [](KTable &t) { t.rowUp(); };
    const auto rowDown = [](KTable &t) { t.rowDown(); };
    const auto last = [](KTable &t) { t.lastPage(); };
    const auto first = [](KTable &t) { t.firstPage(); };
    // Pages count from 0 and the offset shifts the view down by rows. With 12 rows, page 1 at
    // offset 0 starts at row 5; one row up starts at row 4, which is page 0 with offset 4. Page 2
    // already shows the last row, 11, so a row down changes nothing. The page count rounds up, 12
    // / 5 giving 3, and is never below 1, even with no rows per page.
    const QList<PagingCase> cases = {
        {"23 rows end on page 5", 23, 5, 0, 0, last, 4, 0, 5},
        {"no rows: one page, no way down", 0, 5, 0, 0, pageDown, 0, 0, 1},
        {"fewer rows than a page", 3, 5, 0, 0, pageDown, 0, 0, 1},
        {"rows filling pages exactly", 10, 5, 0, 0, pageDown, 1, 0, 2},
        {"row up across a page boundary", 12, 5, 1, 0, rowUp, 0, 4, 3},
        {"row down back across it", 12, 5, 0, 4, rowDown, 1, 0, 3},
        {"row up at the first row", 12, 5, 0, 0, rowUp, 0, 0, 3},
        {"row down with the last row on show", 12, 5, 2, 0, rowDown, 2, 0, 3},
        {"row down within a page", 12, 5, 0, 1, rowDown, 0, 2, 3},
        {"page up on page 0 drops the offset", 12, 5, 0, 3, pageUp, 0, 0, 3},
        {"page up keeps the offset", 12, 5, 2, 3, pageUp, 1, 3, 3},
        {"page down onto the last page drops the offset", 20, 5, 2, 3, pageDown, 3, 0, 4},
        {"page down elsewhere keeps it", 20, 5, 1, 3, pageDown, 2, 3, 4},
        {"page down on the last page", 20, 5, 3, 0, pageDown, 3, 0, 4},
        {"first page keeps the offset", 20, 5, 2, 3, first, 0, 3, 4},
        {"no rows per page: one page", 7, 0, 0, 0, pageDown, 0, 0, 1},
    };
    // Each case gets a fresh model and table, so no position carries over; c.what names the case
    // when an expectation fails.
    for (const PagingCase &c : cases) {
        CountingModel model(c.rows);
        KTable table;
        setUp(table, model, c.perPage);
        table.setCurrentPage(c.page);
        table.setRowOffset(c.offset, false);
        c.step(table);
        EXPECT_EQ(table.currentPage(), c.pageAfter) << c.what;
        EXPECT_EQ(table.rowOffset(), c.offsetAfter) << c.what;
        EXPECT_EQ(table.totalPages(), c.totalPages) << c.what;
    }
}

TEST(TablePaging, IndexArithmeticFollowsPageOffsetAndHead)
{
    // Inputs are head, bottom row, page and offset. The rest is expected: the first and last data
    // index on the page, the grid row of data index 7 (-1 when it is not on the page), the number
    // of grid rows and the last grid row with contents.
    struct Case
    {
        bool head;
        bool bottom;
        int page;
        int offset;
        int start;
        int end;
        int gridRowOf7;
        int gridRows;
        int contextEnd;
    };
    // First case: the page starts at 1 * 5 + 0 = 5 and ends at 9, index 7 sits on grid row 7 - 5 +
    // 1 = 3, and head, five rows and bottom row make 7. In the third, offset 2 moves the start to
    // 7, so index 7 takes the first row below the head.
    const QList<Case> cases = {
        {true, true, 1, 0, 5, 9, 3, 7, 5},
        {false, true, 1, 0, 5, 9, 2, 6, 4},
        {true, false, 1, 2, 7, 11, 1, 6, 5},
        {false, false, 0, 0, 0, 4, -1, 5, 4},
    };
    for (const Case &c : cases) {
        // Thirty rows are enough to fill every page used here, so the expected end is the start
        // plus 4.
        CountingModel model(30);
        KTable table;
        table.setHadHead(c.head);
        table.setHadBottomRow(c.bottom);
        setUp(table, model, 5);
        table.setCurrentPage(c.page);
        table.setRowOffset(c.offset, false);
        EXPECT_EQ(table.currentPageDataStartIndex(), c.start);
        EXPECT_EQ(table.currentPageDataEndIndex(), c.end);
        EXPECT_EQ(table.index2row(7), c.gridRowOf7);
        EXPECT_EQ(table.isIndexInCurrentPage(7), c.gridRowOf7 != -1);
        EXPECT_EQ(table.rowCount(), c.gridRows);
        EXPECT_EQ(table.contextBeginRow(), c.head ? 1 : 0);
        EXPECT_EQ(table.contextEndRow(), c.contextEnd);
    }
}

TEST(TablePaging, APageTagBeyondTheRowsShowsAnEmptyPageAndShrinkingKeepsThePage)
{
    CountingModel model(23);
    KTable table;
    setUp(table, model, 5);
    // 23 rows make five pages, yet page 8 is accepted as it stands; a negative page is ignored and
    // the old one stays.
    table.setCurrentPage(8);
    EXPECT_EQ(table.currentPage(), 8);
    table.setCurrentPage(-1);
    EXPECT_EQ(table.currentPage(), 8);

    // setRows only changes the number, so the signal has to be emitted by hand for the table to
    // learn of it. The page count drops to one while the current page stays at 8.
    model.setRows(4);
    emit model.rowCountChanged();
    EXPECT_EQ(table.totalPages(), 1);
    EXPECT_EQ(table.currentPage(), 8);
}

TEST(TableSelection, ReleasingTwiceOnARowSelectsAndClears)
{
    // Collects the sounds that clicks cause, so the test can check that the first selection gives
    // exactly one key sound.
    RecordingBuzzer buzzer;
    CountingModel model(12);
    KTable table;
    setUp(table, model, 5);
    table.setCurrentPage(1);
    table.show();
    // Grid row 3 (the head is row 0): page row 2, data index 7.
    const QPoint third(40, 4 + 3 * 20 + 10);
    // The y is 4 + 60 + 10 = 74: the frame, three rows of 20 and half a row. The page starts at
    // index 5, so page row 2 is index 7.
    QTest::mouseClick(&table, Qt::LeftButton, {}, third);
    EXPECT_EQ(table.selectedIndex(), 7);
    EXPECT_EQ(buzzer.sounds, QList<int>({ButtonBuzzer::KeySound}));
    // A second click on the selected row takes the selection back.
    QTest::mouseClick(&table, Qt::LeftButton, {}, third);
    EXPECT_EQ(table.selectedIndex(), -1);

    // A release on the head row selects nothing.
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(table.selectedIndex(), -1);
}

TEST(TableSelection, RowScrollingKeepsThePageRowAndPagingClearsIt)
{
    CountingModel model(12);
    KTable table;
    setUp(table, model, 5);
    // The argument is a grid row and the head is row 0, so grid row 2 is data index 1.
    table.setSelectRow(2);
    EXPECT_EQ(table.selectedIndex(), 1);
    // The selection stays on its place in the grid while the rows move up under it, so the index
    // goes from 1 to 2. Changing the page drops it.
    table.rowDown();
    EXPECT_EQ(table.selectedIndex(), 2);
    table.pageDown();
    EXPECT_EQ(table.selectedIndex(), -1);
}

TEST(TableMarks, SourceSignalsMarkRowsAndThePageText)
{
    CountingModel model(12);
    KTable table;
    setUp(table, model, 5);
    table.setCurrentPage(1);
    // The text counts pages from 1: page 1 of the three pages is "Page 2/3".
    EXPECT_EQ(table.pageText(), "Page 2/3");

    // Row 7 is on the page on show, rows 5 to 9, so its mark also puts the star in front of the
    // page text.
    emit model.dataChanged(7, 2);
    EXPECT_TRUE(table.isModified(7));
    EXPECT_EQ(table.pageText(), "* Page 2/3");
    // Row 20 is not on this page, so the list of modified rows on the page still holds only 7.
    emit model.rowChanged(20);
    EXPECT_EQ(table.currentPageModefiedRows(), QList<int>({7}));

    // An appended row is announced as modified too.
    model.append();
    // The thirteenth row has index 12 and still fits on the third page.
    EXPECT_EQ(table.totalPages(), 3);
    EXPECT_TRUE(table.isModified(12));

    // Grid row 3 is data index 5 + 3 - 1 = 7. Clearing the selected row's mark does not touch row
    // 12, hence the call that clears all marks.
    table.setSelectRow(3);
    table.clearSelectedRowModifyFlag();
    EXPECT_FALSE(table.isModified(7));
    table.clearAllModifyFlag();
    EXPECT_FALSE(table.haveModified());
    EXPECT_EQ(table.pageText(), "Page 2/3");
}

TEST(TableMarks, BindingTheSameSourceTwiceDeliversEachSignalOnce)
{
    CountingModel model(3);
    KTable table;
    setUp(table, model, 5);
    // setUp has already bound this model. If the signals were connected a second time, the new row
    // could be listed twice, which the exact comparison with one entry would catch.
    table.setSource(&model);
    model.append();
    EXPECT_EQ(table.currentPageModefiedRows(), QList<int>({3}));
}

TEST(TableColumns, NewColumnsStartHiddenAndShowingOneBeyondGrowsTheTable)
{
    KTable table;
    // A new table has four columns, all visible; the two added here are hidden until they are
    // switched on.
    table.setColCount(6);
    EXPECT_EQ(table.colDisplayFlags(), QList<bool>({true, true, true, true, false, false}));
    EXPECT_EQ(table.colWidthAt(5), 50);
    // Column numbers start at 0, so showing column 7 grows the table to eight columns. Column 6,
    // which is created along the way, stays hidden.
    table.setColVisible(7, true);
    EXPECT_EQ(table.totalColumnCount(), 8);
    EXPECT_EQ(table.colDisplayFlags(), QList<bool>({true, true, true, true, false, false, false, true}));
    EXPECT_EQ(table.visibleColCount(), 5);
    // A count of 0 is ignored and the eight columns remain.
    table.setColCount(0);
    EXPECT_EQ(table.totalColumnCount(), 8);
    table.setColCount(2);
    // After shrinking to two columns, asking for column 2 gives width 0 and "not visible" instead
    // of failing.
    EXPECT_EQ(table.colWidthAt(2), 0);
    EXPECT_FALSE(table.isColVisible(2));
}

TEST(TableColumns, PressedColumnCountsHiddenColumnsAndStartsAtOne)
{
    KTable table;
    table.setHorizontalMargin(6);
    // A column takes 50 + 2 * 6 = 62 pixels. Column 1 therefore covers modify + 1 to modify + 62,
    // and modify + 63 is the first pixel of column 2; a press on the modify column gives 0.
    const int modify = table.modifyColumnWidth();
    EXPECT_EQ(table.mousePressColumn(modify), 0);
    EXPECT_EQ(table.mousePressColumn(modify + 1), 1);
    EXPECT_EQ(table.mousePressColumn(modify + 62), 1);
    EXPECT_EQ(table.mousePressColumn(modify + 63), 2);
    // Hiding the second column does not change the number at the same point.
    table.setColVisible(1, false);
    EXPECT_EQ(table.mousePressColumn(modify + 63), 2);
    // One pixel past four columns of 62 there is no column left, and the answer is 0 again.
    EXPECT_EQ(table.mousePressColumn(modify + 4 * 62 + 1), 0);
}

TEST(TableFonts, TheDefaultHeadNamesAndTheCharacterTableNeedNoCodec)
{
    KTable table;
    EXPECT_EQ(table.defaultHeadNames(), QStringList({"column 0", "column 1", "column 2", "column 3"}));
    const QMap<QString, QString> fonts = table.getTextFontData();
    // ASSERT stops the test here when the map is empty, because first() must not be called on an
    // empty map.
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts.first().contains(QStringLiteral("警報名稱")));
    EXPECT_TRUE(fonts.first().endsWith(QStringLiteral("/:")));
}

TEST(TableStreams, SettingsStreamRoundTripsAndOlderVersionsLackTheHeadLook)
{
    KTable written;
    written.setColCount(3);
    written.setColWidthAt(1, 80);
    written.setDetailOutputObject("detailText");
    // The table part decides what the alignment call applies to: it is set to the head for that
    // one call and then back to the exterior.
    written.setTablePart(KTable::Head);
    written.setCurrentTextAlignment(Qt::AlignRight);
    written.setTablePart(KTable::Exterior);
    written.setHasVerticalScrollBar(false);
    QFont head("DejaVu Sans", 15);
    written.setHeaderFont(head);

    // What a stream of the given version is expected to carry: the head's font and alignment, and
    // the scroll bar setting.
    struct Case
    {
        int version;
        bool headLook;
        bool scrollBarRead;
    };
    // The versions do not simply add to each other: 64 carries the head look while the later 69
    // does not, and of these four only 70 carries the scroll bar setting.
    for (const Case &c : QList<Case>{{70, true, true}, {69, false, false}, {64, true, false}, {61, false, false}}) {
        const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &s) { written.widgetStreamExport(s); },
                                                          c.version);
        KDataStream in(bytes);
        // The reader needs the version the bytes were written with, since the fields in the stream
        // depend on it.
        in.setKVersion(c.version);
        KTable read;
        read.widgetStreamImport(in);
        EXPECT_EQ(read.colWidthAt(1), 80) << c.version;
        EXPECT_EQ(read.colDisplayFlags(), QList<bool>({true, true, true})) << c.version;
        EXPECT_EQ(read.detailOutputObject(), "detailText") << c.version;
        EXPECT_EQ(read.headerFont() == head, c.headLook) << c.version;
        EXPECT_EQ(read.headerTextAlignment(), c.headLook ? Qt::AlignRight : Qt::AlignLeft) << c.version;
        // The written table has its scroll bar off. A version that does not carry the setting
        // leaves the new table at its default, which is on.
        EXPECT_EQ(read.hasVerticalScrollBar(), !c.scrollBarRead) << c.version;
        if (!c.headLook) {
            // The next font of the exterior is the head's too.
            QFont cell("DejaVu Sans", 9);
            // Without a stored head look, the first font set after reading goes to the head too.
            // The second one leaves the head alone, so this happens once only.
            read.setFont(cell);
            EXPECT_EQ(read.headerFont(), cell) << c.version;
            read.setFont(QFont("DejaVu Sans", 11));
            EXPECT_EQ(read.headerFont(), cell) << c.version;
        }
    }
}

TEST(TableStreams, CompiledRecordRestoresTheLayoutAndRowPitch)
{
    const QByteArray body = ContainerTesting::compileWith([](KDataStream &stream) {
        KTable table;
        table.resize(300, 100);
        table.setColCount(5);
        // The fifth column starts hidden because setColCount added it; showing it makes all five
        // visible, as checked below.
        table.setColVisible(4, true);
        table.setColWidthAt(2, 90);
        table.setContextRowCount(6);
        table.setVerticalMargin(3);
        table.setHadNavigator(false);
        table.setUsePageControlTag(true);
        table.setPageTagID(12);
        table.setCellRowHeight(22);
        table.setHasModifyColumn(false);
        table.compileDataExport(stream);
    });
    KDataStream in(ContainerTesting::withHead(body));
    KTable table;
    table.initWidget(in);
    // Nothing may be left over: export and import have to agree on every field, or what follows in
    // a record would be read from the wrong place.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(table.totalColumnCount(), 5);
    EXPECT_EQ(table.visibleColCount(), 5);
    EXPECT_EQ(table.colWidthAt(2), 90);
    EXPECT_EQ(table.contextRowCount(), 6);
    EXPECT_EQ(table.verticalMargin(), 3);
    EXPECT_FALSE(table.hadNavigator());
    EXPECT_TRUE(table.usePageControlTag());
    EXPECT_EQ(table.pageTagID(), 12);
    EXPECT_EQ(table.rowHeight(), 22);
    EXPECT_FALSE(table.hasModifyColumn());
    EXPECT_TRUE(table.runtimeResourcesReady());
    // Head, six rows and the bottom row, 22 each, and the frame.
    EXPECT_EQ(table.height(), 22 * 8 + 8);
}

TEST(TablePageTag, TurningThePageTagOffForgetsIt)
{
    KTable table;
    table.setUsePageControlTag(true);
    table.setPageTagID(40);
    // A negative tag does not replace the one that is set.
    table.setPageTagID(-1);
    EXPECT_EQ(table.pageTagID(), 40);
    EXPECT_EQ(table.getUsedTagId(0), QList<int>({40}));
    // Switching the page tag off resets it to -1, so the table no longer reports a used tag and
    // still compiles.
    table.setUsePageControlTag(false);
    EXPECT_EQ(table.pageTagID(), -1);
    EXPECT_TRUE(table.getUsedTagId(0).isEmpty());
    QStringList errors;
    QStringList warnings;
    EXPECT_TRUE(table.runCompile(errors, warnings));
}
