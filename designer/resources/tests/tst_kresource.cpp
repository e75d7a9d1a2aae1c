/*
 * Checks the store from two sides: through its own getters and through the separate sqlite3
 * program, which reads the same file while the store has it open. Each test gets an application
 * folder of its own, and the single store instance is dropped after each one, so that the next
 * test opens the file in its own folder.
 */
#include "kresource.h"
#include "resourcetesting.h"
#include "tempappdir.h"

#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

using ResourceTesting::sqlite3;

namespace {

class KResourceTest : public ::testing::Test
{
protected:
    // Runs before m_app is destroyed, so the store is gone while its folder is still in place.
    void TearDown() override { KResource::dropInstance(); }

    QString storeFile() const { return m_app.filePath(QStringLiteral("pirel.res")); }
    // One line per row. quote() makes the stored type visible: text appears as 'x', bytes as
    // X'00'. The query has no ORDER BY, so the expected strings rely on the order in which SQLite
    // scans the table, here that of insertion.
    QString rows() const
    {
        return sqlite3(storeFile(), QStringLiteral("SELECT id || '=' || quote(value) FROM ZQEDITOR_RESOURCE_TABLE;"));
    }

    TempAppDir m_app;
};

} // namespace

TEST_F(KResourceTest, AFreshFolderGetsTheFileWithTheEmptyTable)
{
    KResource::getInstance();
    ASSERT_TRUE(QFileInfo::exists(storeFile()));
    EXPECT_EQ(sqlite3(storeFile(), ".schema"), "CREATE TABLE ZQEDITOR_RESOURCE_TABLE (id TEXT,value BLOB);");
    EXPECT_EQ(sqlite3(storeFile(), "SELECT count(*) FROM ZQEDITOR_RESOURCE_TABLE;"), "0");
}

TEST_F(KResourceTest, AnExistingFileKeepsItsTableAndRows)
{
    ASSERT_EQ(sqlite3(storeFile(), "CREATE TABLE ZQEDITOR_RESOURCE_TABLE (id TEXT,value BLOB);"
                                   "INSERT INTO ZQEDITOR_RESOURCE_TABLE VALUES ('kept', 'yes');"),
              "");
    EXPECT_EQ(KResource::getInstance()->getValue("kept"), QVariant(QStringLiteral("yes")));
    // Still a single schema entry: opening the file added neither a second table nor an index.
    EXPECT_EQ(sqlite3(storeFile(), "SELECT count(*) FROM sqlite_master;"), "1");
}

// An invalid QVariant means removal. It fails when there is no row to remove, as with "a" at
// first, and succeeds on an existing one, as with "n" at the end. Numbers and booleans come back
// as strings, so the original type is lost.
TEST_F(KResourceTest, TextValuesAreStoredAsTheirTextForm)
{
    KResource *store = KResource::getInstance();
    EXPECT_FALSE(store->setValue("a", QVariant()));
    EXPECT_EQ(rows(), "");
    EXPECT_TRUE(store->setValue("a", QStringLiteral("x")));
    EXPECT_EQ(store->getValue("a"), QVariant(QStringLiteral("x")));
    EXPECT_TRUE(store->setValue("n", 42));
    EXPECT_EQ(store->getValue("n").type(), QVariant::String);
    EXPECT_EQ(store->getValue("n").toString(), "42");
    EXPECT_TRUE(store->setValue("b", true));
    EXPECT_EQ(rows(), "a='x'\nn='42'\nb='true'");
    EXPECT_EQ(sqlite3(storeFile(), "SELECT typeof(value) FROM ZQEDITOR_RESOURCE_TABLE WHERE id = 'n';"), "text");

    EXPECT_TRUE(store->setValue("a", QStringLiteral("y")));
    EXPECT_TRUE(store->setValue("n", QVariant()));
    // The changed row keeps its place, so the value was replaced and not added as a second row.
    EXPECT_EQ(rows(), "a='y'\nb='true'");
    EXPECT_FALSE(store->getValue("n").isValid());
}

// Null and empty differ here: a null array removes the row, or fails when there is none, while an
// empty one is stored as a blob of length zero.
TEST_F(KResourceTest, ObjectDataIsStoredAsBytes)
{
    KResource *store = KResource::getInstance();
    QByteArray none;
    EXPECT_FALSE(store->setObjectData("o", none));
    QByteArray empty("");
    EXPECT_TRUE(store->setObjectData("e", empty));
    // The length is given explicitly because the first byte is zero, where a plain C string would
    // end.
    QByteArray bytes("\x00\x01\xff", 3);
    EXPECT_TRUE(store->setObjectData("o", bytes));
    EXPECT_EQ(rows(), "e=X''\no=X'0001FF'");
    EXPECT_EQ(store->getObjectData("o"), bytes);
    EXPECT_TRUE(store->getObjectData("e").isEmpty());
    EXPECT_TRUE(store->getObjectData("missing").isNull());

    EXPECT_TRUE(store->setObjectData("o", none));
    EXPECT_EQ(rows(), "e=X''");
}

TEST_F(KResourceTest, IdsWithQuotesAreBoundNotWrittenIntoTheStatement)
{
    KResource *store = KResource::getInstance();
    // Written into the SQL text, this id would turn the condition into one that is true for every
    // row, and the removal below would take "other" along.
    const QString id = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(store->setValue("other", QStringLiteral("kept")));
    EXPECT_TRUE(store->setValue(id, QStringLiteral("v")));
    EXPECT_TRUE(store->setValue(id, QVariant()));
    EXPECT_EQ(rows(), "other='kept'");
}

TEST_F(KResourceTest, RenamingMovesRowsButNeverMergesTwoIds)
{
    KResource *store = KResource::getInstance();
    EXPECT_FALSE(store->setObjectKey("nothing", "new"));
    EXPECT_EQ(rows(), "");

    ASSERT_TRUE(store->setValue("old", QStringLiteral("1")));
    ASSERT_TRUE(store->setValue("taken", QStringLiteral("2")));
    EXPECT_TRUE(store->setObjectKey("old", "new"));
    EXPECT_EQ(rows(), "new='1'\ntaken='2'");
    // A target id that is in use makes the rename fail, and both rows stay as they were.
    EXPECT_FALSE(store->setObjectKey("new", "taken"));
    EXPECT_EQ(rows(), "new='1'\ntaken='2'");
}

TEST_F(KResourceTest, TheApplicationLocaleFallsBackToTheSystemLocale)
{
    KResource *store = KResource::getInstance();
    QString system = QLocale::system().name();
    EXPECT_EQ(store->applicationLocale(), system);
    // Setting the locale that is already in effect returns false and writes no row, so the store
    // goes on following the system.
    EXPECT_FALSE(store->setApplicationLocale(system));
    EXPECT_EQ(rows(), "");

    // Picked to differ from the system's locale on whatever machine runs the test; otherwise the
    // call would count as no change.
    QString other = system == "de_DE" ? QStringLiteral("fr_FR") : QStringLiteral("de_DE");
    EXPECT_TRUE(store->setApplicationLocale(other));
    EXPECT_EQ(store->applicationLocale(), other);
    EXPECT_EQ(rows(), "ZQEDITOR_APPLICATION_LOCALE='" + other + "'");
}

TEST_F(KResourceTest, AFolderThatCannotHoldTheFileOnlyLogsAndReadsNothing)
{
    // A folder takes the name of the database file, so SQLite cannot open it. getInstance() still
    // returns an object that can be called, and its reads come back invalid or null.
    ASSERT_TRUE(m_app.mkpath(QStringLiteral("pirel.res")).size() > 0);
    KResource *store = KResource::getInstance();
    EXPECT_FALSE(store->getValue("a").isValid());
    QByteArray none;
    EXPECT_FALSE(store->setObjectData("a", none));
    EXPECT_TRUE(store->getObjectData("a").isNull());
}
