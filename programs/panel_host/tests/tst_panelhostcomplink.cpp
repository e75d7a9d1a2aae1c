// The host end to end on a project with two computer-link links, an
// A-series one (AJ71, AnA/AnU or format 4) and an FX one (FX3U or FX/FX2N
// board): each link's COM port is one end of a socat pty pair below the
// host's root folder, the scripted computer-link PLC of its line the other.
// Tags of every device kind are watched and written, each write checked in
// the PLC's memory.
#include "deviceonport.h"
#include "hostrun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

namespace {

// The plug-ins of the two links and what differs with the A-series one.
struct PluginPair
{
    // Goes through the lambda at the end of the file into the test's name, so it must be unique
    // among the pairs and use characters googletest accepts there: letters, digits and
    // underscores.
    const char *name;
    const char *aDriver;
    const char *aModel;
    // Handed to the scripted A-series PLC as its --format argument, so it has to agree with
    // aDriver: "4" goes with the format 4 plug-in, "1" with the other two.
    const char *aFormat;
    const char *aTimer; // the timer value's address: TV10 or TN10
    const char *fxDriver;
    const char *fxModel;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PluginPair; without it a failing case would print the struct's raw bytes.
void PrintTo(const PluginPair &pair, std::ostream *out)
{
    *out << pair.name;
}

// `link` counts from 1 in the order of the project's link list. `type` goes with the kind of
// address: 0 for the bit tags here, 4 for the word tags, and 6 for C200, whose values do not fit
// in 16 bits.
QJsonObject tag(int id, const char *name, int link, int type, const char *address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

// The A-series PLC on COM1, the FX on COM2.
class ComplinkProject
{
public:
    explicit ComplinkProject(const PluginPair &plugins)
    {
        // The tags name their link by number, so 1 must stay the A-series link and 2 the FX one in
        // the list below. The timer's address comes from the plug-in pair; its tag name is the
        // same for all pairs, so the checks need not know which spelling was used.
        const QJsonArray tags{
            tag(1, "a_d100", 1, 4, "D100"),   tag(2, "a_w1f", 1, 4, "W1F"),       tag(3, "a_m100", 1, 0, "M100"),
            tag(4, "a_x1f", 1, 0, "X1F"),     tag(5, "a_d200a", 1, 0, "D200.A"),
            tag(6, "a_timer", 1, 4, plugins.aTimer),
            tag(11, "b_d100", 2, 4, "D100"),  tag(12, "b_m5", 2, 0, "M5"),      tag(13, "b_x17", 2, 0, "X17"),
            tag(14, "b_y5", 2, 0, "Y5"),      tag(15, "b_t5", 2, 4, "T5"),      tag(16, "b_c200", 2, 6, "C200"),
            tag(17, "b_ts5", 2, 0, "TS5"),
        };
        const QList<SerialLinkSpec> links{{plugins.aDriver, plugins.aModel, 19200},
                                          {plugins.fxDriver, plugins.fxModel, 19200}};
        m_project = std::make_unique<SerialLinkProject>(links, tags);
    }

    QString error() const { return m_project->error(); }
    QString path() const { return m_project->path(); }

private:
    // Held by pointer because the tags and links it is built from are put together in the
    // constructor's body.
    std::unique_ptr<SerialLinkProject> m_project;
};

class PanelHostComplink : public ::testing::TestWithParam<PluginPair>
{
protected:
    // Each line needs its port below the root folder before a host runs. The macro around start()
    // matters: a fatal failure inside a helper returns from the helper alone, and SetUp would go
    // on with a dead device.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(aLine.start(root.path(), "ttyO0"));
        ASSERT_NO_FATAL_FAILURE(fxLine.start(root.path(), "ttyO1"));
    }

    // Declared before the two lines so that it is destroyed after them: their ports lie in this
    // folder.
    QTemporaryDir root;
    // GetParam() can be used in a member initialiser because googletest sets the parameter before
    // it constructs the fixture.
    DeviceOnPort aLine{QStringLiteral("melsec_complink/complinkdevice.py"),
                       {QStringLiteral("--line"), QStringLiteral("a"), QStringLiteral("--format"),
                        QLatin1String(GetParam().aFormat)}};
    DeviceOnPort fxLine{QStringLiteral("melsec_complink/complinkdevice.py"),
                        {QStringLiteral("--line"), QStringLiteral("fx")}};
    // Short names for the devices inside the two lines; as references to members they must be
    // declared after aLine and fxLine.
    ScriptedDevice &aPlc = aLine.device;
    ScriptedDevice &fxPlc = fxLine.device;
};

} // namespace

TEST_P(PanelHostComplink, TagsOfBothPlcsAreWatchedAndEachWriteReachesItsMemory)
{
    // The memory is filled before the host first runs, because the first run's check accepts a
    // single value per tag: a zero read earlier would fail it.
    ASSERT_TRUE(aPlc.set("D", 100, {1234}));
    ASSERT_TRUE(aPlc.set("W", 0x1F, {0xBEEF}));
    ASSERT_TRUE(aPlc.set("M", 100, {1}));
    // X on the A-series is numbered in hexadecimal, so the tag's X1F is input 0x1F, that is 31.
    ASSERT_TRUE(aPlc.set("X", 0x1F, {1}));
    // 0x0400 has bit 10 alone set, and D200.A names that bit in hexadecimal, so the tag must read
    // 1.
    ASSERT_TRUE(aPlc.set("D", 200, {0x0400}));
    // The value is kept under TN whether the pair's tag address is written TV10 or TN10.
    ASSERT_TRUE(aPlc.set("TN", 10, {250}));
    ASSERT_TRUE(fxPlc.set("D", 100, {4321}));
    ASSERT_TRUE(fxPlc.set("M", 5, {1}));
    // X on the FX is numbered in octal: the tag's X17 is 1 * 8 + 7 = 15 here.
    ASSERT_TRUE(fxPlc.set("X", 15, {1}));
    ASSERT_TRUE(fxPlc.set("TN", 5, {99}));
    // 100000 is above 65535, so a read that took 16 bits of C200 would show a wrong value.
    ASSERT_TRUE(fxPlc.set("CN", 200, {100000}));
    ASSERT_TRUE(fxPlc.set("TS", 5, {1}));
    ComplinkProject project(GetParam());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QString watched = QStringLiteral("a_d100,a_w1f,a_m100,a_x1f,a_d200a,a_timer,"
                                           "b_d100,b_m5,b_x17,b_y5,b_t5,b_c200,b_ts5");
    const HostRun first = runHost({"--project", project.path(), "--watch", watched, "--duration", "3"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    // Values are shown in unsigned decimal: 0xBEEF in W1F becomes 48879. Y5 was not preset and
    // must read 0.
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {
        {"a_d100", "1234"}, {"a_w1f", "48879"}, {"a_m100", "1"}, {"a_x1f", "1"},  {"a_d200a", "1"},
        {"a_timer", "250"}, {"b_d100", "4321"}, {"b_m5", "1"},   {"b_x17", "1"},  {"b_y5", "0"},
        {"b_t5", "99"},     {"b_c200", "100000"}, {"b_ts5", "1"},
    };
    // The whole list is compared, so a wrong value shown for a moment before the right one fails
    // too.
    for (const auto &s : shown)
        EXPECT_EQ(first.values(s.tag), QStringList{QLatin1String(s.value)})
            << s.tag << "\n" << qPrintable(first.out.join('\n'));

    // The same tags are watched again, so the run shows what is read back as well as writing. 4660
    // is 0x1234, which the check of W1F below expects.
    const HostRun second = runHost({"--project", project.path(), "--watch", watched,
                                    "--write", "a_d100=777", "--write", "a_w1f=4660", "--write", "a_m100=0",
                                    "--write", "a_d200a=0", "--write", "a_timer=300",
                                    "--write", "b_d100=888", "--write", "b_m5=0", "--write", "b_y5=1",
                                    "--write", "b_t5=5", "--write", "b_c200=654321", "--duration", "3"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(aPlc.get("D", 100, 1), QList<int>{777});
    EXPECT_EQ(aPlc.get("W", 0x1F, 1), QList<int>{0x1234});
    // M99 to M101 are read together: M100 was 1 and must now be 0, and a write that spilled onto a
    // neighbour would show as a 1.
    EXPECT_EQ(aPlc.get("M", 99, 3), QList<int>({0, 0, 0}));
    // Clearing bit 10 of 0x0400 leaves the whole word 0, so this also shows that no other bit was
    // set.
    EXPECT_EQ(aPlc.get("D", 200, 1), QList<int>{0});
    EXPECT_EQ(aPlc.get("TN", 10, 1), QList<int>{300});
    EXPECT_EQ(fxPlc.get("D", 100, 1), QList<int>{888});
    EXPECT_EQ(fxPlc.get("M", 4, 3), QList<int>({0, 0, 0}));
    // Y4 to Y6: the middle bit alone may be set.
    EXPECT_EQ(fxPlc.get("Y", 4, 3), QList<int>({0, 1, 0}));
    EXPECT_EQ(fxPlc.get("TN", 5, 1), QList<int>{5});
    EXPECT_EQ(fxPlc.get("CN", 200, 1), QList<int>{654321});
    // The last two entries are inputs that were not written and must still read 1 after all the
    // writes around them.
    const struct
    {
        const char *tag;
        const char *value;
    } written[] = {
        {"a_d100", "777"}, {"a_w1f", "4660"}, {"a_m100", "0"}, {"a_d200a", "0"}, {"a_timer", "300"},
        {"b_d100", "888"}, {"b_m5", "0"},     {"b_y5", "1"},   {"b_t5", "5"},    {"b_c200", "654321"},
        {"a_x1f", "1"},    {"b_x17", "1"},
    };
    // The last value counts here, not the whole list, since a tag may first show what the PLC held
    // before the write.
    for (const auto &w : written)
        EXPECT_EQ(second.lastValue(w.tag), QLatin1String(w.value))
            << w.tag << "\n" << qPrintable(second.out.join('\n'));
}

// Each A-series plug-in runs once beside an FX one; the FX3U plug-in serves two of the pairs.
// Model names and formats must fit their drivers.
INSTANTIATE_TEST_SUITE_P(
    PluginPairs, PanelHostComplink,
    ::testing::Values(PluginPair{"Aj71AndFx3u", "melsec_aj71_drv", "Mitsubishi AJ71", "1", "TV10", "fx3u_complink_drv",
                                 "Mitsubishi FX3U Series 232/485BD"},
                      PluginPair{"AnAAndFx", "melsec_aj71_ana_drv", "Mitsubishi AJ71 for AnA/AnU", "1", "TN10",
                                 "fx_complink_drv", "Mitsubishi FX/FX2N Series 232/485BD"},
                      PluginPair{"Format4AndFx3u", "melsec_aj71_format4_drv", "Mitsubishi AJ71 Format4", "4", "TN10",
                                 "fx3u_complink_drv", "Mitsubishi FX3U Series 232/485BD"}),
    [](const ::testing::TestParamInfo<PluginPair> &info) { return info.param.name; });
