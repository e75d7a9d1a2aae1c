// The host end to end on each driver family of familytable.cpp: its
// scripted devices on COM ports whose devices are socat pty pairs below the
// host's root folder (or on loopback TCP), the family's project, its tags
// watched, then written, each write checked in the device's memory; and a
// device that misbehaves for a while.
#include "familyhost.h"

#include <gtest/gtest.h>

#include <string>

using namespace FamilySteps;

namespace {

class PanelHostFamily : public ::testing::TestWithParam<FamilyRow>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(bench.start()); }

    FamilyBench bench{GetParam()};
};

class PanelHostMisbehavingFamily : public PanelHostFamily
{
};

std::string rowName(const ::testing::TestParamInfo<FamilyRow> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(PanelHostFamily, TagsAreWatchedAndEachWriteReachesTheDevice)
{
    const FamilyRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(presetMemory(bench, row.memory));
    ASSERT_NO_FATAL_FAILURE(expectShown(bench, row.shown));
    ASSERT_NO_FATAL_FAILURE(expectWritten(bench, row));
    expectMemory(bench, row.kept);
}

TEST_P(PanelHostMisbehavingFamily, ADeviceThatMisbehavesForAWhileGivesNoWrongValue)
{
    expectNoWrongValue(bench, GetParam().misbehaviour);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostFamily, ::testing::ValuesIn(familyRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Families, PanelHostMisbehavingFamily, ::testing::ValuesIn(misbehavingFamilyRows()), rowName);
