/*
 * Checks the order in which ServiceTable starts, skips, fails and stops its entries. The fixture's
 * entries write to `log` when their functions really run, while table.records() tells what the
 * table says it did; comparing the two shows where they differ on purpose.
 */
#include "servicetable.h"

#include <gtest/gtest.h>

namespace {

// A table whose entries write what they do into one log.
class ServiceTableTest : public ::testing::Test
{
protected:
    // `starts` decides whether the start function succeeds, `used` whether the table tries it at
    // all.
    void add(const QString &name, bool starts = true, ServiceTable::Need need = ServiceTable::Need::Required,
             bool used = true)
    {
        table.add(
            name,
            [this, name, starts](QString *error) {
                // Logged before the outcome is known, so a failing start leaves its "start" line
                // too.
                log << QStringLiteral("start ") + name;
                if (!starts)
                    *error = name + QStringLiteral(" is damaged");
                return starts;
            },
            [this, name] { log << QStringLiteral("stop ") + name; }, need, [used] { return used; });
    }

    ServiceTable table;
    QStringList log;
    QString error;
};

} // namespace

TEST_F(ServiceTableTest, StartsInOrderAndStopsInReverseOnce)
{
    add("a");
    add("b");
    add("c");
    ASSERT_TRUE(table.start(&error)) << qPrintable(error);
    table.stop();
    // The second call finds no started entries left and must add nothing to the log.
    table.stop();
    EXPECT_EQ(log, QStringList({"start a", "start b", "start c", "stop c", "stop b", "stop a"}));
    EXPECT_EQ(table.records(), log);
}

TEST_F(ServiceTableTest, AnUnusedServiceIsNeitherStartedNorStopped)
{
    add("a");
    add("b", true, ServiceTable::Need::Required, false);
    add("c");
    ASSERT_TRUE(table.start(&error));
    EXPECT_FALSE(table.isStarted("b"));
    table.stop();
    EXPECT_EQ(log, QStringList({"start a", "start c", "stop c", "stop a"}));
    // The skip appears in the records alone, because no function of "b" ran.
    EXPECT_EQ(table.records(), QStringList({"start a", "skip b", "start c", "stop c", "stop a"}));
}

// What the failed start set up goes at once; the service is not stopped
// again at shut-down, and the ones after it run.
TEST_F(ServiceTableTest, AnOptionalServiceThatFailsStaysOffAndIsReported)
{
    QStringList reports;
    table.setOffReport([&](const QString &name, const QString &why) { reports << name + ": " + why; });
    add("a");
    add("b", false, ServiceTable::Need::Optional);
    add("c");
    ASSERT_TRUE(table.start(&error)) << qPrintable(error);
    EXPECT_EQ(reports, QStringList({"b: b is damaged"}));
    EXPECT_FALSE(table.isStarted("b"));
    EXPECT_TRUE(table.isStarted("c"));
    table.stop();
    // The "stop b" right after "start b" is the clean-up of the failed start; the records show
    // that pair as the single line "off b".
    EXPECT_EQ(log, QStringList({"start a", "start b", "stop b", "start c", "stop c", "stop a"}));
    EXPECT_EQ(table.records(), QStringList({"start a", "off b", "start c", "stop c", "stop a"}));
}

TEST_F(ServiceTableTest, ARequiredServiceThatFailsEndsTheStartAndStopsTheOnesBefore)
{
    add("a");
    add("b");
    add("c", false);
    add("d");
    EXPECT_FALSE(table.start(&error));
    EXPECT_EQ(error, "c is damaged");
    EXPECT_EQ(table.failedEntry(), "c");
    // "d" comes after the failure and is never tried. "c" is cleaned up first, then "b" and "a"
    // are stopped.
    EXPECT_EQ(log, QStringList({"start a", "start b", "start c", "stop c", "stop b", "stop a"}));
    table.stop();
    EXPECT_EQ(log.size(), 6);
    // The clean-up of "c" has no record of its own: "fail c" stands for it, so there are five
    // records against six log lines.
    EXPECT_EQ(table.records(), QStringList({"start a", "start b", "fail c", "stop b", "stop a"}));
}

TEST_F(ServiceTableTest, ATableStartsOnlyOnce)
{
    add("a");
    ASSERT_TRUE(table.start(&error));
    EXPECT_FALSE(table.start(&error));
    // The refused second start must not run the entry again.
    EXPECT_EQ(log, QStringList({"start a"}));
}
