/*
 * Pins down the exact SQL texts that SqlStatementBuilder assembles from table and column names,
 * and the rule for which names may be used in them.
 */
#include "sqlstatementbuilder.h"

#include <gtest/gtest.h>

TEST(SqlStatementBuilder, BuildsTheStatementTexts)
{
    const QStringList ab = {"a", "b"};
    // Each column yields a placeholder of the same name, :a for a, to which the value is bound
    // later. The odd spacing is part of the compared text.
    EXPECT_EQ(SqlStatementBuilder::insertText("t", ab), QStringLiteral("INSERT INTO t (a, b ) VALUES ( :a, :b );"));
    EXPECT_EQ(SqlStatementBuilder::updateText("IIOP_TABLE", {"value"}, {"id"}),
              QStringLiteral("UPDATE IIOP_TABLE   SET  value = :value  WHERE  id = :id"));
    EXPECT_EQ(SqlStatementBuilder::updateText("t", ab, {"id", "k"}),
              QStringLiteral("UPDATE t   SET  a = :a, b = :b  WHERE  id = :id AND k = :k"));
    EXPECT_EQ(SqlStatementBuilder::deleteText("security_users", {"userid"}),
              QStringLiteral("DELETE FROM security_users   WHERE  userid = :userid"));
    // Without key columns the text stops after WHERE, which SQLite refuses; it does not become a
    // DELETE of the whole table.
    EXPECT_EQ(SqlStatementBuilder::deleteText("t", {}), QStringLiteral("DELETE FROM t   WHERE  "));
}

TEST(SqlStatementBuilder, AcceptsOnlyPlainIdentifiers)
{
    const struct
    {
        const char *name;
        bool valid;
    } cases[] = {
        {"alarmhistory", true},  {"IIOP_TABLE", true},     {"_x9", true},          {"a", true},
        {"", false},             {"9lives", false},        {"a b", false},         {"t;DROP TABLE t", false},
        {"a)--", false},         {"\"quoted\"", false},    {"main.t", false},      {"na\u00efve", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Decoded as UTF-8 so that the last name holds one non-ASCII letter, which is refused even
        // though it is a letter. A leading digit and a dotted name are refused too.
        EXPECT_EQ(SqlStatementBuilder::isValidIdentifier(QString::fromUtf8(c.name)), c.valid);
    }
}
