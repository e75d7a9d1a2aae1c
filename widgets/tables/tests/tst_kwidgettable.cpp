// The widget table: its cells and per-kind data, its streams, the number
// format of numeric cells, the active read on a set clock through a fake
// link control, paging under the display row limit, presses and entries
// as tag writes, and rows coloured by group.
#include "abstractcommunicatorcontroller.h"
#include "containertesting.h"
#include "controllertesting.h"
#include "emptyserviceregistry.h"
#include "kdatastream.h"
#include "kwidgettable.h"
#include "streamtesting.h"
#include "tagsystem.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A table is filled from one template cell, then driven through clock steps, mouse presses,
// keyboard entries, tag updates or streams. Its model cells, page and offset, caches and emitted
// signals are then compared with worked values. Tests built on the fixture own a project holding
// the four tags below, because tag ids only resolve to commands, keys and links there; the plain
// tests do without one. The ids run from 1 to 4, and the project description uses the same
// constants, so both sides agree.
enum Tag { WordTag = 1, BitTag, FloatTag, SecondWord };

QJsonObject projectDescription()
{
    // All four tags sit on link 2, which is the only link the update test expects from linkIds().
    auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return offlineLinkProject(QJsonArray{tag(WordTag, "word", 4, "HR2"), tag(BitTag, "bit", 0, "DO1"),
                                         tag(FloatTag, "float", 7, "HR4"), tag(SecondWord, "word2", 4, "HR8")});
}

// Tag ids default to -1, which stands for no tag, so a cell reads or writes nothing unless the
// caller names a tag.
KWidgetTableCell cellOf(int kind, int readTag = -1, int writeTag = -1)
{
    KWidgetTableCell cell;
    cell.kind = kind;
    cell.readTagId = readTag;
    cell.writeTagId = writeTag;
    return cell;
}

// A table of `rows` x `columns` cells of `kind`, 4 rows per page.
void fill(KWidgetTable &table, int rows, int columns, const KWidgetTableCell &cell)
{
    // The size is set first so that every setCell below addresses a cell that exists.
    table.model().setRowAndCol(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            table.model().setCell(r, c, cell);
    }
    // One width per column is needed: setColumn refuses a list whose length differs from the
    // count.
    table.setColumn(columns, QVector<int>(columns, 60).toList());
    // With 4 rows a page, 10 rows give pages 0 to 2, and page 1 starts at data row 4.
    table.setContextRowCount(4);
    table.setSource(&table.model());
    // The press test aims at pixel positions, so the widget gets a known size.
    table.resize(400, 200);
}

// Link control that answers every read with a word holding the tag id and
// notes which tags were read, on a registry that hands it out.
class FakeLinks : public EmptyServiceRegistry, public AbstractCommunicatorController
{
public:
    // The registry and the link control are one object, so handing out the control means returning
    // itself.
    AbstractCommunicatorController *communicatorControllerService() override { return this; }

    bool writeOnly(int, const CommunicatorCommand &, QByteArray &) override { return true; }
    bool write(int, const CommunicatorCommand &, const QByteArray &) override { return true; }
    QByteArray read(int tagId) override
    {
        // The tag is noted before the empty answer is chosen, so a read that yields no bytes still
        // counts as a read.
        reads.append(tagId);
        if (empty)
            return QByteArray();
        // The word carries `value`, low byte first, whichever tag is asked for: 7 becomes 07 00.
        // The high byte stays zero, so only values that fit one byte come through whole.
        return QByteArray(1, char(value)) + QByteArray(1, char(0));
    }

    QList<int> reads;
    int value = 7;
    bool empty = false;
};

class WidgetTableTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on tags that
    // failed to load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // The project is a member and so is rebuilt for each test; it lives until the test's own
    // tables are gone.
    ControllerProject project{projectDescription(), {}};
};

} // namespace

TEST(WidgetTableData, CellsAndPerKindDataKeepToTheirRules)
{
    const KWidgetTableCell &cell = KWidgetTableCell::defaultCell;
    EXPECT_EQ(cell.kind, KWidgetTableCell::Unknown);
    EXPECT_FALSE(cell.isValid());
    EXPECT_EQ(cell.textAlignment, KMultiStateControlEnums::Center);
    EXPECT_EQ(cell.maximum, 100);
    EXPECT_EQ(cell.totalDigits, 3);

    KWidgetTableCell texts = cellOf(KWidgetTableCell::Text);
    // One text more than the 16 usable states is stored, so that state 16 has data behind it and
    // still has to come back empty.
    for (int i = 0; i < 17; ++i) {
        I18nString text;
        text.setString(0, QString::number(i));
        texts.texts.append(text);
    }
    texts.foregroundIndexes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(texts.text(0, 15), "15");
    EXPECT_EQ(texts.text(0, 16), QString());
    // The entry for state 0 is 0 and reads as -1, just like state 16, which has no entry; state 3
    // gives its stored 3.
    EXPECT_EQ(texts.foregroundColorIndex(0), -1);
    EXPECT_EQ(texts.foregroundColorIndex(16), -1);
    EXPECT_EQ(texts.foregroundColorIndex(3), 3);

    KWidgetTableModel model;
    EXPECT_TRUE(model.setRowAndCol(3, 4));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.cell(3, 0).kind, KWidgetTableCell::Unknown);
    // The result tells which bound was broken: 2 for the row, 3 for the column, 1 when both are
    // inside.
    EXPECT_EQ(model.checkDimension(3, 0), 2);
    EXPECT_EQ(model.checkDimension(0, 4), 3);
    EXPECT_EQ(model.checkDimension(0, 0), 1);
    EXPECT_FALSE(model.setReadTagID(0, 0, 5)) << "the cell is not valid";

    KWidgetTableLampData lamp;
    // A new lamp maps state 1 to itself and gives -1 for a state it has no mapping for.
    EXPECT_EQ(lamp.stateUpdateWithStateMapping(1), 1);
    EXPECT_EQ(lamp.stateUpdateWithStateMapping(2), -1);
    EXPECT_EQ(lamp.stateUpdateWithStateMapping(20), -1);

    KWidgetTableNumericData numeric;
    // Numeric data refuses two colours, while a button takes one and refuses three; a refusal
    // shows only in the return value.
    EXPECT_FALSE(numeric.setForegroundColors({KColor(1), KColor(2)}));
    KWidgetTableButtonData button;
    EXPECT_TRUE(button.setForegroundColors({KColor(1)}));
    EXPECT_FALSE(button.setForegroundColors({KColor(1), KColor(2), KColor(3)}));
    // An index with no colour behind it falls back to white for the foreground and black for the
    // background.
    EXPECT_EQ(button.fgColor(5).getColor(), QColor(Qt::white));
    EXPECT_EQ(button.bgColor(5).getColor(), QColor(Qt::black));

    ColorAlterByGroupData colours;
    // The flag's text is matched by case: True with a capital leaves it false.
    colours.dataFromMap({{"use_test_mode_button", "True"}});
    EXPECT_FALSE(colours.useTestModeButton);
    colours.firstAlterBrush = QBrush(QColor(255, 0, 0));
    EXPECT_EQ(colours.dataToMap().value("first_alter_color"), "#ff0000");
    ColorAlterByGroupData back;
    // Equality after the trip through the map holds only while each compared member is written by
    // dataToMap and read by dataFromMap.
    back.dataFromMap(colours.dataToMap());
    EXPECT_EQ(back, colours);
}

TEST(WidgetTableData, TableSettingsKeepToTheirBounds)
{
    KWidgetTable table;
    table.model().setRowAndCol(10, 2);
    // A height of 5 is below the minimum and leaves the 25 in place; 6 is the smallest one
    // accepted here.
    table.setCellRowHeight(5);
    EXPECT_EQ(table.rowHeight(), 25);
    table.setCellRowHeight(6);
    EXPECT_EQ(table.rowHeight(), 6);
    // A limit above the 10 data rows turns into -1, no limit; one equal to the row count is kept.
    table.setDisplayRowLimit(12);
    EXPECT_EQ(table.displayRowLimit(), -1);
    table.setDisplayRowLimit(10);
    EXPECT_EQ(table.displayRowLimit(), 10);
    // Three columns with two widths are refused as a whole; the count and the list have to match.
    EXPECT_FALSE(table.setColumn(3, {50, 60}));
    EXPECT_TRUE(table.setColumn(2, {50, 60}));
    EXPECT_EQ(table.visibleColCount(), 2);
    EXPECT_EQ(table.tableCellTypes().size(), 8);
}

TEST(WidgetTableStreams, TableDataIsStableAndOlderStreamsLackTheExtraMap)
{
    KWidgetTable written;
    written.model().setRowAndCol(2, 2);
    written.model().setCell(1, 1, cellOf(KWidgetTableCell::Button, 3, 4));
    written.setRowColorStyle(1);
    written.setReadActively(true);
    written.setRefreshInterval(2000);
    written.appendData("editor_key", "kept");
    // Each call exports the same table afresh, so comparing two results shows whether the order of
    // the written data is stable.
    const auto bytes = [&](int version) {
        return StreamTesting::writtenBy([&](KDataStream &s) { written.tableDataExport(s); }, version);
    };
    EXPECT_EQ(bytes(90), bytes(90));
    // The appended editor_key is one of the ten entries; the table's own settings share the map
    // with it.
    EXPECT_EQ(written.extraData().size(), 10);

    for (int version : {90, 84}) {
        KDataStream in(bytes(version));
        // The reader needs the writer's version before the import, because the layout depends on
        // it: 90 carries the extra map, 84 does not.
        in.setKVersion(version);
        KWidgetTable read;
        read.tableDataImport(in);
        // The cells travel outside the extra map, so they arrive at both versions, while the
        // settings below fall back to 0, false or empty at 84.
        EXPECT_EQ(read.model().cell(1, 1).writeTagId, 4) << version;
        EXPECT_EQ(read.rowColorStyle(), version > 84 ? 1 : 0) << version;
        EXPECT_EQ(read.readsActively(), version > 84) << version;
        EXPECT_EQ(read.refreshInterval(), version > 84 ? 2000 : 0) << version;
        EXPECT_EQ(read.extraData().value("editor_key"), version > 84 ? "kept" : QString()) << version;
    }
}

TEST(WidgetTableNumbers, NumericCellsFormatByTotalDigitsAndDecimals)
{
    struct Case
    {
        int total;
        int decimals;
        int value;
        // For a float tag the value is not scaled by the decimals: 3 with two decimals gives 3.00,
        // whereas an integer 5 gives 0.05.
        bool floatTag;
        const char *text;
    };
    const QList<Case> cases = {
        {5, 2, 2468, false, "24.68"}, {3, 2, 5, false, "0.05"},   {3, 0, 86579, false, "579"},
        {3, 1, -7, false, "-0.7"},    {2, 2, 5, false, "05"},     {3, 0, 0, false, "0"},
        {4, 1, 2468, false, "246.8"}, {5, 2, 3, true, "3.00"},    {5, 0, 3, true, "3"},
    };
    for (const Case &c : cases) {
        // Integers get their point by position: 2468 with 2 decimals is 24.68, and -7 with 1 is
        // -0.7, padded with a zero. Surplus leading digits are cut, so 86579 in 3 digits is 579.
        // When the decimals use up all the digits, no point is set, and 5 in 2 digits with 2
        // decimals is 05.
        EXPECT_EQ(KWidgetTable::formatNumber(c.value, c.total, c.decimals, c.floatTag), c.text)
            << c.total << " " << c.decimals << " " << c.value;
    }
}

TEST_F(WidgetTableTest, TheActiveReadGoesOneRowAStepAndRefreshesByItsInterval)
{
    SteppedClock clock;
    FakeLinks links;
    KWidgetTable table;
    // Both columns read the same tag, so each row read adds exactly two entries to links.reads.
    fill(table, 10, 2, cellOf(KWidgetTableCell::NumericDisplay, WordTag));
    table.setReadActively(true);
    table.setRefreshInterval(2000);
    table.initRuntime();
    table.setCurrentPage(0);
    // The counter names the last row of the page that was taken up; -1 means that row 0 is still
    // to come.
    EXPECT_EQ(table.activeReadCounter(), -1);

    // The start's read follows 500 ms later; paints advance the counter.
    clock.advance(499);
    EXPECT_TRUE(links.reads.isEmpty());
    table.triggerActiveRead();  // a paint
    // The paint moves the counter at once, but the read itself waits for the 30 ms step.
    EXPECT_EQ(table.activeReadCounter(), 0);
    // This step runs from 499 to 529 ms and so also passes the start's 500 ms mark, yet row 0 is
    // read just once.
    clock.advance(30);
    EXPECT_EQ(links.reads.size(), 2) << "row 0 read";
    EXPECT_EQ(table.cachedValue(0, 1), 7);
    for (int paint = 1; paint <= 3; ++paint) {
        table.triggerActiveRead();
        clock.advance(30);
        // Paint n reads row n, so after paint 3 the total is 2 * 4 = 8.
        EXPECT_EQ(links.reads.size(), 2 * (paint + 1)) << "row " << paint;
    }
    EXPECT_EQ(table.activeReadCounter(), 3);
    EXPECT_EQ(table.model().cell(3, 0).readingData, 7);

    // The page is complete: a paint schedules the next refresh by the
    // interval, which reads nothing while every cell is read.
    table.triggerActiveRead();
    clock.advance(1999);
    clock.advance(1);
    EXPECT_EQ(links.reads.size(), 8);

    // After a refresh of the page every refresh reads it again, a row a step.
    links.value = 9;
    // The refresh reads row 0 at once, taking the count from 8 to 10. Rows 1 to 3 then follow 30
    // ms apart with no paint asked for, adding 6 more reads.
    table.refreshCurrentPage();
    EXPECT_EQ(links.reads.size(), 10);
    clock.advance(30 * 3);
    EXPECT_EQ(links.reads.size(), 16);
    EXPECT_EQ(table.model().cell(3, 1).readingData, 9);
}

TEST_F(WidgetTableTest, AnotherPageShowsItsCachedRowsAndEmptyReadsCountAsZeros)
{
    SteppedClock clock;
    FakeLinks links;
    KWidgetTable table;
    fill(table, 10, 1, cellOf(KWidgetTableCell::NumericDisplay, WordTag));
    table.setReadActively(true);
    // Page 1 shows rows 4 to 7, so row 5 is on it, while row 4 has nothing cached.
    table.setDataToCache(5, 0, 42);
    table.setCurrentPage(1);
    // The counter starts one row before the page, at 3, so the next paint takes up row 4.
    EXPECT_EQ(table.activeReadCounter(), 3);
    EXPECT_EQ(table.model().cell(5, 0).readingData, 42) << "shown without a read";
    EXPECT_TRUE(links.reads.isEmpty());

    links.empty = true;
    // A value other than zero is planted first, so that the zero expected below must come from the
    // read.
    table.model().setReadingData(4, 0, 13);
    table.triggerActiveRead();
    clock.advance(30);
    EXPECT_EQ(links.reads, QList<int>({WordTag}));
    EXPECT_EQ(table.model().cell(4, 0).readingData, 0) << "zero bytes of the command's size";
}

TEST(WidgetTablePaging, TheDisplayRowLimitBoundsPageAndRowDown)
{
    KWidgetTable table;
    fill(table, 30, 1, cellOf(KWidgetTableCell::Text));
    table.setDisplayRowLimitTag(9);
    // With 4 rows on show and a limit of 6, the last start is row 2. Page down therefore moves the
    // offset to 6 - 4 = 2 and stays on page 0, and further steps down change nothing.
    table.setDisplayRowLimit(6);
    table.pageDown();
    EXPECT_EQ(table.currentPage(), 0);
    EXPECT_EQ(table.rowOffset(), 2);
    table.pageDown();
    table.rowDown();
    EXPECT_EQ(table.rowOffset(), 2);

    table.setRowOffset(0, false);
    // Under a limit of 20 a full page still fits below rows 0 to 3, so this page down really
    // changes the page.
    table.setDisplayRowLimit(20);
    table.pageDown();
    EXPECT_EQ(table.currentPage(), 1);

    table.setCurrentPage(0);
    table.setDisplayRowLimit(99);  // beyond the rows: no limit, and with a limit tag no paging
    table.pageDown();
    table.rowDown();
    EXPECT_EQ(table.currentPage(), 0);
    EXPECT_EQ(table.rowOffset(), 0);
}

TEST(WidgetTablePaging, WithoutALimitTagTheLastPageStartsOnABoundary)
{
    KWidgetTable table;
    fill(table, 10, 1, cellOf(KWidgetTableCell::Text));
    // The first row shown is page * 4 + offset. From row 2 a page down keeps the offset and
    // reaches row 6; the next would pass the end, so it lands on page 2 with offset 0, row 8, and
    // stays there.
    table.setRowOffset(2, false);
    table.pageDown();
    EXPECT_EQ(table.currentPage(), 1);
    EXPECT_EQ(table.rowOffset(), 2);
    table.pageDown();
    EXPECT_EQ(table.currentPage(), 2);
    EXPECT_EQ(table.rowOffset(), 0);
    table.pageDown();
    EXPECT_EQ(table.currentPage(), 2);

    table.setCurrentPage(0);
    // The offset runs from 0 to 3, so a row down from 3 carries over into the next page: row 3
    // becomes row 4.
    table.setRowOffset(3, false);
    table.rowDown();
    EXPECT_EQ(table.currentPage(), 1);
    EXPECT_EQ(table.rowOffset(), 0);
    table.setRowOffset(3, false);
    table.rowDown();
    EXPECT_EQ(table.rowOffset(), 3) << "rows 7 to 10 on show, the last data row is 9";
}

TEST_F(WidgetTableTest, AButtonPressWritesTheInvertedValueBehindTheGate)
{
    TestHost host;
    KWidgetTable table;
    fill(table, 8, 2, cellOf(KWidgetTableCell::Button, BitTag, BitTag));
    table.model().initRuntime();
    // Page 1 starts at data row 4, which is why the first visible row is addressed as row 4 below.
    table.setCurrentPage(1);
    table.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy writes(&table, &KWidgetTable::cellStateChanged);
    const int x = table.modifyColumnWidth() + 72 + 10;  // second column
    // From 4, the y passes the head row of 25, the default height, and lands 10 pixels inside the
    // first data row.
    const QPoint firstRow(x, 4 + 25 + 10);

    QTest::mousePress(&table, Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(writes.count(), 0) << "the gate refused";
    // The refused press did reach the gate: it was asked once, and the write was held back there.
    EXPECT_EQ(host.receiver().securityQueries(), 1);

    host.receiver().setGranted(true);
    // Any reading other than zero counts as on, so 5 is inverted to 0; the reading of 0 further
    // down is inverted to 1.
    table.model().setReadingData(4, 1, 5);
    QTest::mousePress(&table, Qt::LeftButton, {}, firstRow);
    table.model().setReadingData(4, 1, 0);
    QTest::mousePress(&table, Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(writtenBytes(writes), QStringList({"00", "01"}));
    // The pressed cell is kept as a data row, not as a row on the screen.
    EXPECT_EQ(table.lastPressedButton(), KWidgetTable::Cell(4, 1));

    // No write tag and no click action: nothing to send.
    table.model().setWriteTagID(4, 1, -1);
    QTest::mousePress(&table, Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(writes.count(), 2);
}

TEST_F(WidgetTableTest, ANumericEntryOutsideTheCellsLimitsIsRefused)
{
    KWidgetTable table;
    KWidgetTableCell cell = cellOf(KWidgetTableCell::NumericInput, WordTag, WordTag);
    cell.minimum = 10;
    cell.maximum = 500;
    fill(table, 4, 1, cell);
    table.model().initRuntime();
    QSignalSpy writes(&table, &KWidgetTable::KActionSignal);
    // 9 and 501 lie just outside 10 to 500, and abc is no number. Only 250, hex fa, is written,
    // low byte first.
    for (const char *entry : {"9", "501", "abc", "250"})
        table.numericKeyboardValueChanged(entry);
    EXPECT_EQ(writtenBytes(writes), QStringList({"fa 00"}));
}

TEST_F(WidgetTableTest, UpdatesReachTheirCellsAndBitsOnlyButtonsAndLamps)
{
    KWidgetTable table;
    fill(table, 2, 2, cellOf(KWidgetTableCell::NumericDisplay, WordTag));
    // The text and the button share the bit tag, so one bit update can show which kind of cell
    // accepts it.
    table.model().setCell(1, 0, cellOf(KWidgetTableCell::Text, BitTag));
    table.model().setCell(1, 1, cellOf(KWidgetTableCell::Button, BitTag));
    // Updates find their cells by command key, so this mapping has to be built before the first
    // one arrives.
    table.createAddressMappingData();
    table.createMultiConnectInterfaceData();
    bool ok = false;
    const QString wordKey = TagSystem::instance()->getCommunicatorCommandByIndex(WordTag, ok).stringKey();
    const QString bitKey = TagSystem::instance()->getCommunicatorCommandByIndex(BitTag, ok).stringKey();
    EXPECT_EQ(table.linkIds(), QSet<int>({2}));
    // Four cells yield two keys, since cells on the same tag share one.
    EXPECT_EQ(table.keys(2).size(), 2);
    EXPECT_EQ(table.cellsPerKey().value(wordKey), QList<KWidgetTable::Cell>({{0, 0}, {0, 1}}));

    // The bytes 2a 00 are read low byte first, giving 42.
    table.update(nullptr, wordKey, QByteArray::fromHex("2a00"));
    EXPECT_EQ(table.model().cell(0, 1).readingData, 42);
    table.bitupdate(nullptr, bitKey, true);
    EXPECT_EQ(table.model().cell(1, 1).readingData, 1);
    EXPECT_EQ(table.model().cell(1, 0).readingData, 0);

    QList<int> tags = table.MultiConnectInterfaceTags();
    // Sorting keeps the comparison independent of the order in which the tags are collected.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, QList<int>({WordTag, BitTag}));
    // A table that reads actively fetches its own values, so it names no tags to observe.
    table.setReadActively(true);
    EXPECT_TRUE(table.MultiConnectInterfaceTags().isEmpty());
}

TEST(WidgetTableGroups, RowsAlternateByGroupAndHideRepeatedTestButtons)
{
    KWidgetTable table;
    fill(table, 5, 2, cellOf(KWidgetTableCell::Button));
    // Column 0 holds the group. The colour flips whenever the value differs from the row above, so
    // the last 4 starts a third run and gets the first colour again.
    const QList<int> groups = {4, 4, 6, 6, 4};
    for (int r = 0; r < groups.size(); ++r)
        table.model().setReadingData(r, 0, groups.at(r));
    ColorAlterByGroupData colours;
    colours.useTestModeButton = true;
    colours.testModeButtonColumn = "1//";
    table.setColorAlterByGroupData(colours);
    table.setRowColorStyle(1);
    // The runs are worked out from the readings and settings as they stand now, so both are filled
    // in beforehand.
    table.updateRowBrushSerial();
    const QBrush first = colours.firstAlterBrush;
    const QBrush second = colours.secondAlterBrush;
    EXPECT_EQ(table.alternateBrush(0), first);
    EXPECT_EQ(table.alternateBrush(1), first);
    EXPECT_EQ(table.alternateBrush(2), second);
    EXPECT_EQ(table.alternateBrush(3), second);
    EXPECT_EQ(table.alternateBrush(4), first);
    // Row 1 repeats the group of row 0, so its button in column 1 is hidden; rows 0 and 2 each
    // open a run, and column 0 is not the button column.
    EXPECT_TRUE(table.isHiddenTestModeButton(1, 1));
    EXPECT_FALSE(table.isHiddenTestModeButton(2, 1));
    EXPECT_FALSE(table.isHiddenTestModeButton(0, 1));
    EXPECT_FALSE(table.isHiddenTestModeButton(1, 0));
}

TEST_F(WidgetTableTest, TheCompiledRecordCarriesCellsLinksAndAddressMapping)
{
    // The written table dies with the lambda, so the restored one can draw on nothing but the
    // bytes.
    const QByteArray body = ContainerTesting::compileWith([](KDataStream &stream) {
        KWidgetTable table;
        fill(table, 3, 2, cellOf(KWidgetTableCell::NumericDisplay, SecondWord));
        table.setCellRowHeight(30);
        table.compileDataExport(stream);
    });
    KDataStream in(ContainerTesting::withHead(body));
    KWidgetTable table;
    table.initWidget(in);
    // Reaching the end exactly shows that the import consumes each field the export wrote.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(table.source(), &table.model());
    EXPECT_EQ(table.model().rowCount(), 3);
    EXPECT_EQ(table.rowHeight(), 30);
    EXPECT_TRUE(table.hadLinkData(2));
    EXPECT_EQ(table.cellsPerKey().size(), 1);
    // All 3 x 2 cells use one tag and so gather under a single key.
    EXPECT_EQ(table.cellsPerKey().first().size(), 6);
    EXPECT_FALSE(table.model().cell(2, 1).readingCommandKey.isEmpty());
    EXPECT_EQ(table.activeReadCounter(), 0);
}
