// The host end to end on each driver family of familytable.cpp: its
// scripted devices on COM ports whose devices are socat pty pairs below the
// host's root folder, the family's project, its tags watched, then written,
// each write checked in the device's memory.
#include "familyhost.h"

#include <gtest/gtest.h>

using namespace FamilySteps;

namespace {

class PanelHostFamily : public ::testing::TestWithParam<FamilyRow>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    FamilyBench bench{GetParam()};
};

} // namespace

TEST_P(PanelHostFamily, TagsAreWatchedAndEachWriteReachesTheDevice)
{
    const FamilyRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(presetMemory(bench, row.memory));
    ASSERT_NO_FATAL_FAILURE(expectShown(bench, row.shown, row.watchSeconds));
    ASSERT_NO_FATAL_FAILURE(expectWritten(bench, row));
    expectMemory(bench, row.kept);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostFamily, ::testing::ValuesIn(familyRows()),
                         [](const ::testing::TestParamInfo<FamilyRow> &info) { return info.param.name; });
