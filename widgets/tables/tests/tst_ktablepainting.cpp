// The table's geometry, painting and the clicks on its bars, offscreen.
#include "graphicstesting.h"
#include "ktable.h"
#include "samplemodel.h"
#include "tabletesting.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The corners are inclusive, which is why the expected edges below end one short, as in 4 + 30 -
// 1.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A table of four 50-pixel columns over `model`, row pitch 30.
void setUp(KTable &table, KTableModelInterface &model, int width = 300)
{
    // The bar width and the cell heights follow the font, so every test gets the same one.
    table.setFont(QFont("DejaVu Sans", 10));
    table.setCellRowHeight(30);
    // The height of 100 is only a start: the layout replaces it with one worked out from the rows,
    // which the first geometry test checks.
    table.resize(width, 100);
    table.reLayout();
    table.setSource(&model);
}

} // namespace

TEST(TableGeometry, RectanglesFollowTheWidgetTheFontAndTheRows)
{
    CountingModel model(3);
    KTable table;
    setUp(table, model);
    const int f = table.cellFontHeight();
    // The expected values are written in terms of the font height, because that can differ between
    // systems.
    const int bar = f + 8;
    // Head, four rows and the bottom row of 30, and the frame.
    EXPECT_EQ(table.height(), 188);
    EXPECT_EQ(table.verticalBarWidthWidthMargin(), bar);
    // The frame takes four pixels on each side: a width of 300 leaves x 4 to 295 and a height of
    // 188 leaves y 4 to 183.
    EXPECT_EQ(table.drawRect(), corners(4, 4, 295, 183));
    EXPECT_EQ(table.viewRect(), corners(4, 4, 295 - bar, 183));
    // The bar ends where the bottom row begins: head and four rows of 30 below the frame reach y 4
    // + 150 - 1 = 153.
    EXPECT_EQ(table.verticalBarRect(), corners(291 - f, 4, 290, 5 * 30 + 3));
    EXPECT_EQ(table.rowRect(2), corners(4, 64, 295 - bar, 93));
    const int m = table.modifyColumnWidth();
    // Column 1 starts behind the modify column and one column of 50 + 2 * 6 = 62 pixels, then its
    // own margin of 6. The top is 4 + 2 * 30 + 6 = 70.
    EXPECT_EQ(table.cellRect(2, 1), corners(4 + m + 62 + 6, 70, 4 + m + 62 + 6 + 49, 70 + f - 1));
    EXPECT_EQ(table.headerRect(0), corners(4 + m + 6, 4, 4 + m + 6 + 49, 4 + table.headerFontHeight() + 11));
    EXPECT_EQ(table.bottomRect(), corners(10, 5 * 30 + 10, 289 - bar, 5 * 30 + 10 + f - 1));
    // Grid rows run from 0 to 5 and columns from 0 to 3; anything beyond gives a null rectangle.
    EXPECT_TRUE(table.cellRect(6, 0).isNull());
    EXPECT_TRUE(table.cellRect(1, 4).isNull());

    table.setHadHead(false);
    EXPECT_TRUE(table.headerRect(0).isNull());
    EXPECT_EQ(table.height(), 158);
}

TEST(TableGeometry, ANarrowTableHasNoBarButKeepsItsRoom)
{
    CountingModel model(3);
    KTable table;
    setUp(table, model, 20);
    // Twenty pixels are too few for the bar, so its rectangle is null, but the view still ends
    // where it would with the bar.
    EXPECT_TRUE(table.verticalBarRect().isNull());
    EXPECT_EQ(table.viewRect().right(), 20 - 5 - table.verticalBarWidthWidthMargin());
}

TEST(TableGeometry, WithoutAScrollBarThereIsNoPageTextAndTheNavigatorIsWide)
{
    CountingModel model(3);
    KTable table;
    // With the scroll bar off, its width falls to 0 and the navigator runs up to x 295, the last
    // pixel inside the frame.
    table.setHasVerticalScrollBar(false);
    setUp(table, model);
    EXPECT_EQ(table.verticalBarWidthWidthMargin(), 0);
    EXPECT_TRUE(table.pageTextRect().isNull());
    EXPECT_EQ(table.horizontalBarRect().right(), 295);
}

TEST(TableGeometry, HiddenColumnsTakeNoRoom)
{
    KTable table;
    table.setHasModifyColumn(false);
    table.setColCount(3);
    table.initColumnDisplayFlags();
    table.setColWidthAt(0, 50);
    table.setColWidthAt(1, 60);
    table.setColWidthAt(2, 70);
    table.setColVisible(1, false);
    // Eight pixels of frame, 50 + 12 for the first column and 70 + 12 for the third; the hidden
    // one adds nothing, and the third moves up to the first.
    EXPECT_EQ(table.reLayout().width(), 8 + 62 + 82);
    EXPECT_EQ(table.cellRect(1, 2).left(), table.viewRect().left() + 62 + 6);
}

TEST(TablePainting, RowsBeyondTheSourceAreAskedForColoursOnly)
{
    CountingModel model(12);
    KTable table;
    table.setContextRowCount(5);
    setUp(table, model);
    table.setCurrentPage(2);
    GraphicsTesting::rendered(&table);
    // Page 2 starts at index 10 and shows five rows. The source ends at 11, so cells are read for
    // 10 and 11 only, while all five rows are asked for their background.
    EXPECT_EQ(model.backgroundsAsked, QSet<int>({10, 11, 12, 13, 14}));
    EXPECT_EQ(model.cellsAsked, QSet<int>({10, 11}));

    CountingModel empty(0);
    table.setSource(&empty);
    GraphicsTesting::rendered(&table);
    EXPECT_TRUE(empty.cellsAsked.isEmpty());
    EXPECT_EQ(table.totalPages(), 1);
}

TEST(TablePainting, TheSampleFillsItsSeventhRowGreenAndASelectionStandsOut)
{
    KTable table;
    table.setColCount(5);
    // Columns added by setColCount start hidden; this call makes them all visible before the
    // layout.
    table.initColumnDisplayFlags();
    table.setContextRowCount(8);
    table.setCellRowHeight(20);
    table.resize(400, 100);
    table.setSimulate(true);
    ASSERT_EQ(table.source(), SampleModel::instance());
    // Right of the last column, where no text or line is drawn.
    const int x = table.width() - 10 - table.verticalBarWidthWidthMargin();
    const QImage image = GraphicsTesting::rendered(&table);
    // Data index 6 lies on grid row 7, below the head.
    const int row7 = 4 + 7 * 20 + 10;
    EXPECT_EQ(image.pixelColor(x, row7), QColor(Qt::green));
    // One row pitch higher is grid row 6, an ordinary row that serves as the plain colour to
    // compare with.
    const QColor plain = image.pixelColor(x, row7 - 20);
    EXPECT_NE(plain, QColor(Qt::green));

    // The editor shows no selection; at run time it is filled.
    table.setSelectRow(2);
    const int row2 = 4 + 2 * 20 + 10;
    EXPECT_EQ(GraphicsTesting::rendered(&table).pixelColor(x, row2), plain);
    // The selection set above is painted only once the run-time resources exist, so the same row
    // now changes colour.
    table.initRunteimGUIResources();
    EXPECT_EQ(GraphicsTesting::rendered(&table).pixel(x, row2), table.selectedRowColor().rgb());

    // After the run-time set-up the same call no longer yields the sample: the table ends up
    // without a source.
    table.setSimulate(true);
    EXPECT_EQ(table.source(), nullptr);
}

TEST(TablePainting, SelectionColoursContrastWithTheBackground)
{
    struct Case
    {
        QColor background;
        QColor row;
        QColor text;
    };
    // Light backgrounds get a darkened row with white text: a value of 250 darkened by 225 falls
    // to about 111. The dark blue with value 100 is lightened to 150 instead and takes black text.
    const QList<Case> cases = {
        {Qt::white, QColor(Qt::gray).darker(225), Qt::white},
        {QColor::fromHsv(240, 255, 100), QColor::fromHsv(240, 255, 100).lighter(150), Qt::black},
        {QColor(250, 240, 200), QColor(250, 240, 200).darker(225), Qt::white},
    };
    for (const Case &c : cases) {
        KTable table;
        KBrush brush;
        brush.setKColor(KColor(c.background));
        table.setFillBrush(brush);
        table.resize(200, 100);
        // The colours are worked out from the fill brush in this call, so the brush has to be set
        // before it.
        table.initRunteimGUIResources();
        EXPECT_EQ(table.selectedRowColor(), c.row) << qPrintable(c.background.name());
        EXPECT_EQ(table.selectedTextColor(), c.text) << qPrintable(c.background.name());
    }
    // Gray darkened reads dark: its text is white.
    EXPECT_LT(QColor(Qt::gray).darker(225).value(), 126);
}

TEST(TableBars, TheVerticalBarPagesUpAndDown)
{
    CountingModel model(30);
    KTable table;
    setUp(table, model);
    table.show();
    const QRect bar = table.verticalBarRect();
    // Five pixels above the lower end of the bar pages down, five below the upper end pages up.
    // Two clicks lead from page 0 to page 2, and a click on the bar selects no row.
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 5));
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 5));
    EXPECT_EQ(table.currentPage(), 2);
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(bar.center().x(), bar.top() + 5));
    EXPECT_EQ(table.currentPage(), 1);
    EXPECT_EQ(table.selectedIndex(), -1);
}

TEST(TableBars, TheNavigatorScrollsHalfAViewAndStopsAtTheEnds)
{
    CountingModel model(3, 8);
    KTable table;
    table.setColCount(8);
    table.initColumnDisplayFlags();
    setUp(table, model);
    const int visible = table.width() - 8 - table.verticalBarWidthWidthMargin();
    const int content = table.reLayout().width();
    // If the columns fitted into the view there would be nothing to scroll, and the checks below
    // would mean nothing.
    ASSERT_GT(content, visible);
    const int bottomRow = 5 * 30 + 15;
    const QPoint right(table.horizontalBarRect().right() - 3, bottomRow);

    // Before the first paint any click scrolls right.
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(30, bottomRow));
    // The position starts at 4, the frame, and each click moves it by half the visible width.
    EXPECT_EQ(table.horizontalScrollPosition(), 4 + visible / 2);
    // Painting between the clicks matters, because until the first paint a click anywhere in the
    // bottom row scrolls right.
    GraphicsTesting::rendered(&table);
    QTest::mouseClick(&table, Qt::LeftButton, {}, right);
    GraphicsTesting::rendered(&table);
    QTest::mouseClick(&table, Qt::LeftButton, {}, right);
    // The second step to the right would go too far and is held at the point where the last column
    // meets the right edge of the view.
    EXPECT_EQ(table.horizontalScrollPosition(), content - visible);
    // At the starting position 4 the view's left edge is also 4; scrolling moves it left by the
    // same amount, which gives 8 minus the position.
    EXPECT_EQ(table.viewRect().left(), 8 - (content - visible));
    GraphicsTesting::rendered(&table);
    EXPECT_EQ(table.navigatorThumbRect().right(), int(table.horizontalBarRect().right() - 10 - 13 * (table.cellFontHeight() - 4) / 16 - 8) - 1);

    const QPoint left(table.horizontalBarRect().left() + 12, bottomRow);
    QTest::mouseClick(&table, Qt::LeftButton, {}, left);
    EXPECT_EQ(table.horizontalScrollPosition(), content - visible - visible / 2);
    GraphicsTesting::rendered(&table);
    QTest::mouseClick(&table, Qt::LeftButton, {}, left);
    // The last step left is held at the starting position of 4 instead of going below it.
    EXPECT_EQ(table.horizontalScrollPosition(), 4);
    // A click in the bottom row selects nothing.
    EXPECT_EQ(table.selectedIndex(), -1);
}
