#include "indirecttagtable.h"

#include <gtest/gtest.h>

namespace {

CommunicatorCommand wordAt(const QString &address)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::WordType;
    return command;
}

TEST(IndirectTagTable, RecordsNothing)
{
    IndirectTagTable table;
    EXPECT_TRUE(table.isEmpty());
    for (int i = 0; i < 50; ++i)
        table.addIndirctTagInformation(wordAt(QStringLiteral("HR%1").arg(i)), wordAt(QStringLiteral("HR%1").arg(i + 1)));
    EXPECT_TRUE(table.isEmpty());
}

TEST(IndirectTagTable, CopiesAreEmpty)
{
    IndirectTagTable table;
    table.addIndirctTagInformation(wordAt("HR1"), wordAt("HR2"));
    const IndirectTagTable copied(table);
    EXPECT_TRUE(copied.isEmpty());
    IndirectTagTable assigned;
    assigned = table;
    EXPECT_TRUE(assigned.isEmpty());
}

} // namespace
