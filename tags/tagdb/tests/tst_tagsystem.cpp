/*
 * Tests how TagSystem instances are found, set up and dropped, and that its lookups and
 * conversions give the right answers. The lookup tests run twice on the same project data, once
 * with the cache of the panel runtime and once reading the table, and state where the two may
 * differ. Instances are shared through static functions, so tests drop them and clear the message
 * recorder to keep from affecting one another. The last tests need no instance, as they cover
 * static helpers alone.
 */
#include "messageboxrecorder.h"
#include "tagdbproject.h"
#include "tagsystem.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Takes a copy, so a list can be compared without regard to its order and without changing the
// original.
QList<int> sorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

class TagSystemInstances : public ::testing::Test
{
protected:
    void SetUp() override { MessageBoxRecorder::clear(); }
    // An instance outlives the test that asked for it, so it is dropped here even when an
    // assertion ends the test early.
    void TearDown() override { TagSystem::drop(); }
};

TEST_F(TagSystemInstances, TheCurrentProjectKeyKeepsThePointerWidth)
{
    TagDbProject project(false);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    TagSystem *tags = TagSystem::instance();
    ASSERT_NE(tags, nullptr);
    // The key derived from the current project must equal TagDbProject::key(), or the two calls
    // would return different objects.
    EXPECT_EQ(tags, TagSystem::instance(TagDbProject::key()));
    EXPECT_EQ(tags->database().connectionName(), TagDbProject::key());
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_EQ(tags->getTagNameById(1), QString("t_bit"));
    // Outside the panel runtime there is no cache and no runtime instance.
    EXPECT_TRUE(tags->getTagIDList().isEmpty());
}

TEST_F(TagSystemInstances, WithoutAProjectThereIsNoInstance)
{
    // Setting an invalid QVariant removes a dynamic property. The application object outlives
    // single tests, so values from an earlier one could still be there.
    qApp->setProperty("currentProject", QVariant());
    qApp->setProperty("wxr_env", QVariant());
    EXPECT_EQ(TagSystem::instance(), nullptr);
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Critical, "Tag Error", "Current project point is null!"));
}

TEST_F(TagSystemInstances, AMissingConnectionIsReportedAtInit)
{
    TagSystem *tags = TagSystem::instance("no_such_connection");
    // A missing connection still gives an instance, so callers cannot detect it by a null pointer;
    // lookups then return their not-found values, an empty name and -1.
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Critical, "Database Error",
                                             "TagSystem::init() tag database not exist "));
    EXPECT_EQ(tags->getTagNameById(1), QString());
    EXPECT_EQ(tags->getIdByTagName("t_bit"), -1);
}

TEST_F(TagSystemInstances, ThePanelRuntimeInstanceServesEveryCallerUntilDropped)
{
    TagDbProject project(true);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    // QPointer turns null when its object is destroyed, which is how the test sees that drop()
    // really deleted the instance.
    QPointer<TagSystem> runtime = TagSystem::instance(TagDbProject::key());
    ASSERT_FALSE(runtime.isNull());
    qApp->setProperty("currentProject", QVariant()); // the runtime instance no longer needs it
    EXPECT_EQ(TagSystem::instance(), runtime.data());
    EXPECT_EQ(runtime->getTagIDList().size(), 17);

    TagSystem::drop();
    EXPECT_TRUE(runtime.isNull());
    // The destructor closed and removed the project connection.
    EXPECT_FALSE(QSqlDatabase::contains(TagDbProject::key()));
}

TEST_F(TagSystemInstances, InitCreatesTheCustomTagTable)
{
    TempAppDir app;
    {
        // The handle lives in its own scope so that it is gone before removeDatabase() below. The
        // connection itself stays registered and open under its name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "blank");
        db.setDatabaseName(app.filePath("blank.db"));
        ASSERT_TRUE(db.open());
    }
    TagSystem *tags = TagSystem::instance("blank");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    // Counted from 0 with id first: name 1, access 2, connector_id 3, data_type 4, address 5.
    EXPECT_EQ(tags->getCustomTagTableAddressColumn(), 5);
    EXPECT_EQ(TagSystem::customTagTableName(), QString("custom_tag_table"));

    QSqlQuery query(QSqlDatabase::database("blank"));
    ASSERT_TRUE(query.exec("SELECT sql FROM sqlite_master WHERE name = 'custom_tag_table'"));
    ASSERT_TRUE(query.next());
    // SQLite keeps the column list as it was written, so blanks count in this comparison, and a
    // change of spacing in the statement fails the test.
    EXPECT_EQ(query.value(0).toString(),
              QString("CREATE TABLE custom_tag_table ( id INTEGER PRIMARY KEY,name STRING,access NUMBER,"
                      "connector_id NUMBER,data_type NUMBER,address STRING,scan_time NUMBER,scale NUMBER,"
                      "addition NUMBER,default_value NUMBER,user_log NUMBER, user_log_comment STRING )"));
    query.finish();
    EXPECT_TRUE(tags->getTagNames().isEmpty());
    TagSystem::drop();
    QSqlDatabase::removeDatabase("blank");
}

TEST_F(TagSystemInstances, TheEditorMakesANewTagDatabaseQuietly)
{
    TempAppDir app;
    app.mkpath("database");
    TagSystem *tags = TagSystem::instance(QString());
    // The name serves twice: as the file name inside the database folder, which must exist, and as
    // the name of the connection checked at the end.
    ASSERT_TRUE(tags->createDatabaseConnection("tags"));
    EXPECT_TRUE(QFile::exists(app.filePath("database/tags")));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_TRUE(tags->isNewTag("anything"));

    QSqlQuery query(tags->database());
    // The insert works at once because the new file already has the table; the columns not named
    // stay null.
    EXPECT_TRUE(query.exec("INSERT INTO custom_tag_table (id, name, data_type) VALUES (3, 'made', 5)"));
    EXPECT_EQ(tags->getDataTypeByID(3), 5);
    query.finish();
    // An assigned-over query lets go of its hold on the connection, which drop() is about to close
    // and remove.
    query = QSqlQuery();

    // The folder does not exist, so the file cannot be created and the warning must appear.
    tags->initializeTagDatabase(app.filePath("missing/folder/tags"));
    EXPECT_TRUE(MessageBoxRecorder::wasShown(
        QMessageBox::Warning, "Error", "Unable to create Tag database file. Please check for free space in the disk."));
    TagSystem::drop();
    EXPECT_FALSE(QSqlDatabase::contains("tags"));
}

// The same lookups must answer alike with the tag cache (panel runtime)
// and without it (editor), except where the cache is specified to differ.
class TagLookups : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        MessageBoxRecorder::clear();
        tags = TagSystem::instance(TagDbProject::key());
        ASSERT_NE(tags, nullptr);
    }

    bool withCache() const { return GetParam(); }

    // A member, so the project is ready before SetUp asks for the instance by key. GetParam() may
    // be used here because the parameter is set before the fixture is built.
    TagDbProject project{GetParam()};
    TagSystem *tags = nullptr;
};

TEST_P(TagLookups, NamesAndIdsOfUserTags)
{
    // The first twelve tags have one data type each, with an id one above the type number: tag 9
    // is type 8, Ascii, and tag 10 is type 9, DOUBLE. Later tests rely on this.
    for (int type = 0; type < 12; ++type) {
        EXPECT_EQ(tags->getTagNameById(type + 1), TagDbProject::tagName(type));
        EXPECT_EQ(tags->getIdByTagName(TagDbProject::tagName(type)), type + 1);
        EXPECT_EQ(tags->getDataTypeByID(type + 1), type);
    }
    EXPECT_EQ(tags->getTagNameById(999), QString());
    EXPECT_EQ(tags->getTagNameById(-1), QString());
    EXPECT_EQ(tags->getIdByTagName("nope"), -1);
    EXPECT_EQ(tags->getIdByTagName(""), -1);
    // A user tag whose name looks like a system tag's is out of reach by name.
    EXPECT_EQ(tags->getTagNameById(40), QString("S>Fake"));
    EXPECT_EQ(tags->getIdByTagName("S>Fake"), -1);
    // Two rows of one name: the table gives no id, the cache keeps the later row.
    EXPECT_EQ(tags->getIdByTagName("twin"), withCache() ? 31 : -1);
}

TEST_P(TagLookups, ListsOfTagsLinksAndStations)
{
    const QStringList names = tags->getTagNames();
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names.first(), QString("t_bit"));
    EXPECT_EQ(names.last(), QString("st3_word"));
    EXPECT_EQ(tags->getInternalTagNames(), QStringList{"im_word"});
    // The 16 tags of link 2 and the one of link 0 make up the 17 names.
    EXPECT_EQ(tags->getTagNameList(2).size(), 16);
    EXPECT_TRUE(tags->getTagNameList(7).isEmpty());
    EXPECT_EQ(tags->getTagIDList(0), QList<int>{20});
    // Without a link argument the ids come from the cache alone, so the editor gets an empty list,
    // while the call with a link above answers in both modes.
    EXPECT_EQ(sorted(tags->getTagIDList()).size(), withCache() ? 17 : 0);
    // Stations come back once each although sixteen tags share the link.
    EXPECT_EQ(tags->stationList(2), (QList<int>{1, 3}));
    EXPECT_TRUE(tags->stationList(9).isEmpty());
    EXPECT_EQ(sorted(tags->getAllLinkID()), (QList<int>{1, 2, 3}));
    // Link 3 exists but is not enabled, so it is missing here.
    EXPECT_EQ(sorted(tags->getAllEnabledLinkID()), (QList<int>{1, 2}));
    EXPECT_EQ(tags->getLinkName(2), QString("Modbus TCP"));
    EXPECT_EQ(tags->getLinkName(9), QString());
}

TEST_P(TagLookups, AttributesOfUserTags)
{
    EXPECT_EQ(tags->getScaleByID(9), 4);
    EXPECT_EQ(tags->getScaleByID(20), 5);
    EXPECT_EQ(tags->getAccessModeByID(20), 0);
    EXPECT_EQ(tags->getAccessModeByID(1), 1);
    EXPECT_EQ(tags->getAdditionByID(20), 7);
    EXPECT_EQ(tags->getDefaultValueByID(20), 9);
    EXPECT_EQ(tags->getScanTimeByID(20), 0);
    EXPECT_EQ(tags->getIntValueByID(20, "connector_id"), 0);
    EXPECT_EQ(tags->getIntValueByID(1, "connector_id"), 2);
    EXPECT_EQ(tags->getAddressByID(41), QString("3-HR41"));
    EXPECT_EQ(tags->getDataSizeByID(10), 8);
    // The size is that of one character; how many bytes an Ascii tag holds is given by its scale,
    // 4 for this one.
    EXPECT_EQ(tags->getDataSizeByID(9), 1);
    EXPECT_TRUE(tags->isAsciiType(9));
    EXPECT_FALSE(tags->isAsciiType(8));

    // Unknown ids fail quietly with neutral values.
    EXPECT_EQ(tags->getDataTypeByID(999), 0);
    EXPECT_EQ(tags->getScaleByID(999), 0);
    EXPECT_EQ(tags->getAccessModeByID(999), 0);
    EXPECT_EQ(tags->getAdditionByID(999), 0);
    EXPECT_EQ(tags->getIntValueByID(999, "scale"), 0);
    EXPECT_EQ(tags->getAddressByID(999), QString());
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_P(TagLookups, ValidityAndNewNames)
{
    EXPECT_TRUE(tags->isValidTagID(1));
    EXPECT_FALSE(tags->isValidTagID(999));
    EXPECT_TRUE(tags->isValidTagID(20500));
    // No recipe tags are set here, so an id in the recipe range counts as valid by its number
    // alone.
    EXPECT_TRUE(tags->isValidTagID(59999));
    EXPECT_FALSE(tags->isNewTag("t_bit"));
    // Names differ by case, but the reserved prefixes are refused in either case.
    EXPECT_TRUE(tags->isNewTag("T_BIT"));
    EXPECT_FALSE(tags->isNewTag(""));
    EXPECT_FALSE(tags->isNewTag("S>whatever"));
    EXPECT_FALSE(tags->isNewTag("r>1_2"));
}

TEST_P(TagLookups, TheCacheIsASnapshotOfTheTableAtStartUp)
{
    QSqlQuery query(QSqlDatabase::database(TagDbProject::key()));
    // Changes the row behind the back of TagSystem, in the three columns that the cached lookups
    // below serve. With the cache they must go on giving t_bit, 0 and 1.
    ASSERT_TRUE(query.exec("UPDATE custom_tag_table SET name = 'renamed', data_type = 9, scale = 3 WHERE id = 1"));
    EXPECT_EQ(tags->getTagNameById(1), QString(withCache() ? "t_bit" : "renamed"));
    EXPECT_EQ(tags->getDataTypeByID(1), withCache() ? 0 : 9);
    EXPECT_EQ(tags->getScaleByID(1), withCache() ? 1 : 3);
    EXPECT_EQ(tags->getIdByTagName("renamed"), withCache() ? -1 : 1);
    // Lookups that are not on the screen road always read the table.
    EXPECT_EQ(tags->getIntValueByID(1, "data_type"), 9);
}

TEST_P(TagLookups, RecipeTagsBorrowTheirConnectedTag)
{
    // The two answers differ: 0 is a recipe id with nothing connected, -1 an id outside the recipe
    // range.
    EXPECT_EQ(tags->getRecipeConnectedID(30001), 0);
    EXPECT_EQ(tags->getRecipeConnectedID(5), -1);
    EXPECT_EQ(tags->getTagNameById(30001), QString());

    // The first map gives names, the second the id of the connected user tag: 30001 borrows from
    // tag 8, a FLOAT, and 30002 from tag 9, an Ascii tag of scale 4. Row tags have a pair of maps
    // of their own.
    tags->setRecipeTags({{30001, "R>1_1"}, {30002, "R>1_2"}}, {{30001, 8}, {30002, 9}});
    tags->setRecipeRowTags({{50001, "R>1_1I2"}}, {{50001, 5}});

    EXPECT_EQ(tags->getTagNameById(30001), QString("R>1_1"));
    EXPECT_EQ(tags->getTagNameById(50001), QString("R>1_1I2"));
    EXPECT_EQ(tags->getIdByTagName("R>1_2"), 30002);
    EXPECT_EQ(tags->getIdByTagName("R>1_1I2"), 50001);
    // r> counts as a recipe prefix too, yet the lookup itself compares case, so R>1_2 is not found
    // this way.
    EXPECT_EQ(tags->getIdByTagName("r>1_2"), -1);
    EXPECT_EQ(tags->getIdByTagName("R>9_9"), -1);
    EXPECT_EQ(tags->getRecipeConnectedID(30001), 8);
    EXPECT_EQ(tags->getRecipeConnectedID(50001), 5);
    EXPECT_EQ(tags->getRecipeConnectedID(50000), 0);
    EXPECT_EQ(tags->getRecipeConnectedID(50002), 0);

    // Type 7 is that of tag 8; type 4 below is that of tag 5.
    EXPECT_EQ(tags->getDataTypeByID(30001), 7);
    EXPECT_EQ(tags->getDataTypeByID(50001), 4);
    EXPECT_EQ(tags->getScaleByID(30002), 4);
    EXPECT_EQ(tags->getAccessModeByID(30001), 1);

    QVariant value;
    // Low byte first, these bytes are 0x3f800000, the float 1.0.
    tags->byteArray2Var(30001, QByteArray::fromHex("0000803f"), value);
    EXPECT_EQ(value, QVariant(1.0f));
    QByteArray bytes;
    tags->var2ByteArray(30002, QByteArray("XYZ"), bytes);
    // Three characters are filled up with a zero byte to the scale of 4 taken from tag 9.
    EXPECT_EQ(bytes, QByteArray("XYZ\0", 4));
    EXPECT_EQ(tags->varToByteArrayThreadSafe(50001, 65535).toHex(), QByteArray("ffff"));
    QVariant max;
    QVariant min;
    tags->getMaxMinValue(50001, max, min);
    EXPECT_EQ(max, QVariant(65535));

    // Later maps replace earlier ones as wholes.
    tags->setRecipeTags({}, {});
    EXPECT_EQ(tags->getTagNameById(30001), QString());
    EXPECT_EQ(tags->getTagNameById(50001), QString("R>1_1I2"));
}

TEST_P(TagLookups, ValuesConvertByTheTagsDataType)
{
    struct Case
    {
        int id;
        const char *bytes;
        QVariant value;
    };
    // Bytes are stored low byte first: fe ff is 0xfffe, which is -2 for the INT(16) tag 4 and
    // 65534 for the UINT(16) tag 5. The Ascii value fills its whole scale of 4, so that writing it
    // back gives the same bytes.
    const Case cases[] = {
        {1, "01", 1},
        {2, "ff", -1},
        {3, "ff", 255},
        {4, "feff", -2},
        {5, "feff", 65534},
        {6, "ffffffff", -1},
        {7, "ffffffff", 4294967295u},
        {8, "0000803f", 1.0f},
        {9, "41420000", QByteArray("AB\0\0", 4)},
        {10, "000000000000f03f", 1.0},
        {11, "feffffffffffffff", qlonglong(-2)},
        {12, "feffffffffffffff", qulonglong(0xfffffffffffffffeULL)},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.bytes);
        QVariant value;
        tags->byteArray2Var(c.id, bytes, value);
        EXPECT_EQ(value, c.value) << c.id;
        // Comparing QVariants can convert between types, so the type is checked by itself.
        EXPECT_EQ(value.userType(), c.value.userType()) << c.id;

        // Filled beforehand to show that the output is replaced, not appended to.
        QByteArray written("stale");
        tags->var2ByteArray(c.id, value, written);
        EXPECT_EQ(written.toHex(), bytes.toHex()) << c.id;
        EXPECT_EQ(tags->varToByteArrayThreadSafe(c.id, value).toHex(), bytes.toHex()) << c.id;
    }
    // Byte 02 reads as set just as 01 does.
    EXPECT_EQ(tags->byteArrayToVarThreadSafe(1, QByteArray::fromHex("02")), QVariant(true));
    // A DOUBLE needs 8 bytes; with 4 the result is an invalid QVariant. The variant with an output
    // parameter must also clear the 5 put there first.
    EXPECT_FALSE(tags->byteArrayToVarThreadSafe(10, QByteArray::fromHex("0000803f")).isValid());
    QVariant value = 5;
    tags->byteArray2Var(10, QByteArray::fromHex("0000803f"), value);
    EXPECT_FALSE(value.isValid());
    // An Ascii tag gives at most its scale in bytes, fewer when fewer came.
    tags->byteArray2Var(9, "ABCDEF", value);
    EXPECT_EQ(value, QVariant(QByteArray("ABCD")));
    tags->byteArray2Var(9, "AB", value);
    EXPECT_EQ(value, QVariant(QByteArray("AB")));
}

TEST_P(TagLookups, RangesAndNumberTextsFollowTheTag)
{
    // Texts no range could produce, so it shows when an id of -1 leaves both outputs alone.
    QVariant max = "untouched";
    QVariant min = "untouched";
    tags->getMaxMinValue(-1, max, min);
    EXPECT_EQ(max, QVariant("untouched"));
    tags->getMaxMinValue(3, max, min);
    EXPECT_EQ(max, QVariant(255));
    EXPECT_EQ(min, QVariant(0));
    EXPECT_TRUE(tags->isInTheRange(3, 255));
    EXPECT_FALSE(tags->isInTheRange(3, 256));
    // Tag 11 is INT(64), for which the range check answers false even for 0.
    EXPECT_FALSE(tags->isInTheRange(11, 0));

    bool ok = false;
    bool notNumber = true;
    // The data type comes from the tag: tag 2 is INT(8), so hex 80 is -128, while tag 3 is UINT(8)
    // and refuses -1.
    EXPECT_EQ(tags->toLongLongByBaseSystemString(2, "80", ok, 16, notNumber), -128);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(notNumber);
    EXPECT_EQ(tags->toLongLongByBaseSystemString(3, "-1", ok, 10, notNumber), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(tags->toBaseSystemStringFromLongLong(5, 255, 16), QString("ff"));
    EXPECT_EQ(tags->toBaseSystemStringFromLongLong(4, 65535, 10), QString("-1"));
    EXPECT_EQ(tags->toBaseSystemStringFromLongLong(12, 5, 8), QString("5"));
}

// The parameter says whether the cache is in use; the last argument names the two runs.
INSTANTIATE_TEST_SUITE_P(CacheAndTable, TagLookups, ::testing::Values(true, false), cacheOrTable);

TEST(TagSystemStatics, IdRangesAndNameKinds)
{
    // Both ends belong to the range, 20000 to 21000 for system ids and 30000 to 60000 for recipe
    // ids. Ids in the gap between them, such as 25000, count as normal.
    EXPECT_TRUE(TagSystem::isSystemID(20000));
    EXPECT_TRUE(TagSystem::isSystemID(21000));
    EXPECT_FALSE(TagSystem::isSystemID(19999));
    EXPECT_FALSE(TagSystem::isSystemID(21001));
    EXPECT_TRUE(TagSystem::isRecipeID(30000));
    EXPECT_TRUE(TagSystem::isRecipeID(60000));
    EXPECT_FALSE(TagSystem::isRecipeID(29999));
    EXPECT_FALSE(TagSystem::isRecipeID(60001));
    EXPECT_TRUE(TagSystem::isNotNormalTag(20500));
    EXPECT_TRUE(TagSystem::isNotNormalTag(45000));
    EXPECT_FALSE(TagSystem::isNotNormalTag(25000));
    EXPECT_TRUE(TagSystem::isSystemTag("s>x"));
    EXPECT_TRUE(TagSystem::isSystemTag("S>"));
    // The prefix counts at the start of the name only, and may stand alone as in the line above.
    EXPECT_FALSE(TagSystem::isSystemTag("xS>"));
    EXPECT_TRUE(TagSystem::isRecipeTag("r>1"));
    EXPECT_FALSE(TagSystem::isRecipeTag("S>1"));
}

TEST(TagSystemStatics, TypeNamesAndAccessModes)
{
    // The position in the list is the type number used throughout, so entries must not be
    // reordered. Numbers outside 0 to 11 give an empty text.
    EXPECT_EQ(TagSystem::dataTypeList(),
              QStringList({"Bit", "INT(8)", "UINT(8)", "INT(16)", "UINT(16)", "INT(32)", "UINT(32)", "FLOAT", "Ascii",
                           "DOUBLE", "INT(64)", "UINT(64)"}));
    EXPECT_EQ(TagSystem::datatypeString(0), QString("Bit"));
    EXPECT_EQ(TagSystem::datatypeString(10), QString("INT(64)"));
    EXPECT_EQ(TagSystem::datatypeString(12), QString());
    EXPECT_EQ(TagSystem::datatypeString(-1), QString());
    EXPECT_EQ(TagSystem::accessModeList(), QStringList({"Write Only", "Read/Write"}));
    EXPECT_EQ(TagSystem::getDataSizeByType(9), 8);
    // Two bytes are widened with zeros, giving 65535 rather than -1; four bytes reach the sign bit
    // and give -1.
    EXPECT_EQ(TagSystem::QByteArrayToInt(QByteArray::fromHex("ffff")), 65535);
    EXPECT_EQ(TagSystem::QByteArrayToInt(QByteArray::fromHex("ffffffff")), -1);
    EXPECT_EQ(TagSystem::QByteArrayToUInt(QByteArray::fromHex("ffffffff")), 4294967295u);
    // The text ends at the first zero byte. The length of 5 is passed because the constructor
    // would otherwise stop there itself.
    EXPECT_EQ(TagSystem::byteArrayToString(QByteArray("AB\0CD", 5)), QString("AB"));
    EXPECT_EQ(TagSystem::getValueTextWithShiftDecimalPoint(4321, 6, 2, false), QString("43.21"));
}

} // namespace
