/*
 * Tests the table schema, an ordered list of columns with a name, a visibility flag and a display
 * type. It covers the three ways to fill one: from a name list, by adding entries, and from a
 * database table that describes the columns. Positions outside the list must be harmless for both
 * reads and writes.
 */
#include "tableschema.h"

#include <QSqlQuery>
#include <QVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "sqlconnections.h"

TEST(TableSchema, DisplayTypeKeysAreExact)
{
    // Keys match case-sensitively and without trimming, so "Date" and "datetime " with its
    // trailing space are both unknown.
    const struct
    {
        const char *key;
        DisplayDataType type;
    } cases[] = {
        {"bool", DisplayBool},         {"text", DisplayText}, {"number", DisplayNumber},
        {"datetime", DisplayDateTime}, {"date", DisplayDate}, {"time", DisplayTime},
        {"Date", DisplayUnknown},      {"TEXT", DisplayUnknown}, {"", DisplayUnknown},
        {"datetime ", DisplayUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(getDisplayDataType(QString::fromLatin1(c.key)), c.type);
    }
}

TEST(TableSchema, BuildsAndEditsItemsByPosition)
{
    // The flag and type given here apply to every listed name, so "a" and "b" are both hidden
    // numbers; Add then appends "c" at position 2.
    TableSchema schema({"a", "b"}, false, DisplayNumber);
    schema.Add(QStringLiteral("c"), true, DisplayBool);
    ASSERT_EQ(schema.count(), 3);
    EXPECT_FALSE(schema.isShow(0));
    EXPECT_EQ(schema.displayTypeAtIndex(1), DisplayNumber);
    EXPECT_EQ(schema.nameAtIndex(2), QStringLiteral("c"));
    EXPECT_TRUE(schema.isShow(2));

    schema.setShow(true, 0);
    // With three entries the valid positions are 0 to 2, so 3 and -1 are ignored and do not grow
    // the list.
    schema.setShow(false, 3);
    schema.setShow(false, -1);
    EXPECT_TRUE(schema.isShow(0));
    EXPECT_FALSE(schema.isShow(3));
    EXPECT_FALSE(schema.isValidIndex(3));
    EXPECT_FALSE(schema.isValidIndex(-1));
    EXPECT_EQ(schema.displayTypeAtIndex(3), DisplayUnknown);
    EXPECT_TRUE(schema.nameAtIndex(3).isEmpty());

    TableSchema copy = schema;
    copy.setShow(false, 2);
    EXPECT_TRUE(schema.isShow(2)) << "copies are deep";

    // This replaces the whole list instead of appending, and the new entries take the text type.
    schema.setDefaultSchema({"x", "y"}, false);
    ASSERT_EQ(schema.count(), 2);
    EXPECT_EQ(schema.nameAtIndex(1), QStringLiteral("y"));
    EXPECT_EQ(schema.displayTypeAtIndex(1), DisplayText);
    EXPECT_FALSE(schema.isShow(0));
}

TEST(TableSchema, ReadsAColumnDescriptionTable)
{
    SqlConnections connections;
    QTemporaryDir dir;
    QSqlDatabase db = openSqlite(QStringLiteral("schema"), dir.filePath(QStringLiteral("schema.db")));
    ASSERT_TRUE(db.isOpen());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE columns (name TEXT, show INTEGER, type TEXT)")));
    // The show value 5 checks that any non-zero number means visible. The type 'Date' has the
    // wrong case, so its row is kept with an unknown type.
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO columns VALUES ('id', 0, 'number'), ('when', 5, 'datetime'),"
                                          " ('day', 1, 'Date')")));

    const TableSchema schema(QStringLiteral("columns"), db);
    ASSERT_EQ(schema.count(), 3);
    EXPECT_EQ(schema.nameAtIndex(0), QStringLiteral("id"));
    EXPECT_FALSE(schema.isShow(0));
    EXPECT_EQ(schema.displayTypeAtIndex(0), DisplayNumber);
    EXPECT_TRUE(schema.isShow(1));
    EXPECT_EQ(schema.displayTypeAtIndex(1), DisplayDateTime);
    EXPECT_EQ(schema.displayTypeAtIndex(2), DisplayUnknown);

    EXPECT_EQ(TableSchema(QStringLiteral("missing"), db).count(), 0);
    // A name that carries a second statement must give an empty schema and must not run it; the
    // count of 3 afterwards proves the rows survived.
    EXPECT_EQ(TableSchema(QStringLiteral("columns; DELETE FROM columns"), db).count(), 0);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM columns")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 3);
}
