// The host end to end on a project with two FX programming-port links, one
// of the older FX series and one of the FX3U, for each pair of plug-ins:
// each link's COM port is one end of a socat pty pair below the host's
// root folder, the scripted FX controller of its line the other. Tags of
// every device kind are watched and written, each write checked in the
// controller's memory.
#include "deviceonport.h"
#include "hostrun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The plug-ins of the two links, older line first.
struct PluginPair
{
    // Becomes the last part of each test's name, so it must be unique and hold only letters,
    // digits and underscores, as googletest demands of parameter names.
    const char *name;
    const char *olderDriver;
    const char *olderModel;
    const char *fx3uDriver;
    const char *fx3uModel;
};

// The link counts from 1 in the order of the project's link list. In the table below, type 0 goes
// with the bit devices (M, X, Y, S), 4 with D, T and R, and 6 with C200, whose values need more
// than 16 bits.
QJsonObject tag(int id, const char *name, int link, int type, const char *address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

// The older line's controller on COM1, the FX3U on COM2.
class FxLinesProject
{
public:
    // Both lines get nearly the same tags, told apart by the prefixes a_ and b_, so a value taken
    // from the wrong link shows up as a mismatch: D100 exists on both, with different contents.
    explicit FxLinesProject(const PluginPair &plugins)
    {
        // X and Y addresses are octal, as on the FX controllers: X17 is input 1 * 8 + 7 = 15, the
        // index the test sets in the device. The other addresses are decimal. The high ones, such
        // as M7679, T511 and R32767, are on the FX3U link only.
        const QJsonArray tags{
            tag(1, "a_d100", 1, 4, "D100"),    tag(2, "a_m1535", 1, 0, "M1535"), tag(3, "a_x17", 1, 0, "X17"),
            tag(4, "a_y5", 1, 0, "Y5"),        tag(5, "a_t5", 1, 4, "T5"),       tag(6, "a_c200", 1, 6, "C200"),
            tag(7, "a_d8255", 1, 4, "D8255"),
            tag(11, "b_d100", 2, 4, "D100"),   tag(12, "b_m7679", 2, 0, "M7679"), tag(13, "b_x17", 2, 0, "X17"),
            tag(14, "b_y5", 2, 0, "Y5"),       tag(15, "b_t511", 2, 4, "T511"),   tag(16, "b_c200", 2, 6, "C200"),
            tag(17, "b_r32767", 2, 4, "R32767"), tag(18, "b_s4095", 2, 0, "S4095"),
        };
        // The order decides the ports: the first link is link 1 on COM1, where the older
        // controller answers at ttyO0, the second is link 2 at ttyO1.
        const QList<SerialLinkSpec> links{{plugins.olderDriver, plugins.olderModel},
                                          {plugins.fx3uDriver, plugins.fx3uModel}};
        m_project = std::make_unique<SerialLinkProject>(links, tags);
    }

    // To be checked before path() is used; an empty text means the project was built.
    QString error() const { return m_project->error(); }
    QString path() const { return m_project->path(); }

private:
    std::unique_ptr<SerialLinkProject> m_project;
};

class PanelHostFxLines : public ::testing::TestWithParam<PluginPair>
{
protected:
    // A fatal assertion inside start() would only leave start() itself. The wrapper ends SetUp as
    // well, and googletest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(olderLine.start(root.path(), "ttyO0"));
        ASSERT_NO_FATAL_FAILURE(fx3uLine.start(root.path(), "ttyO1"));
    }

    // Declared before the two lines so that it is destroyed after them: their ports lie in this
    // folder.
    QTemporaryDir root;
    // One script plays both controllers; its --line argument chooses which.
    DeviceOnPort olderLine{QStringLiteral("melsec_fx/fx2ndevice.py"), {QStringLiteral("--line"), QStringLiteral("fx")}};
    DeviceOnPort fx3uLine{QStringLiteral("melsec_fx/fx2ndevice.py"),
                          {QStringLiteral("--line"), QStringLiteral("fx3u")}};
    // Short names for the devices inside the two lines. They bind to members declared above and
    // must stay below them.
    ScriptedDevice &older = olderLine.device;
    ScriptedDevice &fx3u = fx3uLine.device;
};

} // namespace

TEST_P(PanelHostFxLines, TagsOfBothControllersAreWatchedAndEachWriteReachesItsMemory)
{
    ASSERT_TRUE(older.set("D", 100, {1234}));
    ASSERT_TRUE(older.set("M", 1535, {1}));
    // X17 in octal is index 15 here.
    ASSERT_TRUE(older.set("X", 15, {1}));
    ASSERT_TRUE(older.set("T", 5, {250}));
    // 100000 does not fit in 16 bits (at most 65535), so a tag read as a single word would show
    // 34464.
    ASSERT_TRUE(older.set("C", 200, {100000}));
    // The largest 16-bit word, which has to show as 65535 and not as -1.
    ASSERT_TRUE(older.set("D", 8255, {65535}));
    ASSERT_TRUE(fx3u.set("D", 100, {4321}));
    ASSERT_TRUE(fx3u.set("M", 7679, {1}));
    ASSERT_TRUE(fx3u.set("T", 511, {99}));
    ASSERT_TRUE(fx3u.set("C", 200, {70000}));
    // The FX3U's X17, Y5 and S4095 are left unset, and so is the older line's Y5; the first run
    // expects 0 for them.
    ASSERT_TRUE(fx3u.set("R", 32767, {32767}));
    FxLinesProject project(GetParam());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QString watched = QStringLiteral("a_d100,a_m1535,a_x17,a_y5,a_t5,a_c200,a_d8255,"
                                           "b_d100,b_m7679,b_x17,b_y5,b_t511,b_c200,b_r32767,b_s4095");
    const HostRun first = runHost({"--project", project.path(), "--watch", watched, "--duration", "3"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {
        {"a_d100", "1234"}, {"a_m1535", "1"},    {"a_x17", "1"},   {"a_y5", "0"},      {"a_t5", "250"},
        {"a_c200", "100000"}, {"a_d8255", "65535"}, {"b_d100", "4321"}, {"b_m7679", "1"}, {"b_x17", "0"},
        {"b_y5", "0"},      {"b_t511", "99"},    {"b_c200", "70000"}, {"b_r32767", "32767"}, {"b_s4095", "0"},
    };
    // Comparing with a list of one value also fails a tag that showed a wrong value first and the
    // right one later.
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)})
            << s.tag << "\n" << qPrintable(first.out.join('\n'));

    // Each written value differs from the one the first run showed, bits being flipped, so a write
    // that got lost cannot pass. X17 is watched but not written.
    const HostRun second = runHost({"--project", project.path(), "--watch", watched,
                                    "--write", "a_d100=777", "--write", "a_m1535=0", "--write", "a_y5=1",
                                    "--write", "a_t5=300", "--write", "a_c200=123456", "--write", "a_d8255=42",
                                    "--write", "b_d100=888", "--write", "b_m7679=0", "--write", "b_y5=1",
                                    "--write", "b_t511=5", "--write", "b_c200=654321", "--write", "b_r32767=12",
                                    "--write", "b_s4095=1", "--duration", "3"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(older.get("D", 100, 1), QList<int>{777});
    // Read together with its neighbour: M1535 went from 1 to 0 and M1534 stayed 0.
    EXPECT_EQ(older.get("M", 1534, 2), QList<int>({0, 0}));
    // Y4 to Y6: only the middle one may be set, which catches a write that lands one bit off or
    // covers a whole group.
    EXPECT_EQ(older.get("Y", 4, 3), QList<int>({0, 1, 0}));
    EXPECT_EQ(older.get("T", 5, 1), QList<int>{300});
    EXPECT_EQ(older.get("C", 200, 1), QList<int>{123456});
    EXPECT_EQ(older.get("D", 8255, 1), QList<int>{42});
    EXPECT_EQ(fx3u.get("D", 100, 1), QList<int>{888});
    EXPECT_EQ(fx3u.get("M", 7678, 2), QList<int>({0, 0}));
    EXPECT_EQ(fx3u.get("Y", 4, 3), QList<int>({0, 1, 0}));
    EXPECT_EQ(fx3u.get("T", 511, 1), QList<int>{5});
    EXPECT_EQ(fx3u.get("C", 200, 1), QList<int>{654321});
    EXPECT_EQ(fx3u.get("R", 32767, 1), QList<int>{12});
    EXPECT_EQ(fx3u.get("S", 4094, 2), QList<int>({0, 1}));
    const struct
    {
        const char *tag;
        const char *value;
    } written[] = {
        {"a_d100", "777"},  {"a_m1535", "0"},    {"a_y5", "1"},     {"a_t5", "300"},   {"a_c200", "123456"},
        {"a_d8255", "42"},  {"b_d100", "888"},   {"b_m7679", "0"},  {"b_y5", "1"},     {"b_t511", "5"},
        {"b_c200", "654321"}, {"b_r32767", "12"}, {"b_s4095", "1"},
    };
    // The last value counts here, since a tag may show its old value before the written one.
    for (const auto &w : written)
        EXPECT_EQ(second.lastValue(w.tag), QLatin1String(w.value))
            << w.tag << "\n" << qPrintable(second.out.join('\n'));
}

// The whole test runs once for each pair, with fresh devices and a fresh folder each time.
INSTANTIATE_TEST_SUITE_P(
    PluginPairs, PanelHostFxLines,
    ::testing::Values(PluginPair{"Mitsubishi", "fx_progport_drv", "Mitsubishi FX Series", "fx3u_progport_drv",
                                 "Mitsubishi FX3U Series"},
                      PluginPair{"WinmoDpcDpe", "winmo_plc_c_drv", "WINMO DPC", "winmo_plc_e_drv", "WINMO DPE"},
                      PluginPair{"WinmoDpbDpf", "winmo_plc_b_drv", "WINMO DPB", "winmo_plc_f_drv", "WINMO DPF"}),
    [](const ::testing::TestParamInfo<PluginPair> &info) { return info.param.name; });
