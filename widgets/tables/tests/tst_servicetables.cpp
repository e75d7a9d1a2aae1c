// The tables over the services: their columns, default heads and preview
// models, the data-log table's group switching and links, the recipe
// table's id and the user table's press.
#include "containertesting.h"
#include "kalarmtables.h"
#include "kdatalogtable.h"
#include "kdatastream.h"
#include "kservicetables.h"
#include "ktablepreviewmodels.h"
#include "kwidgetfactory.h"
#include "messagecapture.h"
#include "recordingbuzzer.h"
#include "controlkinds.h"
#include "streamtesting.h"
#include "tabletesting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The data-logger factory as the table reaches it: by its slots' names.
class DataloggerTableModel : public CountingModel
{
    Q_OBJECT

public:
    using CountingModel::CountingModel;
};

// The table calls these slots by name through the meta-object, so their names and signatures are
// part of the contract, and a renamed slot would fail only at run time. Both slots write to one
// list, which makes the order between them visible.
class FakeDataloggerFactory : public QObject
{
    Q_OBJECT

public:
    QList<QString> calls;
    // Groups without a model answer null.
    QMap<int, DataloggerTableModel *> models;

public slots:
    DataloggerTableModel *getModel(int group)
    {
        // The call is logged before the lookup, so a request for a group without a model shows up
        // as well.
        calls.append(QStringLiteral("getModel(%1)").arg(group));
        return models.value(group);
    }
    void cleared(int group) { calls.append(QStringLiteral("cleared(%1)").arg(group)); }
};

namespace {

// One expected row per table class. The preview points to a shared instance that the case does not
// own.
struct FamilyCase
{
    const char *className;
    int columns;
    QStringList heads;
    KTableModelInterface *preview;
    int previewRows;
};

} // namespace

TEST(ServiceTables, EachKindHasItsColumnsHeadsAndPreview)
{
    // The factory creates widgets by class name, so the kinds have to be registered before the
    // first createWidget.
    ControlKinds::registerAll();
    const QList<FamilyCase> cases = {
        {"KAlarmTable", 9,
         {"Alarm Name", "Description", "Ack.", "Ack. Time", "Trigger Count", "Enable", "Auto Close", "State",
          "Condition"},
         AlarmSampleModel::instance(), 4},
        {"KAlarmHistoryTable", 4, {"Alarm Name", "Time", "State", "Trigger Count"},
         AlarmHistorySampleModel::instance(), 4},
        {"KCurrentAlarmTable", 5, {"Alarm Name", "Description", "Ack.", "Ack. Time", "Trigger Time"},
         CurrentAlarmSampleModel::instance(), 3},
        {"KDatalogTable", 4, {"Time"}, DatalogSampleModel::instance(), 4},
        {"KRecipeTable", 2, {"ID", "Name"}, RecipeSampleModel::instance(), 4},
        {"KDeviceInformationTable", 9,
         {"Link ID", "Display Name", "Driver", "HMI Port", "IP", "Baud Rate", "Parity", "Data Bits", "Stop Bits"},
         DeviceInformationSampleModel::instance(), 3},
        {"KUserSecurityTable", 4, {"User ID", "Password", "User Group", "Edit"}, UserSecuritySampleModel::instance(),
         3},
    };
    for (const FamilyCase &c : cases) {
        std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget(c.className));
        auto *table = qobject_cast<KTable *>(widget.get());
        // The lines below dereference the table, so a failed cast must end the test here.
        ASSERT_TRUE(table) << c.className;
        // The cast accepts any KTable; the name check pins down the exact class.
        EXPECT_STREQ(table->metaObject()->className(), c.className);
        EXPECT_EQ(table->totalColumnCount(), c.columns) << c.className;
        EXPECT_EQ(table->visibleColCount(), c.columns) << c.className;
        // The data-log table has four columns but a single default head, because its other heads
        // come from item heads and none are set.
        EXPECT_EQ(table->defaultHeadNames(), c.heads) << c.className;
        table->setSimulate(true);
        EXPECT_EQ(table->source(), c.preview) << c.className;
        EXPECT_EQ(c.preview->rowCount(), c.previewRows) << c.className;
        // A second call with the same true takes the preview away again, leaving the table without
        // a source.
        table->setSimulate(true);
        EXPECT_EQ(table->source(), nullptr) << c.className;
    }
}

TEST(ServiceTables, PreviewModelsKeepToTheirSampleRules)
{
    RecipeSampleModel &recipes = *RecipeSampleModel::instance();
    EXPECT_EQ(recipes.dataAt(2, 1), "Recipe three");
    // A row without a detail gives an empty string.
    EXPECT_EQ(recipes.detailAt(2), QString());
    // The background rule goes by row number alone: row 6 lies beyond the four sample rows and
    // still answers true.
    EXPECT_TRUE(recipes.isCustomRowBackground(6));
    EXPECT_FALSE(recipes.isCustomRowBackground(1));

    CurrentAlarmSampleModel &current = *CurrentAlarmSampleModel::instance();
    // Rows 0 and 2 share one detail text.
    EXPECT_EQ(current.detailAt(0), current.detailAt(2));
    EXPECT_EQ(current.dataAt(0, 2), "Non Ack.");
    EXPECT_EQ(current.dataAt(1, 2), "Ack.");
    EXPECT_FALSE(current.isCustomRowBackground(6));

    DatalogSampleModel &log = *DatalogSampleModel::instance();
    EXPECT_EQ(log.headStrings(), QList<QString>({"Time", "E1", "E2"}));
    // All rows carry the same time, so checking the format of row 0 below covers them all.
    for (int row = 1; row < log.rowCount(); ++row)
        EXPECT_EQ(log.dataAt(row, 0), log.dataAt(0, 0));
    EXPECT_TRUE(QDateTime::fromString(log.dataAt(0, 0), "yyyy/MM/dd hh:mm:ss.zzz").isValid());

    DeviceInformationSampleModel &devices = *DeviceInformationSampleModel::instance();
    // The preview's first head is Link Name, while the table's own default is Link ID; the two
    // lists are separate.
    EXPECT_EQ(devices.headStrings().first(), "Link Name");
    EXPECT_EQ(devices.dataAt(2, 6), "EVEN");
    EXPECT_EQ(UserSecuritySampleModel::instance()->dataAt(0, 2), "Admin");
    EXPECT_EQ(AlarmSampleModel::instance()->dataAt(3, 4), "5");
    // Row 4 is one past the last of the four rows and reads as an empty string.
    EXPECT_EQ(AlarmSampleModel::instance()->dataAt(4, 0), QString());
}

TEST(DatalogTable, AGroupSwitchEmptiesTheOldModelAndBindsTheNew)
{
    // The factory and the models are declared before the table, so they outlive the pointers it
    // holds to them.
    FakeDataloggerFactory factory;
    DataloggerTableModel two(3);
    DataloggerTableModel five(9);
    factory.models = {{2, &two}, {5, &five}};
    KDatalogTable table;
    table.setContextRowCount(4);
    table.setDataloggerTableModelFactory(&factory);
    table.changeGroupID(2);
    // Leaving page 0 here makes the return to the first page on the group switch visible.
    table.setCurrentPage(1);

    table.changeGroupID(5);
    // Each switch clears the group being left before asking for the new model. The first one
    // clears -1, the id of a table that has no group yet.
    EXPECT_EQ(factory.calls, QList<QString>({"cleared(-1)", "getModel(2)", "cleared(2)", "getModel(5)"}));
    EXPECT_EQ(table.source(), &five);
    EXPECT_EQ(table.groupID(), 5);
    EXPECT_EQ(table.currentPage(), 0);
    // 9 rows at 4 a page fill two pages and leave one row for a third.
    EXPECT_EQ(table.totalPages(), 3);

    factory.calls.clear();
    // The current group and -1 are both turned away before the factory is called, so nothing is
    // cleared.
    table.changeGroupID(5);
    table.changeGroupID(-1);
    EXPECT_TRUE(factory.calls.isEmpty());
    // A group without a model leaves the table where it was.
    table.changeGroupID(7);
    // The old group is cleared before the lookup can fail, so cleared(5) appears although the
    // table goes on showing group 5.
    EXPECT_EQ(factory.calls, QList<QString>({"cleared(5)", "getModel(7)"}));
    EXPECT_EQ(table.source(), &five);
    EXPECT_EQ(table.groupID(), 5);
}

TEST(DatalogTable, WithoutAFactoryNothingChanges)
{
    KDatalogTable table;
    table.changeGroupID(3);
    // The id stays at -1 as well: a group is taken over only together with its model.
    EXPECT_EQ(table.groupID(), -1);
    EXPECT_EQ(table.source(), nullptr);
}

TEST(DatalogTable, TagsAreThePageTagThenTheGroupTag)
{
    KDatalogTable table;
    table.setGroupTagID(40);
    EXPECT_EQ(table.MultiConnectInterfaceTags(), QList<int>({40}));
    // The page tag joins the list once paging by tag is on and a tag is set, and it goes in front
    // of the group tag.
    table.setUsePageControlTag(true);
    table.setPageTagID(12);
    EXPECT_EQ(table.MultiConnectInterfaceTags(), QList<int>({12, 40}));
}

TEST(DatalogTable, StreamsCarryTheItemHeadsGroupAndGroupTag)
{
    KDatalogTable written;
    written.setItemHeads({"Flow", "Level"});
    written.setGroupID(2);
    written.setGroupTagID(41);
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &s) { written.widgetStreamExport(s); });
    KDataStream in(bytes);
    KDatalogTable read;
    read.widgetStreamImport(in);
    EXPECT_EQ(read.itemHeads(), QStringList({"Flow", "Level"}));
    EXPECT_EQ(read.groupID(), 2);
    EXPECT_EQ(read.groupTagID(), 41);
    // The item heads follow the fixed Time column, so two items make three heads.
    EXPECT_EQ(read.defaultHeadNames(), QStringList({"Time", "Flow", "Level"}));

    const QByteArray body = ContainerTesting::compileWith([&](KDataStream &s) { written.compileDataExport(s); });
    KDataStream compiled(ContainerTesting::withHead(body));
    KDatalogTable restored;
    restored.initWidget(compiled);
    EXPECT_TRUE(compiled.atEnd());
    EXPECT_EQ(restored.groupID(), 2);
    EXPECT_EQ(restored.groupTagID(), 41);
    // The item heads are not compiled: the model gives the heads at run time.
    EXPECT_TRUE(restored.itemHeads().isEmpty());
}

TEST(RecipeTable, TheRecipeIdTravelsInBothStreams)
{
    // A plain table's stream is the yardstick: a recipe table must write the same bytes and then
    // its id.
    KTable base;
    const QByteArray baseBytes = StreamTesting::writtenBy([&](KDataStream &s) { base.widgetStreamExport(s); });
    KRecipeTable written;
    // The input is put together by hand as a base record plus the integer 7, which fixes the id's
    // place at the end without relying on the recipe table's own export.
    KDataStream settings(StreamTesting::writtenBy([&](KDataStream &s) {
        base.widgetStreamExport(s);
        s << 7;
    }));
    written.widgetStreamImport(settings);
    EXPECT_EQ(written.recipeID(), 7);
    const QByteArray again = StreamTesting::writtenBy([&](KDataStream &s) { written.widgetStreamExport(s); });
    // The id takes up the last four bytes as a 32-bit integer, and the size check below rules out
    // any further field.
    EXPECT_EQ(again.right(4), StreamTesting::qtForm(qint32(7)));
    EXPECT_EQ(again.size(), baseBytes.size() + 4);

    const QByteArray body = ContainerTesting::compileWith([&](KDataStream &s) { written.compileDataExport(s); });
    KDataStream compiled(ContainerTesting::withHead(body));
    KRecipeTable restored;
    restored.initWidget(compiled);
    EXPECT_TRUE(compiled.atEnd());
    EXPECT_EQ(restored.recipeID(), 7);
}

TEST(UserTable, APressReportsTheDataIndexWithoutABeep)
{
    RecordingBuzzer buzzer;
    CountingModel users(20, 4);
    KUserSecurityTable table;
    // Head and data rows are 20 pixels high, which the y positions of the presses are built on.
    table.setCellRowHeight(20);
    table.setContextRowCount(5);
    table.resize(400, 100);
    table.setSource(&users);
    table.setCurrentPage(1);
    // The x lies 10 pixels past the modify column, inside the first data column.
    const int x = table.modifyColumnWidth() + 10;

    MessageCapture capture;
    // The head row, then the third data row of the second page.
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(x, 14));
    // y is 4 + 60 + 5 = 69, past the head and two data rows. Page 1 starts at row 5, so the third
    // row on show is data row 5 + 2 = 7.
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(x, 4 + 3 * 20 + 5));
    // The modify column.
    QTest::mousePress(&table, Qt::LeftButton, {}, QPoint(2, 4 + 3 * 20 + 5));
    // Three presses leave one line: neither the head row nor the modify column reports anything.
    EXPECT_EQ(capture.linesContaining("pressed row:"), QStringList({"mousePressEvent pressed row: 7"}));
    EXPECT_TRUE(buzzer.sounds.isEmpty());
}

#include "tst_servicetables.moc"
