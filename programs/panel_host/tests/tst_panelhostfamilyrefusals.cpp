// The host on each row of familytable.cpp with one more tag or two at
// addresses the row's driver refuses before sending anything
// (familyrefusals.cpp): in one run every good tag shows its value first,
// every write of the row lands, each refused tag is told once and shows
// nothing, and no station is ever in error. (Writes that land in the same
// memory as another's are not checked there: only the last shows.)
#include "familyhost.h"
#include "familyrefusals.h"

#include <QMap>

#include <gtest/gtest.h>

#include <string>

using namespace FamilySteps;

namespace {

class PanelHostFamilyRefusal : public ::testing::TestWithParam<FamilyRow>
{
};

// Whether another of `writes` lands in memory that `write` checks: in one
// run only the last of them shows.
bool overlapsAnother(const FamilyWrite &write, const QMap<QString, FamilyWrite> &writes)
{
    const DeviceMemory &m = write.memory;
    for (const FamilyWrite &other : writes) {
        const DeviceMemory &o = other.memory;
        if (other.tag != write.tag && o.device == m.device && o.area == m.area
            && o.number < m.number + m.values.size() && m.number < o.number + o.values.size())
            return true;
    }
    return false;
}

std::string rowName(const ::testing::TestParamInfo<FamilyRow> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(PanelHostFamilyRefusal, AnAddressTheDriverRefusesUnsentFailsAloneBesideTheRowsTags)
{
    const FamilyRow &row = GetParam();
    const FamilyRefusal refusal = familyRefusal(row.name);
    ASSERT_TRUE(refusal.known) << "give the row its refused addresses in familyrefusals.cpp";
    FamilyBench bench(row);
    ASSERT_NO_FATAL_FAILURE(bench.start(refusal.table));
    ASSERT_NO_FATAL_FAILURE(presetMemory(bench, row.memory));
    // Each written tag once, with the row's last value for it.
    QMap<QString, FamilyWrite> writes;
    for (const FamilyWrite &w : row.written)
        writes.insert(w.tag, w);
    QStringList watched = refusal.tags;
    for (const TagValue &shown : row.shown)
        watched.append(shown.tag);
    QStringList arguments{"--watch", watched.join(QLatin1Char(','))};
    for (const FamilyWrite &w : writes)
        arguments << "--write" << w.tag + "=" + w.value;

    const HostRun run = bench.run(arguments + QStringList{"--duration", "4"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (const TagValue &shown : row.shown)
        EXPECT_EQ(run.values(shown.tag).value(0), shown.value)
            << qPrintable(shown.tag) << "\n" << qPrintable(run.out.join('\n'));
    for (const FamilyWrite &w : writes) {
        if (!overlapsAnother(w, writes))
            EXPECT_NO_FATAL_FAILURE(expectMemory(bench, {w.memory})) << qPrintable(w.tag);
    }
    for (const QString &name : refusal.tags) {
        EXPECT_TRUE(run.values(name).isEmpty()) << qPrintable(name);
        EXPECT_EQ(run.err.count(name + QStringLiteral(" refused: ")), 1) << qPrintable(run.err);
    }
    EXPECT_FALSE(run.err.contains(QStringLiteral("in error"))) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostFamilyRefusal, ::testing::ValuesIn(familyRows()), rowName);
