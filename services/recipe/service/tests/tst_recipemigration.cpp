// The conversions of older recipe databases, on files laid out in the test
// with the sqlite3 program and read back with it, and the rewriting of the
// recipe groups named in stored screens.
#include "hmiapplicationinterface.h"
#include "i18nstring.h"
#include "kaction.h"
#include "kdatastream.h"
#include "recipetext.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"
#include "recipeversioncontroller.h"
#include "screendata.h"

#include <QDataStream>
#include <QDomDocument>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

// The full multi-language form of the older layouts, as an SQL literal.
QString oldText(const QStringList &texts, int id)
{
    // The position of a text in the list is its language number.
    I18nString text;
    for (int language = 0; language < texts.size(); ++language)
        text.setString(language, texts.at(language));
    text.setId(id);
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << text;
    // The bytes are binary, so they go into the script as a hexadecimal blob literal. It brings
    // its own quotes, which is why the markers in the layouts below stand unquoted.
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// The texts of a stored light text, as many as it holds.
QStringList lightTexts(const QString &hex)
{
    // Only the list at the front of the value is read and whatever follows it is ignored. The
    // number of texts shows how many languages a conversion kept.
    KDataStream in(QByteArray::fromHex(hex.toLatin1()));
    QList<QString> texts;
    in >> texts;
    return texts;
}

// The editor's tag database (RecipeServiceProject) and an old recipe
// database beside it, open under a connection of its own.
class RecipeMigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a project
        // that could not be made.
        ASSERT_TRUE(m_project.isValid()) << qPrintable(m_project.error());
        m_file = m_project.app().filePath(QStringLiteral("old-recipes.db"));
    }
    void TearDown() override
    {
        // The member must let go of the connection first, because Qt warns and leaves queries
        // unusable when a connection is removed while a QSqlDatabase still refers to it. The tests
        // that loop over damages also call this by hand, to free the connection name for the next
        // round.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("old-recipes"));
    }

    // Lays the database out with the sqlite3 program, then opens it.
    QSqlDatabase &old(const QString &script)
    {
        const QString printed = sqlite3(m_file, script);
        // The scripts hold no select, so they print nothing when they succeed and any output fails
        // the test.
        EXPECT_TRUE(printed.isEmpty()) << qPrintable(printed);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old-recipes"));
        m_db.setDatabaseName(m_file);
        EXPECT_TRUE(m_db.open());
        return m_db;
    }
    // This reads the file apart from m_db and so sees only what the conversion has committed.
    // Columns are parted by a bar and rows by a line break, and NULL prints as nothing.
    QString query(const QString &sql) const { return sqlite3(m_file, sql); }
    // The dump is the whole schema and content as text. Two equal dumps mean that a refused
    // conversion left no trace.
    QString dump() const { return sqlite3(m_file, QStringLiteral(".dump")); }

    RecipeServiceProject m_project{false};
    QString m_file;
    QSqlDatabase m_db;
};

// Three groups: two with recipes, fields and values (one named with a
// blank and a quote), one with nothing but its row.
QString layout45()
{
    // Tables are found by group name: "Paint" has all three, the second group has only its fields,
    // and "Empty" has none. The quotes in the second name are doubled wherever it is part of a
    // quoted identifier. The field tags run on from 0 to 4 across the groups, which matters for
    // the new numbers.
    return QStringLiteral(
               "CREATE TABLE recipe (recipeID NUMERIC, recipeIDName TEXT, recipeI18String BLOB);"
               "INSERT INTO recipe VALUES (4, 'Paint', %1), (9, 'Big \"Mix\"', %2), (12, 'Empty', NULL);"
               "CREATE TABLE Paint_Group (groupID NUMERIC, groupI18NString BLOB);"
               "INSERT INTO Paint_Group VALUES (1, %3), (2, NULL);"
               "CREATE TABLE Paint_Schema (rcpTagID NUMERIC, fieldID NUMERIC, fieldIDName TEXT, fieldI18NString BLOB,"
               " tagID NUMERIC, defaultValue TEXT);"
               "INSERT INTO Paint_Schema VALUES (0, 1, 'Red', NULL, 1, '5'), (1, 2, 'Blue', NULL, 2, '0'),"
               " (2, 3, 'Name', NULL, 5, 'x');"
               "CREATE TABLE Paint_Value (Red INTEGER DEFAULT 5, Blue NUMERIC, Name VARCHAR(8) DEFAULT 'x');"
               "INSERT INTO Paint_Value VALUES (10, 20, 'light'), (11, 21, 'dark');"
               "CREATE TABLE \"Big \"\"Mix\"\"_Schema\" (rcpTagID NUMERIC, fieldID NUMERIC, fieldIDName TEXT,"
               " fieldI18NString BLOB, tagID NUMERIC, defaultValue TEXT);"
               "INSERT INTO \"Big \"\"Mix\"\"_Schema\" VALUES (3, 1, 'A', NULL, 1, '0'), (4, 2, 'B', NULL, 1, '0');")
        .arg(oldText({"Paint"}, 1), oldText({"Mix"}, 2), oldText({"Light"}, 3));
}

TEST_F(RecipeMigrationTest, Layout45BecomesVersion1)
{
    QSqlDatabase &db = old(layout45());
    EXPECT_TRUE(RecipeVersionController::checkHasOldRecipeDataTable45_46(db));
    QString error;
    ASSERT_TRUE(RecipeVersionController::transferOLDSchemaToNewSchema45_46(db, error)) << qPrintable(error);

    // Tag numbers are given out from 30000. The five fields take 30000 to 30004, and the groups
    // follow in the order of their rows, so "Paint" gets 30005 and "Empty" 30007.
    EXPECT_EQ(query("select rcpGrpID, rcpGrpIDName, rcpTagID, rcpIndexTagID, useBlockCommands from recipeGroup;"),
              "4|Paint|30005|-1|0\n9|Big \"Mix\"|30006|-1|0\n12|Empty|30007|-1|0");
    EXPECT_EQ(query("select rcpTagID, fieldID, fieldIDName, tagID, defaultValue from Paint_Field;"),
              "30000|1|Red|1|5\n30001|2|Blue|2|0\n30002|3|Name|5|x");
    // The second group's fields had tags 3 and 4 and go on after those of "Paint", so the
    // numbering does not start again for each group.
    EXPECT_EQ(query("select rcpTagID from \"Big \"\"Mix\"\"_Field\";"), "30003\n30004");
    // Recipe 2 had no text. It stays NULL, so the comparison is NULL as well and nothing is
    // printed after the bar.
    EXPECT_EQ(query("select rcpID, length(rcpI18NString) > 0 from Paint_RecipeItem;"), "1|1\n2|");
    // A group that had nothing but its row still gets its recipe and field tables, both empty.
    EXPECT_EQ(query("select count(*) from Empty_RecipeItem; select count(*) from Empty_Field;"), "0\n0");
    // Value rows keep their order and their rowid as recipe id, columns their types and defaults.
    EXPECT_EQ(query("select * from Paint_Value;"), "1|10|20|light\n2|11|21|dark");
    EXPECT_EQ(query("select sql from sqlite_master where name='Paint_Value';"),
              "CREATE TABLE \"Paint_Value\" (rcpID NUMERIC PRIMARY KEY,\"Red\" INTEGER DEFAULT 5,\"Blue\" NUMERIC,"
              "\"Name\" VARCHAR(8) DEFAULT 'x')");
    // The old tables must be gone, and so must the temporary table used while the values are
    // rebuilt.
    EXPECT_EQ(query("select name from sqlite_master where name in ('recipe','Paint_Group','Paint_Schema','tmp_Paint_Value');"), "");
    EXPECT_EQ(query("select version, data is null from rcp_ver;"), "1|1");

    // The file is now at version 1, which the first check no longer takes for old but the second
    // still does. The two conversions therefore run one after the other.
    EXPECT_FALSE(RecipeVersionController::checkHasOldRecipeDataTable45_46(db));
    EXPECT_TRUE(RecipeVersionController::checkHasOldRecipeDataTable66_67(db));
}

// A group in each layout, and a version table with the case's row.
constexpr char GroupsAndMark[] = "CREATE TABLE recipe (recipeID NUMERIC, recipeIDName TEXT, recipeI18String BLOB);"
                                 "INSERT INTO recipe VALUES (1, 'A', NULL);"
                                 "CREATE TABLE recipeGroup (rcpGrpID NUMERIC, rcpGrpIDName TEXT);"
                                 "INSERT INTO recipeGroup VALUES (1, 'A');"
                                 "CREATE TABLE rcp_ver (version NUMERIC, data BLOB);";

// One file layout and the answer expected from each of the two checks.
struct ChecksCase
{
    // This becomes part of the test's name, and googletest allows only letters, digits and
    // underscores there.
    const char *name;
    const char *script;  // after GroupsAndMark when `mark`
    bool mark;
    bool old45;
    bool old66;
};

class RecipeMigrationChecks : public RecipeMigrationTest, public ::testing::WithParamInterface<ChecksCase>
{
};

TEST_P(RecipeMigrationChecks, TellAnOldLayout)
{
    const ChecksCase &check = GetParam();
    // The shared tables must come first, because a case's own script may insert into rcp_ver.
    QSqlDatabase &db = old(QString::fromLatin1(check.mark ? GroupsAndMark : "") + QString::fromLatin1(check.script));
    EXPECT_EQ(RecipeVersionController::checkHasOldRecipeDataTable45_46(db), check.old45);
    EXPECT_EQ(RecipeVersionController::checkHasOldRecipeDataTable66_67(db), check.old66);
}

// A version table without a row counts like version 0, and both conversions are due. Version 1
// leaves only the second one due, and version 2 neither. Group tables that exist but hold no row
// do not make a file old.
INSTANTIATE_TEST_SUITE_P(
    Marks, RecipeMigrationChecks,
    ::testing::Values(ChecksCase{"Nothing", "CREATE TABLE other (a);", false, false, false},
                      ChecksCase{"EmptyTables", "CREATE TABLE recipe (recipeID, recipeIDName);"
                                                "CREATE TABLE recipeGroup (rcpGrpID);", false, false, false},
                      ChecksCase{"NoMark", "", true, true, true},
                      ChecksCase{"Version0", "INSERT INTO rcp_ver VALUES (0, NULL);", true, true, true},
                      ChecksCase{"Version1", "INSERT INTO rcp_ver VALUES (1, NULL);", true, false, true},
                      ChecksCase{"Version2", "INSERT INTO rcp_ver VALUES (2, NULL);", true, false, false}),
    [](const ::testing::TestParamInfo<ChecksCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeMigrationTest, NothingOrAnEmptyTableToConvert)
{
    QSqlDatabase &db = old("CREATE TABLE recipe (recipeID NUMERIC, recipeIDName TEXT, recipeI18String BLOB);");
    QString error;
    // Having no group to convert is a success: the empty table is dropped and no version table is
    // made.
    EXPECT_TRUE(RecipeVersionController::transferOLDSchemaToNewSchema45_46(db, error));
    EXPECT_EQ(query("select name from sqlite_master;"), "");  // dropped, and no mark
    EXPECT_TRUE(RecipeVersionController::transferOLDSchemaToNewSchema45_46(db, error));  // no recipe table
    QList<ScreenData *> screens;
    EXPECT_TRUE(RecipeVersionController::transferOLDSchemaToNewSchema66_67(db, error, screens));  // no recipeGroup
    // None of the three calls may have created a table, though each returned true.
    EXPECT_EQ(query("select name from sqlite_master;"), "");
}

// Column types and defaults come from the old file: anything but a plain
// type or literal is refused, and the file stays as it was.
TEST_F(RecipeMigrationTest, ADamagedLayout45IsRefusedWithoutChange)
{
    // The first type text would close the column list early, the second default is an expression
    // and the third a keyword. None of them is a plain type or literal, so none may be copied into
    // the new CREATE TABLE.
    for (const char *column : {"Red \"x) ; DROP TABLE recipe; --\"", "Red INTEGER DEFAULT (abs(-1))",
                               "Red DEFAULT CURRENT_TIME"}) {
        SCOPED_TRACE(column);
        // Each round needs a new file, as the script's CREATE TABLE would fail on tables left from
        // the round before. In the first round there is no file yet and removing it does nothing.
        QFile::remove(m_file);
        TearDown();
        // The replaced text occurs once, in the definition of Paint_Value, so the rest of the
        // layout is still valid and the refusal is due to that column alone.
        QSqlDatabase &db = old(layout45().replace("Red INTEGER DEFAULT 5", QString::fromLatin1(column)));
        const QString before = dump();
        QString error;
        EXPECT_FALSE(RecipeVersionController::transferOLDSchemaToNewSchema45_46(db, error));
        // The message must name the table, so that a user can tell which group is at fault.
        EXPECT_TRUE(error.contains("Paint_Value")) << qPrintable(error);
        EXPECT_EQ(dump(), before);
    }
}

QString layout66()
{
    using namespace RecipeTags;
    // The first arg() call fills %1 to %6 in one pass. The two after it each fill the lowest
    // marker left, so D100 goes to %7 as the tag of "Speed" and Text to %8 as the tag of "Label";
    // their order must not change. "Glue" has a row but no tables of its own.
    return QStringLiteral(
               "CREATE TABLE recipeGroup (rcpGrpID NUMERIC PRIMARY KEY,rcpGrpIDName TEXT,rcpTagID NUMERIC,"
               "rcpGrpI18String TEXT,recipeBlockCommands BLOB,hasBlockCommands NUMERIC,rcpIndexTagID NUMERIC default -1,"
               "useBlockCommands NUMERIC default 0,other BLOB);"
               "INSERT INTO recipeGroup (rcpGrpID,rcpGrpIDName,rcpTagID,rcpGrpI18String) VALUES"
               " (7, 'Paint', 30010, %1), (8, 'Glue', 30011, %2);"
               "CREATE TABLE Paint_Field (rcpTagID NUMERIC, fieldID NUMERIC ,fieldIDName TEXT,fieldI18NString BLOB,"
               "tagID NUMERIC default -1,defaultValue TEXT,other BLOB);"
               "INSERT INTO Paint_Field VALUES (30000, 1, 'Speed', %3, %7, '5', NULL), (30001, 2, 'Label', %4, %8, 'ab', NULL);"
               "CREATE TABLE Paint_RecipeItem (rcpID NUMERIC PRIMARY KEY,rcpI18NString BLOB);"
               "INSERT INTO Paint_RecipeItem VALUES (1, %5), (2, %6);"
               "CREATE TABLE Paint_Value (rcpID NUMERIC PRIMARY KEY, Speed INTEGER, Label TEXT);"
               "INSERT INTO Paint_Value VALUES (1, 12, 'xy'), (2, 300, '');")
        .arg(oldText({"Paint", "Farbe"}, 11), oldText({"Glue", "Leim", ""}, 12),
             oldText({"RecipeField_Speed", "RecipeField_RecipeField_2", "lost"}, 13),
             oldText({"My RecipeField_x", "b"}, 14), oldText({"Recipe_1", "Recipe_Recipe_1"}, 15),
             oldText({"Second", "Zweites"}, 16))
        .arg(D100)
        .arg(Text);
}

TEST_F(RecipeMigrationTest, Version1BecomesTheCurrentLayout)
{
    QSqlDatabase &db = old(layout66());
    QString error;
    QList<ScreenData *> screens;
    ASSERT_TRUE(RecipeVersionController::transferOLDSchemaToNewSchema66_67(db, error, screens)) << qPrintable(error);

    // The rcpGrpIDName column is gone, since groups are known by id from here on.
    EXPECT_EQ(query("select group_concat(name) from pragma_table_info('recipeGroup');"),
              "rcpGrpID,rcpTagID,rcpGrpI18String,recipeBlockCommands,hasBlockCommands,rcpIndexTagID,useBlockCommands,other");
    EXPECT_EQ(lightTexts(query("select hex(rcpGrpI18String) from recipeGroup where rcpGrpID=7;")),
              (QStringList{"Paint", "Farbe"}));
    // Two languages: the last group's name has two texts.
    EXPECT_EQ(lightTexts(query("select hex(fieldI18NString) from Field_7 where fieldID=1;")),
              (QStringList{"RF_Speed", "RF_RF_2"}));
    // Here the prefix stands inside the text and not at its start, so the text is kept as it was.
    EXPECT_EQ(lightTexts(query("select hex(fieldI18NString) from Field_7 where fieldID=2;")),
              (QStringList{"My RecipeField_x", "b"}));
    // The id of the text, 13 in the old layout, must survive the change of format.
    EXPECT_EQ(RecipeText::read(QByteArray::fromHex(query("select hex(fieldI18NString) from Field_7 where fieldID=1;").toLatin1())).getId(), 13);
    EXPECT_EQ(lightTexts(query("select hex(rcpI18NString) from RecipeItem_7 where rcpID=1;")),
              (QStringList{"R_1", "R_R_1"}));
    // Defaults turn from text into the bytes of the field's type. "5" becomes a 16-bit number with
    // the low byte first, 0500, and "ab" becomes 6162 filled up with zeros to eight bytes.
    EXPECT_EQ(query("select hex(defaultValue) from Field_7;"), "0500\n6162000000000000");
    // The value columns are now named by field id instead of field name. 12 is 0C00 and 300, which
    // is 0x012C, is 2C01; the empty text is eight zero bytes.
    EXPECT_EQ(query("select rcpID, hex(\"1\"), hex(\"2\") from Value_7;"),
              "1|0C00|7879000000000000\n2|2C01|0000000000000000");
    EXPECT_EQ(query("select name from sqlite_master where name like 'Paint%' or name like 'tmp%';"), "");
    EXPECT_EQ(query("select version from rcp_ver;"), "2");
    // The old group names are kept with their ids, because stored screens still name groups and
    // are rewritten from this map.
    EXPECT_EQ(RecipeVersionController::getRecipeOldDataVersion2(db), (QMap<QString, int>{{"Paint", 7}, {"Glue", 8}}));
    EXPECT_FALSE(RecipeVersionController::checkHasOldRecipeDataTable66_67(db));
}

TEST_F(RecipeMigrationTest, ADamagedVersion1LayoutIsRefusedWithoutChange)
{
    // Each script is run after the complete layout, so the damage is the only difference from a
    // file that converts. Glue_Field is a copy with the fields "Speed" and "Label", which match
    // neither P nor Q.
    const QStringList damages{
        // a value without a field
        "ALTER TABLE Paint_Value ADD COLUMN Extra INTEGER;",
        // two columns no field names: both would be column 0
        "CREATE TABLE Glue_Field AS SELECT * FROM Paint_Field; CREATE TABLE Glue_Value (rcpID, P, Q);",
        // a field table without its field names
        "ALTER TABLE Paint_Field RENAME COLUMN fieldIDName TO name;",
    };
    for (const QString &damage : damages) {
        SCOPED_TRACE(qPrintable(damage));
        QFile::remove(m_file);
        TearDown();
        QSqlDatabase &db = old(layout66() + damage);
        const QString before = dump();
        QString error;
        QList<ScreenData *> screens;
        EXPECT_FALSE(RecipeVersionController::transferOLDSchemaToNewSchema66_67(db, error, screens));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dump(), before);
    }
}

// --- recipe actions and selectors of stored screens -------------------------

KAction recipeAction(const QString &action, const QMap<QString, QVariant> &parameters)
{
    KAction made;
    // The service item is given a local copy, so the caller's map cannot be changed by it.
    QMap<QString, QVariant> copy = parameters;
    made.addServiceItem(QStringLiteral("RecipeService"), action, QStringLiteral("1"), copy, QStringLiteral("000"));
    return made;
}

QVariant groupOf(const KAction &action)
{
    // An action made by recipeAction() has exactly one item, so first() is valid. A missing
    // parameter gives an invalid QVariant, which differs from the 0 of an unknown group.
    return action.getSetting().first().value(QStringLiteral("Recipe Group"));
}

TEST(RecipeActionMigration, ActionsNameTheirGroupById)
{
    QMap<QString, int> names{{"Paint", 7}};
    KAction read = recipeAction("ReadRecipeFromPLC", {{"Recipe Group", "Paint"}});
    // The parameter changes from the name to the number 7, so the variant's type changes as well.
    EXPECT_TRUE(RecipeVersionController::modifyRecipeAction(read, names));
    EXPECT_EQ(groupOf(read), QVariant(7));

    KAction unknown = recipeAction("RcpWriter", {{"Recipe Group", "Glue"}});
    // A name that is not in the map becomes group 0, and the call still returns true.
    EXPECT_TRUE(RecipeVersionController::modifyRecipeAction(unknown, names));
    EXPECT_EQ(groupOf(unknown), QVariant(0));

    // "RcpManage" alone is left to the screens' rewrite.
    KAction manage = recipeAction("RcpManage", {{"Recipe Group", "Paint"}});
    EXPECT_FALSE(RecipeVersionController::modifyRecipeAction(manage, names));
    EXPECT_EQ(groupOf(manage), QVariant("Paint"));

    KAction noGroup = recipeAction("ExportRcpData", {{"Other", 1}});
    // True means that the action is of a kind handled here and not that it was changed: without a
    // group parameter none is added.
    EXPECT_TRUE(RecipeVersionController::modifyRecipeAction(noGroup, names));
    EXPECT_EQ(noGroup.getSetting().first(), (QMap<QString, QVariant>{{"Other", 1}}));
}

QString form(const QString &selectorGroup, const QString &buttonAction)
{
    // Both markers are filled in one pass, so a percent sign in the action's text cannot be taken
    // for a marker. The selector is the second widget in document order, after the screen itself,
    // and the test below finds it by that position.
    return QStringLiteral(
               "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"screen\">"
               "<widget class=\"KRecipeSelector\" name=\"selector\"><property name=\"recipeName\"><string>%1</string>"
               "</property></widget>"
               "<widget class=\"KCommandButton\" name=\"button\"><property name=\"ClickAction\"><kaction>%2</kaction>"
               "</property></widget></widget></ui>")
        .arg(selectorGroup, buttonAction);
}

QByteArray content(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed, so the bytes do not depend on the Qt version in use.
    // contentText() must set the same one to read them back.
    out.setVersion(QDataStream::Qt_4_8);
    out << text;
    return bytes;
}

QString contentText(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QString text;
    in >> text;
    return text;
}

// The screens are kept in a database in memory, which exists only as long as its connection. The
// conversion and the helpers must therefore all work through m_db.
class RecipeScreenMigration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("screens"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.open());
        QSqlQuery query(m_db);
        ASSERT_TRUE(query.exec("CREATE TABLE Screens (id INTEGER, screenContent BLOB)"));
        const QString manage = recipeAction("RcpManage", {{"Recipe Group", "Paint"}}).exportStringData();
        const QString plain = recipeAction("ChangeScreen", {{"Screen Num", 3}}).exportStringData();
        // Screen 1 has a selector and a button that both name a known group. Screen 2 has an
        // unknown group and an action that is no recipe action, and screen 3 is XML cut off before
        // its closing tags.
        store(1, form("Paint", manage));
        store(2, form("Nowhere", plain));
        store(3, QStringLiteral("<ui><widget class=\"KRecipeSelector\">"));
        // The conversion does nothing without a current application, so it must be set before a
        // test calls it.
        HMIApplicationInterface::setCurrentApplication(&m_application);
    }
    void TearDown() override
    {
        // The application is a member of this fixture, so the global pointer is cleared before the
        // object is destroyed.
        HMIApplicationInterface::setCurrentApplication(nullptr);
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("screens"));
    }

    // The text is stored in the stream form that stored() decodes. An assertion that fails here
    // ends only this helper and not the test that called it.
    void store(int id, const QString &text)
    {
        QSqlQuery query(m_db);
        query.prepare("INSERT INTO Screens VALUES (?, ?)");
        query.addBindValue(id);
        query.addBindValue(content(text));
        ASSERT_TRUE(query.exec());
    }
    QString stored(int id)
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("select screenContent from Screens where id=%1").arg(id));
        // A missing row gives a null string.
        return query.next() ? contentText(query.value(0).toByteArray()) : QString();
    }

    QSqlDatabase m_db;
    HMIApplicationInterface m_application;
    QMap<QString, int> m_names{{"Paint", 7}};
    QString m_error;
};

TEST_F(RecipeScreenMigration, SelectorsAndButtonsNameTheirGroupById)
{
    ScreenData first{1};
    ScreenData second{2};
    QList<ScreenData *> screens{&first, &second};
    // The result is the reverse of the database conversions above: false means that all went well,
    // and true reports a failure.
    EXPECT_FALSE(RecipeVersionController::transferRecipeKActionAndRecipeSelector(m_db, screens, m_names, m_error))
        << qPrintable(m_error);

    const QString text = stored(1);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text)) << qPrintable(text);
    // Index 0 is the outer screen widget and index 1 the selector.
    const QDomElement selector = document.elementsByTagName("widget").at(1).toElement();
    const QDomElement property = selector.firstChildElement("property");
    // The property changes its name, its value element and its value together: a string "Paint"
    // under recipeName becomes the number 7 under recipeGroupID.
    EXPECT_EQ(property.attribute("name"), QStringLiteral("recipeGroupID"));
    EXPECT_EQ(property.attribute("stdset"), QStringLiteral("0"));
    EXPECT_EQ(property.firstChildElement().tagName(), QStringLiteral("number"));
    EXPECT_EQ(property.firstChildElement().text(), QStringLiteral("7"));
    EXPECT_FALSE(text.contains("recipeName"));
    // A rewritten action is stored within a data element. The 6 is the length of the opening tag,
    // so the text cut out is just the action, which KAction can read back.
    const int data = text.indexOf("<data>") + 6;
    const KAction rewritten(text.mid(data, text.indexOf("</data>") - data));
    EXPECT_EQ(groupOf(rewritten), QVariant(7));

    // No recipe group on its button: the action stays as it was; the
    // selector's name is not in the map.
    const QString other = stored(2);
    // As with actions, a selector whose group is unknown gets 0 and does not stop the conversion.
    EXPECT_TRUE(other.contains("<number>0</number>")) << qPrintable(other);
    // The missing data element shows that the button's property was not written again, although
    // the selector on the same screen was.
    EXPECT_FALSE(other.contains("<data>"));
    EXPECT_TRUE(other.contains(recipeAction("ChangeScreen", {{"Screen Num", 3}}).exportStringData()));

    // The second form of the conversion is run on screens that no longer hold a recipeName, and
    // this must not count as a failure.
    EXPECT_FALSE(RecipeVersionController::transferRecipeKActionAndRecipeSelectorV2(m_db, screens, m_names, m_error));
}

TEST_F(RecipeScreenMigration, StopsAtAMissingOrDamagedScreen)
{
    ScreenData first{1};
    ScreenData missing{5};
    ScreenData damaged{3};
    // Screens are handled in list order. Screen 1 is rewritten before the row for screen 5 is
    // found to be missing, and it is not put back.
    QList<ScreenData *> screens{&first, &missing};
    EXPECT_TRUE(RecipeVersionController::transferRecipeKActionAndRecipeSelector(m_db, screens, m_names, m_error));
    EXPECT_TRUE(stored(1).contains("recipeGroupID"));  // the one before stays rewritten

    const QString before = stored(3);
    screens = {&damaged};
    EXPECT_TRUE(RecipeVersionController::transferRecipeKActionAndRecipeSelector(m_db, screens, m_names, m_error));
    // The message gives the number of the screen that could not be read.
    EXPECT_TRUE(m_error.contains("screen 3")) << qPrintable(m_error);
    EXPECT_EQ(stored(3), before);

    // Without a current application nothing is read or written.
    HMIApplicationInterface::setCurrentApplication(nullptr);
    // The fixture is set up anew for each test, so screen 2 still names its group here and a
    // rewrite would show.
    const QString unchanged = stored(2);
    // The damaged screen is in the list on purpose: had it been read, the call would have returned
    // true.
    screens = {&first, &damaged};
    screens.prepend(new ScreenData{2});
    EXPECT_FALSE(RecipeVersionController::transferRecipeKActionAndRecipeSelector(m_db, screens, m_names, m_error));
    EXPECT_EQ(stored(2), unchanged);
    // The list holds plain pointers and does not own them. Only the first screen was made with
    // new, the other two live on the stack.
    delete screens.first();
}

} // namespace
