// The host end to end on the sample's two Logix links (testing/fixtures/
// sample_logix.json), a CompactLogix in slot 2 and a Micro800, both served
// by the scripted Logix target on 127.0.0.1: a tag of each address form
// watched and written, each write checked in the target's tag table. The
// array definitions and the CPU slot come from the project's tag rows.
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QList<int> codes(const QByteArray &text)
{
    QList<int> values;
    for (char c : text)
        values << int(uchar(c));
    return values;
}

class PanelHostLogix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.startTcp()) << qPrintable(target.lastError());
        QString error;
        const QString peer = QStringLiteral("127.0.0.1&%1$%").arg(target.tcpPort());
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_LOGIX_SAMPLE), app.path(),
                                                  {{"LINK_IP_DATA", "21:" + peer + "22:" + peer}}, &error))
            << qPrintable(error);
        for (const char *name : {"drivers/libcompactlogix_eip_drv.so", "drivers/libmicro800_eip_drv.so"}) {
            const QString plugin = QLatin1String(name);
            ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin),
                                    app.filePath(plugin)));
        }
    }

    // An LREAL is one 64-bit element; a JSON number holds this pattern exactly.
    quint64 lreal()
    {
        const QJsonObject answer = target.control({{"op", "get"}, {"area", "LrealTag"}, {"start", 0}, {"count", 1}});
        return quint64(answer.value("values").toArray().at(0).toDouble());
    }

    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", app.path()} + arguments); }

    // The CPU sits in slot 2: a connection routed elsewhere is refused.
    ScriptedDevice target{QStringLiteral("eip/eipdevice.py"),
                          {"--slot", "2", "--tag", "Msg.DATA:SINT:20", "--tag", "Msg.LEN:DINT"}};
    TempAppDir app;
};

} // namespace

TEST_F(PanelHostLogix, TagsOfEachFormAreWatchedAndEachWriteReachesTheTarget)
{
    ASSERT_TRUE(target.set("DintTag", 0, {123456}));
    ASSERT_TRUE(target.set("RealTag", 0, {0x3FC00000})); // 1.5
    ASSERT_TRUE(target.set("DintArray", 3, {-7}));
    ASSERT_TRUE(target.set("Grid", 6, {612}));
    ASSERT_TRUE(target.set("IntTag", 0, {0x0008}));
    ASSERT_TRUE(target.set("Msg.DATA", 0, codes("Logix")));
    // A string's LEN says how many of its characters count.
    ASSERT_TRUE(target.set("Msg.LEN", 0, {5}));
    ASSERT_TRUE(target.set("UdintTag", 0, {70000}));
    ASSERT_TRUE(target.set("RealArray", 2, {0x40A00000})); // 5

    const HostRun first = run({"--watch", "lgx_dint,lgx_real,lgx_element,lgx_grid,lgx_bit,lgx_text,m8_lreal,m8_udint,"
                                          "m8_element",
                               "--duration", "2"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"lgx_dint", "123456"}, {"lgx_real", "1.5"},  {"lgx_element", "-7"}, {"lgx_grid", "612"},
                 {"lgx_bit", "1"},       {"lgx_text", "Logix"}, {"m8_lreal", "0"},  {"m8_udint", "70000"},
                 {"m8_element", "5"}};
    for (const auto &s : shown)
        EXPECT_EQ(first.lastValue(s.tag), QLatin1String(s.value)) << s.tag << "\n" << qPrintable(first.out.join('\n'));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(target, runOnProject, {
        {"lgx_dint", "-42", "DintTag", 0, {-42}},
        {"lgx_element", "99", "DintArray", 3, {99}},
        {"lgx_grid", "1212", "Grid", 6, {1212}},
        {"lgx_real", "2.25", "RealTag", 0, {0x40100000}},
        {"lgx_bit", "0", "IntTag", 0, {0}},
        {"lgx_text", "Hi", "Msg.DATA", 0, {'H', 'i', 0, 0, 0, 0, 0, 0, 0}},
        {"m8_udint", "5", "UdintTag", 0, {5}},
        {"m8_element", "-2", "RealArray", 2, {int(0xC0000000)}},
    }));
    const HostRun lrealWritten = run({"--watch", "m8_lreal", "--write", "m8_lreal=-0.75", "--duration", "1"});
    ASSERT_EQ(lrealWritten.exitCode, 0) << qPrintable(lrealWritten.err);
    EXPECT_EQ(lrealWritten.lastValue("m8_lreal"), "-0.75");
    EXPECT_EQ(lreal(), 0xBFE8000000000000ULL);
    // The neighbours kept their values.
    EXPECT_EQ(target.get("DintArray", 2, 1), QList<int>({0}));
    EXPECT_EQ(target.get("Grid", 7, 1), QList<int>({0}));
}
