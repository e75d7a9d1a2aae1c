// The trace pad: the working area driven by synthetic strokes and presses,
// the control's record, its device write and its recipe storage.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "driverinterface.h"
#include "ioaccessorkactionprocessor.h"
#include "kactionrouter.h"
#include "fakerecipeservice.h"
#include "kdatastream.h"
#include "ktracepad.h"
#include "loaddatadialog.h"
#include "messageboxrecorder.h"
#include "kwidgetfactory.h"
#include "testhost.h"
#include "tracegeometry.h"
#include "tracepadkinds.h"
#include "waituntil.h"
#include "widgetclasstable.h"
#include "workingarea.h"
#include "writtenactions.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A Modbus TCP link whose dictionary knows holding registers, with the
// trace pad's tag at HR100.
QJsonObject projectDescription(bool withTracePadTag = true)
{
    const QJsonObject hr{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                         {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}};
    // The other tag is present in both variants, so a lookup by name has a tag to pass over.
    QJsonArray tags{QJsonObject{{"id", 1}, {"name", "other"}, {"link", 2}, {"type", 4}, {"address", "HR1"}}};
    if (withTracePadTag)
        tags << QJsonObject{{"id", 41}, {"name", "TracePadTag"}, {"link", 2}, {"type", 4}, {"address", "HR100"}};
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"},
                                         {"model", "Modbus TCP"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", tags},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Modbus TCP"}, {"blockSize", 125}, {"bitBlockSize", 2008},
                                                {"types", QJsonArray{hr}}}}},
    };
}

void send(QWidget *widget, QEvent::Type type, const QPoint &point, Qt::MouseButton button)
{
    // The event also says which buttons are still held: the left one during press and move, none
    // on release.
    QMouseEvent event(type, point, widget->mapToGlobal(point), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so a test can check the area right after the call.
    QApplication::sendEvent(widget, &event);
}

// A finger drawn over the area through `points`.
void stroke(QWidget *area, const QList<QPoint> &points)
{
    // Needs at least one point, because first() and last() are read. The first point is sent
    // twice, by the press and by the first move; the area keeps it once.
    send(area, QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
    for (const QPoint &point : points)
        send(area, QEvent::MouseMove, point, Qt::NoButton);
    send(area, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton);
}

// A vertical line at x from row `top` to row `bottom`.
QList<QPoint> vertical(int x, int top, int bottom)
{
    // Both ends are included: rows 0 to 298 make 299 points.
    QList<QPoint> points;
    for (int y = top; y <= bottom; ++y)
        points << QPoint(x, y);
    return points;
}

QList<int> repeated(int value, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << value;
    return values;
}

// An area of 300 by 300 with the default region size of 20, so the tests can count on 15 bands and
// a split line at column 150.
class Area : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A hidden widget gets its resize only when it is shown.
        area = new WorkingArea(&holder);
        holder.resize(400, 400);
        holder.show();
        area->resize(300, 300);
    }

    QWidget holder;
    // Owned by the holder, which deletes it as its child.
    WorkingArea *area = nullptr;
};

} // namespace

TEST_F(Area, EveryResizeLaysTheBandsOutAgain)
{
    // Created after the fixture's own resize, so it counts only the two resizes below.
    QSignalSpy bands(area, &WorkingArea::sigRegionChanged);
    area->resize(300, 305);
    EXPECT_EQ(area->bandCount(), 16);
    EXPECT_EQ(area->regionBounds().last(), 304);
    area->resize(400, 300);
    EXPECT_EQ(area->bandCount(), 15);
    EXPECT_EQ(area->splitX(), 200);
    EXPECT_EQ(bands.count(), 2);
    EXPECT_EQ(bands.last().at(0).toInt(), 15);
    // Row 25 lies between the bounds 20 and 40, which is band 1. Bands of the left half are
    // numbered from LeftOffset, and -1 stands for a point outside the area.
    EXPECT_EQ(area->checkRegion({250, 25}), 1);
    EXPECT_EQ(area->checkRegion({200, 25}), WorkingArea::LeftOffset + 1) << "the split line belongs to the left";
    EXPECT_EQ(area->checkRegion({250, 301}), -1);
    EXPECT_EQ(area->checkRegion({-1, 5}), -1);
}

TEST_F(Area, StrokesBecomeOneEdgeValuePerBandAndAGlueLine)
{
    stroke(area, vertical(50, 0, 298));
    // Rows 101 to 199 touch bands 5 to 9 only, so the right edge of the other ten bands has to be
    // filled in.
    stroke(area, vertical(250, 101, 199));
    EXPECT_EQ(area->strokeLeft().size(), 299);
    area->slotCreateCurve();
    ASSERT_EQ(area->curveState(), 1);
    EXPECT_EQ(area->valuesLeft(), repeated(50, 15));
    EXPECT_EQ(area->filledLeft(), repeated(-1, 15));
    EXPECT_EQ(area->valuesRight(), repeated(250, 15));
    const QList<int> measured{0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0};
    EXPECT_EQ(area->filledRight(), measured);
    // 15 bands have 14 boundaries between them, and each side gets one glue point per boundary.
    ASSERT_EQ(area->glueLeft().size(), 14);
    ASSERT_EQ(area->glueRight().size(), 14);
    EXPECT_EQ(area->glueLeft().first(), QPoint(55, 20)) << "5 pixels inwards, halfway between the middle rows";
    EXPECT_EQ(area->glueRight().last(), QPoint(245, 280));

    // Drawing stops once there is a curve; a second Create changes nothing.
    stroke(area, vertical(280, 0, 100));
    // Still the 99 points of rows 101 to 199; the 101 points of the later stroke were ignored.
    EXPECT_EQ(area->strokeRight().size(), 99);
    area->slotCreateCurve();
    EXPECT_EQ(area->valuesRight(), repeated(250, 15));
}

TEST_F(Area, NoStrokesPutTheEdgesOnTheSplitLine)
{
    area->slotCreateCurve();
    // With nothing measured each half falls back to its own column next to the split: 150 for the
    // right edges and 149 for the left ones. All bands are marked as filled.
    EXPECT_EQ(area->valuesRight(), repeated(150, 15));
    EXPECT_EQ(area->valuesLeft(), repeated(149, 15));
    EXPECT_EQ(area->filledLeft(), repeated(0, 15));
}

TEST_F(Area, AddedPointsAreKeptOnce)
{
    area->addPoints({10, 10});
    area->addPoints({10, 10});
    // Lies right of the split line, so it lands in the other list.
    area->addPoints({200, 10});
    EXPECT_EQ(area->strokeLeft().size(), 1);
    EXPECT_EQ(area->strokeRight().size(), 1);
}

TEST_F(Area, ASelectedEdgeMovesWithinItsHalf)
{
    area->slotMLeft(5);  // no curve, no selection: nothing happens
    area->setCurve(repeated(10, 15), repeated(153, 15));
    // With a curve present a press selects a band instead of drawing: column 160 is in the right
    // half and row 30 in band 1.
    send(area, QEvent::MouseButtonPress, {160, 30}, Qt::LeftButton);
    EXPECT_EQ(area->focusIndex(), 1);
    area->slotMLeft(5);
    // 153 - 5 would be 148, which lies in the left half.
    EXPECT_EQ(area->valuesRight().at(1), 150) << "stops at the split line";
    area->slotMRight(500);
    // 150 + 500 is held at the last column of the area.
    EXPECT_EQ(area->valuesRight().at(1), 299);
    // Recomputed from the new values with the default indent of 5, so a move that left the old
    // glue line in place would fail here.
    EXPECT_EQ(area->glueRight(), TraceGeometry::gluePoints(area->valuesRight(), area->regionBounds(), 5, 150, true))
        << "the glue line follows";

    // Row 290 is in band 14 and column 20 in the left half, so the selection changes sides.
    send(area, QEvent::MouseButtonPress, {20, 290}, Qt::LeftButton);
    EXPECT_EQ(area->focusIndex(), WorkingArea::LeftOffset + 14);
    area->slotMLeft(50);
    EXPECT_EQ(area->valuesLeft().at(14), 0);
    area->slotMRight(200);
    // 0 + 200 is held at 149, one column short of the split line.
    EXPECT_EQ(area->valuesLeft().at(14), 149);

    area->slotClear();
    area->slotMRight(1);
    EXPECT_TRUE(area->valuesLeft().isEmpty()) << "after Clear a move changes nothing";
}

TEST_F(Area, RegionAndIndentChanges)
{
    area->setCurve(repeated(50, 15), repeated(250, 15));
    // A new indent only moves the glue line, here to 50 + 8 = 58, and the edges stay valid.
    area->slotIndentSize(8);
    EXPECT_EQ(area->curveState(), 1);
    EXPECT_EQ(area->glueLeft().first().x(), 58);
    // A new band height changes the number of bands, so the 15 edge values no longer match the 10
    // bands and the curve is dropped.
    area->slotRegionSize(30);
    EXPECT_EQ(area->curveState(), 0);
    EXPECT_EQ(area->bandCount(), 10);
    EXPECT_TRUE(area->glueLeft().isEmpty());
}

TEST_F(Area, FilledPointsShowInGreenWhenAsked)
{
    stroke(area, vertical(250, 100, 119));  // band 5 only
    area->slotCreateCurve();
    // With one band measured, the others take its value, so the filled and the measured marker
    // share column 250 and differ only in the row, 10 and 110.
    const QPoint filled(250, TraceGeometry::middleRow(area->regionBounds(), 0));
    const QPoint measured(250, TraceGeometry::middleRow(area->regionBounds(), 5));
    QImage image = area->grab().toImage();
    // While the option is off, filled points look like measured ones.
    EXPECT_EQ(image.pixelColor(filled), QColor(Qt::blue));
    area->slotShowFillPointMarker(true);
    image = area->grab().toImage();
    EXPECT_EQ(image.pixelColor(filled), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(measured), QColor(Qt::blue));

    // Row 250 is in band 12. The pixel checked is 50 columns away from the edge, so the yellow
    // comes from the band and not from a marker.
    send(area, QEvent::MouseButtonPress, {200, 250}, Qt::LeftButton);
    EXPECT_EQ(area->grab().toImage().pixelColor(200, 250), QColor(Qt::yellow)) << "the selected band";
}

TEST(TracePadRecord, TheRecordCarriesTheAreaSettings)
{
    KTracePad built;
    built.setTagID(41);
    built.slotShowFillPointMarker(true);
    built.slotIndentSize(7);
    QByteArray bytes;
    {
        // The inner scope ends the writer before the bytes are examined.
        KDataStream out(&bytes, KDataStream::Write);
        built.compileDataExport(out);
    }
    // The stream puts 4 bytes ahead of the 120-byte record, so the record is compared from offset
    // 4.
    ASSERT_EQ(bytes.size(), 4 + 120);
    // Low byte first: 01 00 and two padding bytes for the flags, 07 for the indent, 14 hex = 20
    // for the region size and 29 hex = 41 for the tag id.
    EXPECT_EQ(bytes.mid(4, 16).toHex(), "010000000700000014000000" "29000000");

    KTracePad pad;
    KDataStream in(bytes);
    pad.initWidget(in);
    EXPECT_EQ(pad.getTagID(), 41);
    EXPECT_TRUE(pad.workingArea()->showFillPointMarker());
    EXPECT_EQ(pad.workingArea()->indentSize(), 7);
    EXPECT_EQ(pad.workingArea()->regionSize(), 20);

    // Sizes beyond what the panel offers come from a damaged file.
    armKTracePadData damaged;
    damaged.indentSize = 1 << 30;
    damaged.regionSize = -4;
    const QByteArray record = recordBytes(damaged);
    QByteArray damagedBytes;
    {
        KDataStream out(&damagedBytes, KDataStream::Write);
        // The record is written directly, because a pad could not be given such sizes through its
        // panel.
        out.stream()->writeRawData(record.constData(), record.size());
    }
    KDataStream damagedIn(damagedBytes);
    pad.initWidget(damagedIn);
    // Both sizes are pulled to the nearest end of what the area accepts, 30 and 3.
    EXPECT_EQ(pad.workingArea()->indentSize(), 30);
    EXPECT_EQ(pad.workingArea()->regionSize(), 3);
}

namespace {

class TracePad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running on a broken project.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        MessageBoxRecorder::clear();
        pad.resize(460, 340);
        pad.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
        pad.show();
        // Access is granted by default; tests of the refusal take it back themselves.
        host.receiver().setGranted(true);
    }
    void TearDown() override { MessageBoxRecorder::clear(); }

    WorkingArea *area() const { return pad.workingArea(); }
    int bands() const { return area()->bandCount(); }
    // Finds a button by its whole caption, so "<" and "<<" are told apart and a changed caption in
    // the panel breaks the tests. Returns null when there is none.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : pad.findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    void drawAndCreate()
    {
        // One stroke down the middle of each half, at a quarter and three quarters of the width,
        // ending a row above the bottom one so that each band is measured.
        stroke(area(), vertical(area()->splitX() / 2, 0, area()->height() - 2));
        stroke(area(), vertical(area()->splitX() * 3 / 2, 0, area()->height() - 2));
        QTest::mouseClick(button("Create"), Qt::LeftButton);
    }

    // Members are built in this order and destroyed in reverse, so the project and the host exist
    // before the pad and outlive it.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    KTracePad pad;
};

// Answers the next recipe dialog with a group and a recipe position (or cancels it).
void answerRecipeDialog(int group, int recipe, bool accept = true)
{
    auto answer = [=] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<LoadDataDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // The group goes first, because changing it refills the recipe box and would discard a
            // recipe chosen earlier. It is an index into the groups the dialog offers, not into
            // the full list.
            dialog->groupBox()->setCurrentIndex(group);
            dialog->itemBox()->setCurrentIndex(recipe);
            accept ? dialog->accept() : dialog->reject();
        }
    };
    // Must be queued before the call that opens the dialog: exec doesn't return until the dialog
    // closes, and the timer fires inside its event loop.
    QTimer::singleShot(0, answer);
}

} // namespace

TEST_F(TracePad, ThePanelDrivesTheArea)
{
    EXPECT_EQ(pad.regionLabel()->text(), QStringLiteral("%1 regions").arg(bands()));
    drawAndCreate();
    EXPECT_EQ(area()->curveState(), 1);
    // 20 columns right of the split line in row 5, which selects the right edge of band 0.
    send(area(), QEvent::MouseButtonPress, {area()->splitX() + 20, 5}, Qt::LeftButton);
    const int before = area()->valuesRight().at(0);
    QTest::mouseClick(button(">>"), Qt::LeftButton);
    QTest::mouseClick(button("<"), Qt::LeftButton);
    // ">>" adds 5 and "<" takes 1 away.
    EXPECT_EQ(area()->valuesRight().at(0), before + 4);
    QTest::mouseClick(button("Clear"), Qt::LeftButton);
    EXPECT_EQ(area()->curveState(), 0);
}

TEST_F(TracePad, WriteSendsTheGlueLineLeftThenRightInWholeCommands)
{
    drawAndCreate();
    QSignalSpy spy(&pad, &KTracePad::KActionSignal);
    QTest::mouseClick(button("Write"), Qt::LeftButton);

    QList<int> expected;
    for (const QList<QPoint> *glue : {&area()->glueLeft(), &area()->glueRight()})
        for (const QPoint &point : *glue)
            expected << point.x() << point.y();
    // Two sides, bands() - 1 points on each, and two numbers per point.
    ASSERT_EQ(expected.size(), 4 * (bands() - 1));
    QList<int> sent;
    int address = 100;
    for (const WrittenActions::Write &write : WrittenActions::writes(spy)) {
        EXPECT_EQ(write.link, 2);
        // Commands must follow on without a gap: the first starts at HR100 and the next one as
        // many registers later as the first is long.
        EXPECT_EQ(write.command.address, QStringLiteral("HR%1").arg(address));
        EXPECT_EQ(write.bytes.size(), 2 * write.command.length) << "a whole buffer for every command";
        address += write.command.length;
        // Puts the low and high byte together again; the shift binds tighter than the or.
        for (int i = 0; i + 1 < write.bytes.size(); i += 2)
            sent << qint16(quint8(write.bytes.at(i)) | quint8(write.bytes.at(i + 1)) << 8);
    }
    EXPECT_EQ(sent, expected);
    // One question for the whole write, however many commands it takes.
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(TracePad, WriteWithoutACurveWarnsAndWithoutAccessDoesNothing)
{
    QSignalSpy spy(&pad, &KTracePad::KActionSignal);
    // Access is granted here, so the missing curve alone causes the warning.
    pad.slotWritePLC();
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Data Error");
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "Panen Data Error");

    // With a curve in place the refused access is the only thing left to stop the write. The count
    // of boxes staying at 1 shows that the refusal adds no warning.
    drawAndCreate();
    host.receiver().setGranted(false);
    pad.slotWritePLC();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
}

TEST(TracePadTag, WithoutTheTagNothingIsSent)
{
    // Built without the fixture, whose project contains the tag.
    ControllerProject project(projectDescription(false), {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    TestHost host;
    host.receiver().setGranted(true);
    KTracePad pad;
    pad.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    pad.show();
    // Even without strokes this makes a curve, so the write gets past the curve check and stops at
    // the tag lookup, which is silent.
    pad.slotCreateCurve();
    QSignalSpy spy(&pad, &KTracePad::KActionSignal);
    pad.slotWritePLC();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(pad.getTagID(), -1);
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(TracePad, SaveAndLoadKeepTheEdgesInARecipe)
{
    FakeRecipeService recipes;
    // One field too few and one too many surround the fitting count, so a filter that accepted "at
    // least" or "at most" would offer the wrong groups.
    recipes.addGroup(3, "Too few", {"a"}, 2 * bands() - 1);
    recipes.addGroup(5, "Outlines", {"first", "second"}, 2 * bands());
    recipes.addGroup(6, "Too many", {"b"}, 2 * bands() + 1);
    FakeServiceFactory services(&recipes);
    drawAndCreate();
    const QList<int> left = area()->valuesLeft();
    const QList<int> right = area()->valuesRight();

    // Entry 0 is group 5, the only group the dialog offers, and recipe 1 is "second".
    answerRecipeDialog(0, 1);
    pad.slotSaveData();
    const QList<QByteArray> stored = recipes.values(1, 1);  // group 5 is second in the full list
    ASSERT_EQ(stored.size(), 2 * bands());
    EXPECT_EQ(stored.first(), QByteArray::number(left.first()));
    // The right edges begin at index bands(), straight after the left ones.
    EXPECT_EQ(stored.at(bands()), QByteArray::number(right.first()));

    // Clearing first makes sure the curve checked below comes from the recipe.
    QTest::mouseClick(button("Clear"), Qt::LeftButton);
    answerRecipeDialog(0, 1);
    pad.slotLoadData();
    EXPECT_EQ(area()->curveState(), 1);
    EXPECT_EQ(area()->valuesLeft(), left);
    EXPECT_EQ(area()->valuesRight(), right);
    EXPECT_EQ(area()->filledLeft(), repeated(-1, bands())) << "a loaded curve counts as measured";
    EXPECT_EQ(area()->glueLeft().size(), bands() - 1);
}

TEST_F(TracePad, LoadedValuesStayInTheirHalf)
{
    FakeRecipeService recipes;
    recipes.addGroup(5, "Outlines", {"only"}, 2 * bands());
    FakeServiceFactory services(&recipes);
    QList<QByteArray> texts;
    // The first three left bands cover a value too large, one too small and one that fits; the
    // remaining bands repeat the 12.
    for (int i = 0; i < bands(); ++i)
        texts << (i == 0 ? "9999" : i == 1 ? "-4" : "12");
    // The right half does the same: 3 lies left of the split line and 9999 beyond the last column.
    for (int i = 0; i < bands(); ++i)
        texts << (i == 0 ? "3" : i == 1 ? "9999" : QByteArray::number(area()->splitX() + 7));
    recipes.setValues(0, 0, texts);
    answerRecipeDialog(0, 0);
    pad.slotLoadData();
    ASSERT_EQ(area()->valuesLeft().size(), bands());
    EXPECT_EQ(area()->valuesLeft().at(0), area()->splitX());
    EXPECT_EQ(area()->valuesLeft().at(1), 0);
    EXPECT_EQ(area()->valuesLeft().at(2), 12);
    EXPECT_EQ(area()->valuesRight().at(0), area()->splitX());
    EXPECT_EQ(area()->valuesRight().at(1), area()->width() - 1);
    EXPECT_EQ(area()->valuesRight().at(2), area()->splitX() + 7);
}

TEST_F(TracePad, RecipesAreAskedOnlyWithAccessAndASuitableGroup)
{
    FakeRecipeService recipes;
    recipes.addGroup(3, "Wrong size", {"a"}, 2 * bands() + 1);
    FakeServiceFactory services(&recipes);
    // The only group has one field too many, so the warning appears and no dialog opens.
    pad.slotLoadData();
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Recipe Error");
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, "No suitable data");

    // Now a group fits and a curve exists, so only the refused access can stop Save and Load. No
    // answer is queued: a dialog opened by mistake would leave the test waiting in exec.
    recipes.addGroup(5, "Outlines", {"only"}, 2 * bands());
    drawAndCreate();
    host.receiver().setGranted(false);
    pad.slotSaveData();
    pad.slotLoadData();
    EXPECT_TRUE(recipes.values(1, 0).isEmpty());
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1) << "no dialog, no box";

    host.receiver().setGranted(true);
    // The suitable group and recipe are selected but the dialog is rejected, so the choice must
    // not count.
    answerRecipeDialog(0, 0, false);
    pad.slotSaveData();
    EXPECT_TRUE(recipes.values(1, 0).isEmpty()) << "a cancelled dialog stores nothing";
}

TEST(TracePadLink, WriteReachesARecordingLinkWordByWord)
{
    const QJsonObject words{{"pattern", "D(\\d+)"}, {"type", 2}, {"start", "0"}, {"end", "9999"}, {"group", 1},
                            {"prefix", "D"}, {"dataSize", 2}, {"blocksize", 125}};
    const QJsonObject description{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "test_bytemap_drv"},
                                         {"model", "Byte Map"}, {"interval", 20}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{QJsonObject{{"id", 41}, {"name", "TracePadTag"}, {"link", 2}, {"type", 4}, {"address", "D100"}}}},
        {"dictionaries", QJsonArray{QJsonObject{{"model", "Byte Map"}, {"blockSize", 125}, {"bitBlockSize", 2000},
                                                {"types", QJsonArray{words}}}}},
    };
    ControllerProject project(description);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.drivers().size(), 1);
    IOAccessorKActionProcessor *processor = IOAccessorKActionProcessor::instance();
    // The path of a write is the pad's signal, the router, this processor, the communicator and
    // then the driver, whose log and values are read below.
    processor->setCommunicatorInterfaces(controller.getCommunicatorMap());
    KActionRouter router;
    router.addProcessor(processor);
    TestHost host;
    host.receiver().setGranted(true);

    KTracePad pad;
    pad.resize(300, 160);
    pad.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QObject::connect(&pad, &KTracePad::KActionSignal, &router, &KActionRouter::processKAction);
    pad.show();
    QObject screen;
    observeTag(controller, screen, 41);  // the link runs while a screen shows its tag
    DriverInterface *driver = controller.drivers().first();
    // Writing starts only after the driver has logged something, since the link comes up on its
    // own time.
    ASSERT_TRUE(waitUntil([&] { return !driverLog(driver).isEmpty(); })) << "the link is up";
    WorkingArea *area = pad.workingArea();
    // Only the left half is drawn; the right edges fall back to the split line, which is enough
    // for a complete glue line.
    stroke(area, vertical(30, 0, area->height() - 2));
    pad.slotCreateCurve();
    QSignalSpy sent(&pad, &KTracePad::KActionSignal);
    pad.slotWritePLC();
    ASSERT_GT(sent.count(), 0);

    QList<int> expected;
    for (const QList<QPoint> *glue : {&area->glueLeft(), &area->glueRight()})
        for (const QPoint &point : *glue)
            expected << point.x() << point.y();
    // The link writes after slotWritePLC has returned, so each word is waited for. Value i belongs
    // at D100 + i, low byte first.
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray word(QByteArray(1, char(expected.at(i) & 0xff)) + char(expected.at(i) >> 8));
        EXPECT_TRUE(waitUntil([&] { return driverValue(driver, QStringLiteral("D%1").arg(100 + i)) == word; }))
            << "D" << 100 + i;
    }
    // The address right after the last value must stay untouched.
    EXPECT_TRUE(driverValue(driver, QStringLiteral("D%1").arg(100 + expected.size())).isEmpty())
        << "nothing past the glue data";
    // As many write entries as values: this link receives the words one at a time.
    EXPECT_EQ(driverLog(driver).filter(QRegularExpression("^write ")).size(), expected.size());
    // The processor is a shared instance that was given this controller's communicators, so it is
    // dropped before a later test can meet them.
    IOAccessorKActionProcessor::drop();
}

TEST(TracePadKindsTest, FactoryAndFormBuilderCreateTheTracePad)
{
    // Has to come before both lookups, which find the class by its name.
    TracePadKinds::registerMissingKinds();
    // Created without a parent, so the unique_ptr is the owner.
    std::unique_ptr<QWidget> compiled(KWidgetFactory::createWidget(QStringLiteral("KTracePad")));
    ASSERT_NE(compiled, nullptr);
    EXPECT_STREQ(compiled->metaObject()->className(), "KTracePad");
    std::unique_ptr<QWidget> fromForm(WidgetClassTable::create(QStringLiteral("KTracePad"), nullptr));
    ASSERT_NE(fromForm, nullptr);
    EXPECT_STREQ(fromForm->metaObject()->className(), "KTracePad");
}
