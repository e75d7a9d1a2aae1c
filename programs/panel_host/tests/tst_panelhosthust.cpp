// The host end to end on the sample's HUST link (testing/fixtures/
// sample_hust.json): its COM1 is one end of a socat pty pair below the
// host's root folder, the scripted HUST controller the other. Double
// words, a bit of a "B" double word and input bits and words are watched;
// double-word and bit writes are checked at the controller; a controller
// that misbehaves for a while gives no wrong value. Programs go both ways
// through the G-code names.
#include "devicefaults.h"
#include "devicewrites.h"
#include "serialsamplehost.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class PanelHostHust : public SerialSampleHost
{
protected:
    PanelHostHust()
        : SerialSampleHost(HMI_HUST_SAMPLE, "ttyO0", "hust_controller_drv", QStringLiteral("hust/hustcontroller.py"), {})
    {
    }
};

} // namespace

TEST_F(PanelHostHust, DoubleWordsBitsAndInputsAreWatched)
{
    ASSERT_TRUE(device.set("d", 100, {123456}));
    ASSERT_TRUE(device.set("d", 10800, {0x00090000}));
    ASSERT_TRUE(device.set("d", 10801, {1 << 8}));
    const HostRun watched = run({"--watch", "hust_dw100,hust_b100_5,hust_i40,hust_i16", "--duration", "3"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("hust_dw100"), QStringList{"123456"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("hust_b100_5"), QStringList{"0"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("hust_i40"), QStringList{"1"}) << qPrintable(watched.out.join('\n'));
    EXPECT_EQ(watched.values("hust_i16"), QStringList{"9"}) << qPrintable(watched.out.join('\n'));
}

TEST_F(PanelHostHust, DoubleWordAndBitWritesReachTheController)
{
    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(device, runOnProject, {
        {"hust_dw100", "4000000", "d", 100, {4000000}},
        {"hust_b100_5", "1", "d", 100, {4000000 | 1 << 5}},
        {"hust_b100_5", "0", "d", 100, {4000000}},
    }));
}

TEST_F(PanelHostHust, AControllerThatMisbehavesForAWhileGivesNoWrongValue)
{
    ASSERT_TRUE(device.set("d", 100, {42}));
    ASSERT_TRUE(queueFaults(device, {{"junk", {{"hex", "4f4b0d"}}}, {"short_value"}, {"garble"}}));
    const HostRun watched = run({"--watch", "hust_dw100", "--duration", "3"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_EQ(watched.values("hust_dw100"), QStringList({"42"})) << qPrintable(watched.out.join('\n'));
}

TEST_F(PanelHostHust, AllProgramsAreUploadedAndShown)
{
    // One stored program: the host prints a text's first line. The upload
    // takes some 3.5 s of the line on an idle machine; the run leaves room
    // for a busy one, and for a request too many after it.
    ASSERT_TRUE(device.control({{"op", "set_programs"}, {"current", "O0001 G0 X0 M30"}, {"stored", QJsonArray{"O0002 G0 Z5 M30"}}})
                    .value(QStringLiteral("ok")).toBool());
    const HostRun uploaded = run({"--watch", "hust_status,hust_code", "--write", "hust_read_all=1", "--duration", "7"});
    ASSERT_EQ(uploaded.exitCode, 0) << qPrintable(uploaded.err);
    EXPECT_EQ(uploaded.values("hust_code"), QStringList{"O0002 G0 Z5 M30"}) << qPrintable(uploaded.out.join('\n'));
    const QJsonArray frames = device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray();
    int requests = 0;
    for (const QJsonValue &frame : frames) {
        if (frame.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("program_request")) {
            EXPECT_EQ(frame.toObject().value(QStringLiteral("programs")).toString(), QStringLiteral("all"));
            ++requests;
        }
    }
    EXPECT_EQ(requests, 2);
    // Requested and done.
    EXPECT_EQ(uploaded.lastValue(QStringLiteral("hust_status")), QStringLiteral("3")) << qPrintable(uploaded.out.join('\n'));
}

TEST_F(PanelHostHust, ATextWrittenIsSentToTheControllerAsAProgram)
{
    const HostRun sent = run({"--watch", "hust_status", "--write", "hust_code_send=O0003 G1 X2 F100 M30", "--duration", "3"});
    ASSERT_EQ(sent.exitCode, 0) << qPrintable(sent.err);
    const QJsonArray downloads = device.control({{"op", "programs"}}).value(QStringLiteral("downloads")).toArray();
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads.at(0).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("O0003 G1 X2 F100 M30"));
    EXPECT_FALSE(downloads.at(0).toObject().value(QStringLiteral("burned")).toBool());
    // Requested and done.
    EXPECT_EQ(sent.lastValue(QStringLiteral("hust_status")), QString::number(0x30000)) << qPrintable(sent.out.join('\n'));
}
