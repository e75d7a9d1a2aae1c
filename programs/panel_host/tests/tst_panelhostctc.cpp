// The host end to end on the sample's CTC link (testing/fixtures/
// sample_ctc.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted CTC controller the other. Register,
// register-bit, output, input, flag, variable, analog and data-table tags
// are watched and written, each write checked in the controller's memory,
// and a line that misbehaves for a while gives no wrong value.
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <gtest/gtest.h>

namespace {

class PanelHostCtc : public SerialSampleHost
{
protected:
    PanelHostCtc()
        : SerialSampleHost(HMI_CTC_SAMPLE, "ttyO0", "ctc_bin_drv", QStringLiteral("ctc/ctcdevice.py"), {})
    {
    }
};

} // namespace

TEST_F(PanelHostCtc, TagsAreWatchedAndEachWriteReachesTheController)
{
    ASSERT_TRUE(device.set("NR", 100, {10008}));  // bit 3 set
    ASSERT_TRUE(device.set("Output", 5, {1}));
    ASSERT_TRUE(device.set("Input", 35, {1}));
    ASSERT_TRUE(device.set("NVAR", 7, {-5}));
    ASSERT_TRUE(device.set("NR", 8504, {1234}));
    ASSERT_TRUE(device.set("Data_Table", 2 * 256 + 10, {4660}));

    const QString watched = QStringLiteral("ctc_nr100,ctc_nr100_3,ctc_output5,ctc_output130,ctc_input35,ctc_flag1,"
                                           "ctc_nvar7,ctc_analog_in3,ctc_dt2010");
    const HostRun first = run({"--watch", watched, "--duration", "2"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"ctc_nr100", "10008"},   {"ctc_nr100_3", "1"},      {"ctc_output5", "1"},
                 {"ctc_output130", "0"},   {"ctc_input35", "1"},      {"ctc_flag1", "0"},
                 {"ctc_nvar7", "-5"},      {"ctc_analog_in3", "1234"}, {"ctc_dt2010", "4660"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                             << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"ctc_nr100", "-2", "NR", 100, {-2}},
        {"ctc_nr100", "16", "NR", 100, {16}},
        {"ctc_nr100_3", "1", "NR", 100, {24}},
        {"ctc_output5", "0", "Output", 5, {0}},
        {"ctc_output130", "1", "Output", 130, {1}},
        {"ctc_flag1", "1", "Flag", 0, {1}},
        {"ctc_nvar7", "70000", "NVAR", 7, {70000}},
        {"ctc_dt2010", "777", "Data_Table", 2 * 256 + 10, {777}},
    }));
    // The neighbours kept their memory.
    EXPECT_EQ(device.get("Output", 4, 1), QList<int>({0}));
    EXPECT_EQ(device.get("Output", 6, 1), QList<int>({0}));
    EXPECT_EQ(device.get("Flag", 1, 1), QList<int>({0}));
    EXPECT_EQ(device.get("NR", 101, 1), QList<int>({0}));
}

TEST_F(PanelHostCtc, ALineThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("NR", 100, {4660}));
    ASSERT_TRUE(device.fault(QStringLiteral("code"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("bad_check"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("short_data"), 2));
    ASSERT_TRUE(device.fault(QStringLiteral("cut"), 2, {{"keep", 4}}));
    ASSERT_TRUE(device.fault(QStringLiteral("silence"), 2));
    // Ten faulty answers, two of them silent past the time-out, come first,
    // and each failed exchange leaves the line a time-out to go quiet: a run
    // long enough for them on a busy machine.
    const HostRun watched = run({"--watch", "ctc_nr100", "--duration", "10"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("ctc_nr100"), QStringList({"4660"})) << qPrintable(watched.out.join('\n'));
    EXPECT_GT(device.requests().size(), 10);
}
