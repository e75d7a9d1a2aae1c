// The host end to end on a project with an FX programming-port link, one
// per plug-in (FX2N and WINMO DPD): the link's COM port is one end of a
// socat pty pair below the host's root folder, the scripted FX2N
// controller the other. D, M, X/Y, T and C tags are watched and written,
// each write checked in the controller's memory.
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The test parameter: the plug-in's name and the controller model, both handed to the serial link
// project. The tags, the scripted controller and the expected values are the same for each row.
struct Plugin
{
    const char *driver;
    const char *model;
};

QJsonObject tag(int id, const char *name, int type, const char *address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", 1}, {"type", type}, {"address", address}};
}

// The tags of every project, on link 1.
QJsonArray fxTags()
{
    // Type 0 serves the bits, 4 the words shown unsigned (D8000 reads 65535), and 6 the counter
    // C200, whose 100000 does not fit into 16 bits.
    return {
        tag(1, "d100", 4, "D100"), tag(2, "m5", 0, "M5"),   tag(3, "x17", 0, "X17"),   tag(4, "y5", 0, "Y5"),
        tag(5, "t5", 4, "T5"),     tag(6, "c5", 4, "C5"),   tag(7, "c200", 6, "C200"), tag(8, "d8000", 4, "D8000"),
    };
}

class PanelHostMelsecFx : public ::testing::TestWithParam<Plugin>
{
protected:
    // The order matters: the pty pair must run before its one end can be linked as ttyO0 below the
    // root and its other end given to the controller. A failed assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root.path(), "ttyO0"));
        ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
    }

    // Members are destroyed in reverse order, so the controller goes before the pty pair it talks
    // through, and the folder with the link goes last.
    QTemporaryDir root;
    PtyPair pair;
    ScriptedDevice device{QStringLiteral("melsec_fx/fx2ndevice.py")};
};

} // namespace

TEST_P(PanelHostMelsecFx, TagsOfTheControllerAreWatchedAndEachWriteReachesItsMemory)
{
    ASSERT_TRUE(device.set("D", 100, {1234}));
    ASSERT_TRUE(device.set("D", 8000, {65535}));
    ASSERT_TRUE(device.set("M", 5, {1}));
    // X and Y addresses are octal while the controller script counts in decimal: X17 is 1 x 8 + 7
    // = 15. Y5 is the same in both.
    ASSERT_TRUE(device.set("X", 15, {1}));
    ASSERT_TRUE(device.set("T", 5, {250}));
    ASSERT_TRUE(device.set("C", 5, {7}));
    ASSERT_TRUE(device.set("C", 200, {100000}));
    SerialLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model), fxTags());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    // A named object, so that it lives through both host runs below.
    HostRootFolder hostRoot(root.path());

    const QString watched = QStringLiteral("d100,m5,x17,y5,t5,c5,c200,d8000");
    const HostRun first = runHost({"--project", project.path(), "--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"d100", "1234"}, {"m5", "1"}, {"x17", "1"}, {"y5", "0"}, {"t5", "250"},
                 {"c5", "7"},      {"c200", "100000"}, {"d8000", "65535"}};
    // The whole list is compared, not just its last entry: an unchanged value must be printed
    // exactly once, with no wrong one before it. Y5 was never set and reads 0.
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n" << qPrintable(first.out.join('\n'));

    // X17 is the one watched tag left unwritten; it must still read 1 afterwards.
    const HostRun second = runHost({"--project", project.path(), "--watch", watched, "--write", "d100=777",
                                    "--write", "m5=0", "--write", "y5=1", "--write", "t5=300", "--write", "c5=9",
                                    "--write", "c200=123456", "--write", "d8000=42", "--duration", "1.5"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(device.get("D", 100, 1), QList<int>{777});
    EXPECT_EQ(device.get("D", 8000, 1), QList<int>{42});
    // Reads M4 to M6, so that a write spilling over to a neighbouring bit would show. M5 was 1
    // before; Y5 below goes the other way, from 0 to 1.
    EXPECT_EQ(device.get("M", 4, 3), QList<int>({0, 0, 0}));
    EXPECT_EQ(device.get("Y", 4, 3), QList<int>({0, 1, 0}));
    EXPECT_EQ(device.get("T", 5, 1), QList<int>{300});
    EXPECT_EQ(device.get("C", 5, 1), QList<int>{9});
    EXPECT_EQ(device.get("C", 200, 1), QList<int>{123456});
    const struct
    {
        const char *tag;
        const char *value;
    } written[] = {{"d100", "777"}, {"m5", "0"}, {"y5", "1"}, {"t5", "300"}, {"c5", "9"}, {"c200", "123456"},
                   {"d8000", "42"}, {"x17", "1"}};
    // Only the last value counts here, as the old one may be printed before the write takes
    // effect, such as 1234 before 777 for d100.
    for (const auto &w : written)
        EXPECT_EQ(second.lastValue(w.tag), QLatin1String(w.value)) << w.tag << "\n" << qPrintable(second.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMelsecFx,
                         ::testing::Values(Plugin{"fx2n_progport_drv", "Mitsubishi FX2N Series"},
                                           Plugin{"winmo_plc_d_drv", "WINMO DPD"}),
                         [](const ::testing::TestParamInfo<Plugin> &info) {
                             // The first four letters tell the rows apart: "fx2n" gives Fx2n,
                             // anything else Dpd. Test names must be unique, so a third plug-in
                             // needs a case of its own.
                             return std::string(info.param.driver).substr(0, 4) == "fx2n" ? "Fx2n" : "Dpd";
                         });
