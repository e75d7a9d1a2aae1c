#include "indirecttagtable.h"

#include <gtest/gtest.h>

namespace {

CommunicatorCommand commandAt(int address)
{
    CommunicatorCommand command;
    command.address = QStringLiteral("HR%1").arg(address);
    return command;
}

TEST(IndirectTagTable, RecordsNothing)
{
    IndirectTagTable table;
    EXPECT_TRUE(table.isEmpty());
    for (int i = 0; i < 50; ++i)
        table.addIndirctTagInformation(commandAt(i), commandAt(i + 1));
    EXPECT_TRUE(table.isEmpty());
}

TEST(IndirectTagTable, CopiesAreEmpty)
{
    IndirectTagTable table;
    table.addIndirctTagInformation(commandAt(1), commandAt(2));
    const IndirectTagTable copied(table);
    EXPECT_TRUE(copied.isEmpty());
    IndirectTagTable assigned;
    assigned = table;
    EXPECT_TRUE(assigned.isEmpty());
}

} // namespace
