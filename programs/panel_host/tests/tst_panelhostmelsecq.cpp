// The host end to end on projects with an MC-protocol link, one per driver
// (QJ71E71 in 3E binary and in 3E ASCII on TCP, QJ71C24 in 3C on a pty
// below the host's root folder), against the scripted MELSEC station: tags
// of word, double-word and bit devices watched and written, the station's
// memory read back after each write, and a station that misbehaves for a
// while giving no wrong value before the right one resumes.
#include "devicewrites.h"
#include "fixtureproject.h"
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Plugin
{
    const char *driver;
    const char *model;
    const char *frame; // the station's --frame
    bool serial;
};

const Plugin plugins[] = {
    {"mc_3e_binary_drv", "Mitsubishi QJ71E71 Series", "3e-binary", false},
    {"mc_3e_ascii_drv", "Mitsubishi QJ71E71 Series(ASCII)", "3e-ascii", false},
    {"mc_3c_serial_drv", "Mitsubishi QJ71C24 Series", "3c", true},
};

std::string pluginName(const ::testing::TestParamInfo<Plugin> &info)
{
    return info.param.driver;
}

const int stationNumber = 2;
const int panelStation = 1;

// The station, and a project whose one link reaches it: on TCP at the
// station's port, on COM1 (a pty linked below the root folder) at 19200.
class MelsecProject
{
public:
    explicit MelsecProject(const Plugin &plugin)
        : m_plugin(plugin)
        , m_station(QStringLiteral("melsec_q/mcdevice.py"), stationArguments(plugin))
    {
    }

    bool start()
    {
        if (m_plugin.serial) {
            if (!m_pty.start() || !m_pty.linkBelow(m_root.path(), QStringLiteral("ttyS0")))
                return fail(QStringLiteral("no pty below the root folder: ") + m_pty.lastError());
            if (!m_station.startSerial(m_pty.slaveSide()))
                return fail(m_station.lastError());
        } else if (!m_station.startTcp()) {
            return fail(m_station.lastError());
        }
        const QJsonArray tags{
            QJsonObject{{"id", 1}, {"name", "d100"}, {"link", 1}, {"type", 4}, {"address", "D100"}},
            QJsonObject{{"id", 2}, {"name", "d102_long"}, {"link", 1}, {"type", 5}, {"address", "D102"}},
            QJsonObject{{"id", 3}, {"name", "w1a"}, {"link", 1}, {"type", 3}, {"address", "W1A"}},
            QJsonObject{{"id", 4}, {"name", "m5"}, {"link", 1}, {"type", 0}, {"address", "M5"}},
            QJsonObject{{"id", 5}, {"name", "x1f"}, {"link", 1}, {"type", 0}, {"address", "X1F"}},
            QJsonObject{{"id", 6}, {"name", "zr70000"}, {"link", 1}, {"type", 4}, {"address", "ZR70000"}},
        };
        QJsonObject link{{"id", 1}, {"name", "MELSEC"}, {"driver", m_plugin.driver}, {"model", m_plugin.model}};
        QJsonObject description{
            {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 1}, {"station", stationNumber}, {"timeout", 300},
                                             {"retry", 1}, {"default", 1}, {"name", "Q CPU"}}}},
            {"tags", tags},
        };
        if (m_plugin.serial) {
            link.insert("port", 1001);
            link.insert("rs", 1);
            link.insert("baud", 19200);
            link.insert("hmiStation", panelStation);
        } else {
            link.insert("port", 2000);
            const QString ipData = QStringLiteral("1:127.0.0.1&%1$%").arg(m_station.tcpPort());
            description.insert("settings", QJsonObject{{"link_ip_data", ipData}});
        }
        description.insert("links", QJsonArray{link});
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
    QString rootPath() const { return m_root.path(); }
    ScriptedDevice &station() { return m_station; }

private:
    static QStringList stationArguments(const Plugin &plugin)
    {
        QStringList arguments{QStringLiteral("--frame"), QLatin1String(plugin.frame)};
        if (plugin.serial)
            arguments << QStringLiteral("--station") << QString::number(stationNumber);
        return arguments;
    }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    Plugin m_plugin;
    QTemporaryDir m_root;
    PtyPair m_pty;
    ScriptedDevice m_station;
    TempAppDir m_app;
    QString m_error;
};

class PanelHostMelsecQ : public ::testing::TestWithParam<Plugin>
{
protected:
    void SetUp() override
    {
        project = std::make_unique<MelsecProject>(GetParam());
        ASSERT_TRUE(project->start()) << qPrintable(project->error());
        root = std::make_unique<HostRootFolder>(project->rootPath());
    }

    HostRun run(const QStringList &arguments)
    {
        return runHost(QStringList{"--project", project->path()} + arguments);
    }

    std::unique_ptr<MelsecProject> project;
    std::unique_ptr<HostRootFolder> root;
};

} // namespace

TEST_P(PanelHostMelsecQ, TagsOfTheStationAreWatchedAndEachWriteReachesItsMemory)
{
    ScriptedDevice &station = project->station();
    ASSERT_TRUE(station.set("D", 100, {4660}));
    ASSERT_TRUE(station.set("D", 102, {0x0012, 0x0001}));
    ASSERT_TRUE(station.set("W", 0x1A, {0xFFD6}));
    ASSERT_TRUE(station.set("M", 5, {1}));
    ASSERT_TRUE(station.set("X", 0x1F, {0}));
    ASSERT_TRUE(station.set("ZR", 0x70000, {77}));

    const HostRun first = run({"--watch", "d100,d102_long,w1a,m5,x1f,zr70000", "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.values("d100"), QStringList({"4660"})) << qPrintable(first.out.join('\n'));
    EXPECT_EQ(first.values("d102_long"), QStringList({"65554"}));
    EXPECT_EQ(first.values("w1a"), QStringList({"-42"}));
    EXPECT_EQ(first.values("m5"), QStringList({"1"}));
    EXPECT_EQ(first.values("x1f"), QStringList({"0"}));
    EXPECT_EQ(first.values("zr70000"), QStringList({"77"}));

    const auto runOnProject = [this](const QStringList &arguments) { return run(arguments); };
    ASSERT_NO_FATAL_FAILURE(expectWritesReachDevice(station, runOnProject, {
        {"d100", "777", "D", 100, {777}},
        {"d102_long", "-2", "D", 102, {0xFFFE, 0xFFFF}},
        {"w1a", "-300", "W", 0x1A, {0xFED4}},
        {"m5", "0", "M", 5, {0}},
        {"x1f", "1", "X", 0x1F, {1}},
        {"zr70000", "65535", "ZR", 0x70000, {0xFFFF}},
    }));
    // The neighbours of the written words and bits kept their values.
    EXPECT_EQ(station.get("D", 104, 1), QList<int>({0}));
    EXPECT_EQ(station.get("M", 4, 1), QList<int>({0}));
    EXPECT_EQ(station.get("X", 0x1E, 1), QList<int>({0}));
}

TEST_P(PanelHostMelsecQ, AStationThatMisbehavesForAWhileGivesNoWrongValue)
{
    ScriptedDevice &station = project->station();
    ASSERT_TRUE(station.set("D", 100, {4660}));
    // Silence first, then damaged replies of the frame, then the right one.
    ASSERT_TRUE(station.fault(QStringLiteral("silence"), 2));
    // Each failed exchange on the serial line leaves it a time-out to go
    // quiet: runs long enough for the faults on a busy machine.
    const HostRun run1 = run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run1.exitCode, 0) << qPrintable(run1.err);
    EXPECT_EQ(run1.values("d100"), QStringList({"4660"})) << qPrintable(run1.out.join('\n'));

    const QString damage = GetParam().serial ? QStringLiteral("bad_sum") : QStringLiteral("short_data");
    ASSERT_TRUE(station.fault(damage, 3));
    ASSERT_TRUE(station.fault(QStringLiteral("end_code"), 2));
    const HostRun run2 = run({"--watch", "d100", "--duration", "8"});
    ASSERT_EQ(run2.exitCode, 0) << qPrintable(run2.err);
    EXPECT_EQ(run2.values("d100"), QStringList({"4660"})) << qPrintable(run2.out.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMelsecQ, ::testing::ValuesIn(plugins), pluginName);
