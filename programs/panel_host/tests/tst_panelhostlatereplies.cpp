// The host end to end on a serial link of each family that once took a late
// reply for another request's: COM1 is the driver's end of the line relay
// below the host's root folder, the family's scripted device on its other
// end. While the device answers every request 1.2 to 6 times the time-out
// (200 ms, one retry) late, no tag shows a wrong value; once it answers in
// time, each tag shows its own value and nothing else.
#include "hostrun.h"
#include "latenesses.h"
#include "linerelay.h"
#include "scripteddevice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace {

struct Watched
{
    const char *address;
    const char *area;
    int element;
    int value;
};

struct SerialFamily
{
    const char *name;
    const char *driver;
    const char *model;
    int station;
    const char *script;
    QStringList arguments;
    Watched first;
    Watched second;
};

void PrintTo(const SerialFamily &family, std::ostream *out)
{
    *out << family.name;
}

const SerialFamily families[] = {
    {"Mewtocol", "panasonic_plc_drv", "Panasonic PLC Series", 1, "panasonic/mewtocoldevice.py", {"--stations", "1"},
     {"DT100", "DT@1", 100, 0x1234}, {"DT200", "DT@1", 200, 1}},
    {"FenmarFb", "fenmar", "Fenmar FB", 1, "fenmar/fbdevice.py", {"--stations", "1"},
     {"R0", "1:R", 0, 0x0A0B}, {"R10", "1:R", 10, 0x1234}},
    {"FenmarFbs", "fenmar_fbs_drv", "FBs/FBe", 1, "fenmar/fbdevice.py", {"--stations", "1"},
     {"R0", "1:R", 0, 0x0A0B}, {"R10", "1:R", 10, 0x1234}},
    {"CtcBinary", "ctc_bin_drv", "CTC Binary", 0, "ctc/ctcdevice.py", {},
     {"NR100", "NR", 100, 10000}, {"NR102", "NR", 102, 0x1234}},
    {"VigorAscii", "vigor_ascii_drv", "VB/VH/M Series", 1, "vigor/asciidevice.py", {},
     {"D100", "D", 100, 0x1234}, {"D9000", "D", 9000, 0x0102}},
    {"VigorVs", "vigor_bin_drv", "VS Series", 1, "vigor/vsdevice.py", {},
     {"D100", "D", 100, 0x1234}, {"D2345", "D", 2345, 0x0400}},
    {"MelsecQSerial", "melsec_q_serial_drv", "Mitsubishi Q Series", 0, "melsec_q_serial/qserialdevice.py", {},
     {"D100", "D", 100, 0x1234}, {"D200", "D", 200, 1}},
    {"ModbusRtu", "safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)", 1, "modbus/modbusdevice.py",
     {"--framing", "rtu"}, {"HR101", "HR", 100, 0x1234}, {"HR201", "HR", 200, 1}},
};

constexpr int timeoutMs = 200;

class PanelHostLateReplies : public ::testing::TestWithParam<std::tuple<SerialFamily, double>>
{
protected:
    const SerialFamily &family() const { return std::get<0>(GetParam()); }
    int lateMs() const { return int(std::get<1>(GetParam()) * timeoutMs); }

    void SetUp() override
    {
        const SerialFamily &family = this->family();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(relay.startSerial()) << qPrintable(relay.lastError());
        const QDir dev(root.path() + QStringLiteral("/dev"));
        ASSERT_TRUE(dev.mkpath(QStringLiteral(".")) && QFile::link(relay.driverSide(), dev.filePath("ttyO0")));
        device = std::make_unique<ScriptedDevice>(QLatin1String(family.script), family.arguments);
        ASSERT_TRUE(device->startSerial(relay.deviceSide())) << qPrintable(device->lastError());
        for (const Watched *w : {&family.first, &family.second})
            ASSERT_TRUE(device->set(QLatin1String(w->area), w->element, {w->value})) << w->address;
        const QJsonArray tags{
            QJsonObject{{"id", 1}, {"name", "first"}, {"link", 1}, {"type", 4}, {"address", family.first.address}},
            QJsonObject{{"id", 2}, {"name", "second"}, {"link", 1}, {"type", 4}, {"address", family.second.address}},
        };
        project = std::make_unique<SerialLinkProject>(
            QList<SerialLinkSpec>{
                {QLatin1String(family.driver), QLatin1String(family.model), 9600, family.station, timeoutMs}},
            tags);
        ASSERT_TRUE(project->error().isEmpty()) << qPrintable(project->error());
    }

    QTemporaryDir root;
    LineRelay relay;
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<SerialLinkProject> project;
};

} // namespace

TEST_P(PanelHostLateReplies, LateRepliesShowNoValueAndEachTagShowsOnlyItsOwnOnceTheDeviceIsOnTime)
{
    const SerialFamily &family = this->family();
    // The first six replies come late, each holding up the ones after it.
    ASSERT_TRUE(relay.shape({6, lateMs()}));
    HostRootFolder hostRoot(root.path());
    // The station answering late is asked on a back-off (1, 2, then 4 s):
    // six late replies take it some 12 s.
    const HostRun run = runHost({"--project", project->path(), "--watch", "first,second", "--duration", "25"}, 60000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString output = run.out.join('\n');
    EXPECT_EQ(run.values("first"), QStringList{QString::number(family.first.value)}) << qPrintable(output);
    EXPECT_EQ(run.values("second"), QStringList{QString::number(family.second.value)}) << qPrintable(output);
    EXPECT_GE(relay.replies(), 6) << "the late replies came";
}

INSTANTIATE_TEST_SUITE_P(SerialFamilies, PanelHostLateReplies,
                         ::testing::Combine(::testing::ValuesIn(families), ::testing::ValuesIn(Latenesses)),
                         [](const ::testing::TestParamInfo<std::tuple<SerialFamily, double>> &info) {
                             return std::string(std::get<0>(info.param).name) + latenessName(std::get<1>(info.param));
                         });
