// The host for each plug-in of the identity table on its bench (its row of
// familytable.cpp or one of its own) with one more tag or two at addresses
// the plug-in refuses before sending anything (familyrefusals.cpp): in one
// run every good tag shows its value first, every write of the bench
// lands, each refused tag is told once and shows nothing, and no station
// is ever in error. (Writes that land in the same memory as another's are
// not checked there: only the last shows.) Every plug-in has its case or
// a reason.
#include "familyhost.h"
#include "familyrefusals.h"
#include "pluginidentityrows.h"
#include "testnames.h"

#include <QElapsedTimer>
#include <QMap>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace FamilySteps;

namespace {

class PanelHostFamilyRefusal : public ::testing::TestWithParam<FamilyRefusal>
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

std::string pluginName(const ::testing::TestParamInfo<FamilyRefusal> &info)
{
    return lettersAndDigits(info.param.plugin.c_str());
}

} // namespace

TEST_P(PanelHostFamilyRefusal, AnAddressTheDriverRefusesUnsentFailsAloneBesideTheRowsTags)
{
    const FamilyRefusal &refusal = GetParam();
    const FamilyRow &row = refusal.bench;
    ASSERT_FALSE(row.devices.isEmpty()) << "no bench for " << refusal.plugin;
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

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostFamilyRefusal, ::testing::ValuesIn(familyRefusals()), pluginName);

namespace {

// The requests the row's device took in a window of `windowMs` once every
// tag the row shows had its value, the row's tags and `moreTags` watched.
int requestsInAWindow(const FamilyRefusal &refusal, const QJsonArray &moreTags, const QStringList &moreNames,
                      int windowMs)
{
    FamilyBench bench(refusal.bench);
    EXPECT_NO_FATAL_FAILURE(bench.start(moreTags));
    EXPECT_NO_FATAL_FAILURE(presetMemory(bench, refusal.bench.memory));
    QStringList watched = moreNames;
    for (const TagValue &shown : refusal.bench.shown)
        watched.append(shown.tag);
    QElapsedTimer window;
    int requests = -1;
    const HostRun run = bench.runUntil({"--watch", watched.join(QLatin1Char(','))}, [&](const HostRun &running) {
        if (!window.isValid()) {
            for (const TagValue &shown : refusal.bench.shown) {
                if (running.values(shown.tag).isEmpty())
                    return false;
            }
            bench.device(0).clearLog();
            window.start();
            return false;
        }
        if (window.elapsed() < windowMs)
            return false;
        requests = bench.device(0).requests().size();
        return true;
    });
    EXPECT_TRUE(run.finished);
    EXPECT_GT(requests, 0) << qPrintable(run.err);
    return requests;
}

class PanelHostRefusalCost : public ::testing::TestWithParam<FamilyRefusal>
{
};

// A command refused before sending took no time of the device: the row's
// good tags are asked as often beside it as in the same run without it.
std::vector<FamilyRefusal> refusalsOfTheRateTable()
{
    std::vector<FamilyRefusal> rows;
    for (const FamilyRefusal &refusal : familyRefusals()) {
        if (refusal.plugin == "s7_iso_tcp_drv" || refusal.plugin == "mb_tcp_slave_drv")
            rows.push_back(refusal);
    }
    return rows;
}

} // namespace

TEST_P(PanelHostRefusalCost, TheRowsTagsKeepTheirRateBesideTheRefusedOnes)
{
    const FamilyRefusal &refusal = GetParam();
    constexpr int windowMs = 3000;
    const int alone = requestsInAWindow(refusal, {}, {}, windowMs);
    const int beside = requestsInAWindow(refusal, refusal.table, refusal.tags, windowMs);
    ASSERT_GT(alone, 0);
    RecordProperty("ratio", QString::number(double(beside) / double(alone), 'f', 2).toStdString());
    EXPECT_GE(double(beside) / double(alone), 0.9) << beside << " requests beside the refused tags, " << alone
                                                    << " in the run without them";
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostRefusalCost, ::testing::ValuesIn(refusalsOfTheRateTable()), pluginName);

// A new plug-in joins the table with its case or the list of those without
// one, with its reason; the table names no plug-in the identity table
// lacks.
TEST(PanelHostFamilyRefusals, EveryPluginHasItsCaseOrAReason)
{
    std::map<std::string, int> cases;
    for (const FamilyRefusal &refusal : familyRefusals())
        ++cases[refusal.plugin];
    const auto &reasons = pluginsRefusingNothingUnsent();
    std::set<std::string> plugins;
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        plugins.insert(plugin.library);
        EXPECT_EQ(cases[plugin.library] + int(reasons.count(plugin.library)), 1)
            << plugin.library << ": give it one case in familyrefusals.cpp, or a reason";
    }
    for (const auto &entry : cases)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    for (const auto &entry : reasons)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
}
