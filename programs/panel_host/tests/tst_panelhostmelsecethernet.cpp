// The host end to end on projects with an FX Ethernet link, one per
// plug-in (the FX3U Ethernet adapter in 1E frames, the FX5U built-in port
// in SLMP), against the scripted MELSEC station: word, double-word and bit
// tags watched and written, the station's memory read back after each
// write, and a station that misbehaves for a while giving no wrong value
// before the right one resumes.
#include "fixtureproject.h"
#include "hostrun.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tag, the value the station starts with and the one written to it, and
// where the station keeps it.
struct TagCase
{
    const char *name;
    const char *address;
    int type;
    const char *area;
    int number;
    QList<int> initial;
    const char *shown;
    const char *written;
    QList<int> memory;
};

struct Plugin
{
    const char *driver;
    const char *model;
    const char *frame; // the station's --frame
    QList<TagCase> tags;
};

const QList<TagCase> commonTags = {
    {"d100", "D100", 4, "D", 100, {4660}, "4660", "777", {777}},
    {"d102_long", "D102", 5, "D", 102, {0x0012, 0x0001}, "65554", "-2", {0xFFFE, 0xFFFF}},
    {"m5", "M5", 0, "M", 5, {1}, "1", "0", {0}},
    {"x17", "X17", 0, "X", 15, {0}, "0", "1", {1}},
};

const Plugin plugins[] = {
    {"fx3u_eth_adapter_drv", "FX3U-ENET-ADP", "1e",
     commonTags + QList<TagCase>{{"c200", "C200", 5, "CN", 200, {70000}, "70000", "-2", {-2}},
                                 {"tn3", "TN3", 4, "TN", 3, {12}, "12", "300", {300}}}},
    {"fx5u_builtin_eth_drv", "FX5U Ethernet", "slmp",
     commonTags + QList<TagCase>{{"lcn10", "LCN10", 5, "LCN", 10, {70000}, "70000", "-2", {-2}},
                                 {"sw1f", "SW1F", 3, "SW", 0x1F, {0xFFD6}, "-42", "-300", {0xFED4}}}},
};

std::string pluginName(const ::testing::TestParamInfo<Plugin> &info)
{
    return info.param.driver;
}

// The station, and a project whose one link reaches it at its port.
class EthernetProject
{
public:
    explicit EthernetProject(const Plugin &plugin)
        : m_plugin(plugin)
        , m_station(QStringLiteral("melsec_q/mcdevice.py"), {QStringLiteral("--frame"), QLatin1String(plugin.frame)})
    {
    }

    bool start()
    {
        if (!m_station.startTcp())
            return fail(m_station.lastError());
        QJsonArray tags;
        int id = 1;
        for (const TagCase &tag : m_plugin.tags) {
            tags.append(QJsonObject{{"id", id++}, {"name", tag.name}, {"link", 1}, {"type", tag.type},
                                    {"address", tag.address}});
        }
        const QJsonObject description{
            {"links", QJsonArray{QJsonObject{{"id", 1}, {"name", "FX"}, {"port", 2000}, {"driver", m_plugin.driver},
                                             {"model", m_plugin.model}}}},
            {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}, {"timeout", 300},
                                             {"retry", 1}, {"default", 1}, {"name", "FX CPU"}}}},
            {"settings", QJsonObject{{"link_ip_data", QStringLiteral("1:127.0.0.1&%1$%").arg(m_station.tcpPort())}}},
            {"tags", tags},
        };
        QString error;
        if (!FixtureProject::build(description, m_app.path(), &error))
            return fail(error);
        const QString plugin = QStringLiteral("drivers/lib%1.so").arg(QLatin1String(m_plugin.driver));
        if (!QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin), m_app.filePath(plugin)))
            return fail(QStringLiteral("cannot copy the driver plug-in"));
        return true;
    }

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }
    ScriptedDevice &station() { return m_station; }

private:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    Plugin m_plugin;
    ScriptedDevice m_station;
    TempAppDir m_app;
    QString m_error;
};

class PanelHostMelsecEthernet : public ::testing::TestWithParam<Plugin>
{
protected:
    void SetUp() override
    {
        project = std::make_unique<EthernetProject>(GetParam());
        ASSERT_TRUE(project->start()) << qPrintable(project->error());
    }

    HostRun run(const QStringList &arguments)
    {
        return runHost(QStringList{"--project", project->path()} + arguments);
    }

    std::unique_ptr<EthernetProject> project;
};

} // namespace

TEST_P(PanelHostMelsecEthernet, TagsOfTheStationAreWatchedAndEachWriteReachesItsMemory)
{
    ScriptedDevice &station = project->station();
    QStringList names;
    for (const TagCase &tag : GetParam().tags) {
        ASSERT_TRUE(station.set(QLatin1String(tag.area), tag.number, tag.initial)) << tag.name;
        names << QLatin1String(tag.name);
    }
    const HostRun first = run({"--watch", names.join(','), "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    for (const TagCase &tag : GetParam().tags) {
        EXPECT_EQ(first.values(QLatin1String(tag.name)), QStringList({QLatin1String(tag.shown)}))
            << tag.name << qPrintable(first.out.join('\n'));
    }

    for (const TagCase &tag : GetParam().tags) {
        const QString name = QLatin1String(tag.name);
        const HostRun written =
            run({"--watch", name, "--write", name + "=" + QLatin1String(tag.written), "--duration", "1"});
        ASSERT_EQ(written.exitCode, 0) << tag.name << ": " << qPrintable(written.err);
        EXPECT_EQ(written.lastValue(name), QLatin1String(tag.written))
            << tag.name << qPrintable(written.out.join('\n'));
        EXPECT_EQ(station.get(QLatin1String(tag.area), tag.number, tag.memory.size()), tag.memory) << tag.name;
    }
    // The neighbours of the written words and bits kept their values.
    EXPECT_EQ(station.get("D", 104, 1), QList<int>({0}));
    EXPECT_EQ(station.get("M", 4, 1), QList<int>({0}));
    EXPECT_EQ(station.get("X", 14, 1), QList<int>({0}));
}

TEST_P(PanelHostMelsecEthernet, AStationThatMisbehavesForAWhileGivesNoWrongValue)
{
    ScriptedDevice &station = project->station();
    ASSERT_TRUE(station.set("D", 100, {4660}));
    ASSERT_TRUE(station.fault(QStringLiteral("silence"), 2));
    const HostRun run1 = run({"--watch", "d100", "--duration", "3"});
    ASSERT_EQ(run1.exitCode, 0) << qPrintable(run1.err);
    EXPECT_EQ(run1.values("d100"), QStringList({"4660"})) << qPrintable(run1.out.join('\n'));

    ASSERT_TRUE(station.fault(QStringLiteral("short_data"), 3));
    ASSERT_TRUE(station.fault(QStringLiteral("end_code"), 2));
    ASSERT_TRUE(station.fault(QStringLiteral("bad_head"), 2));
    // Each fault that closes the connection costs the reconnect pause.
    const HostRun run2 = run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run2.exitCode, 0) << qPrintable(run2.err);
    EXPECT_EQ(run2.values("d100"), QStringList({"4660"})) << qPrintable(run2.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMelsecEthernet, ::testing::ValuesIn(plugins), pluginName);
