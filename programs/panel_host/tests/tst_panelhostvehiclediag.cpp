// The host end to end on the sample's vehicle-diagnostics link (testing/
// fixtures/sample_vehiclediag.json): a TCP link to a loopback listener that
// never hears a frame, the block's values decoded from empty records, a
// write into the block past its values read back, and a write over a
// decoded value that the next read decodes over again.
#include "hostrun.h"
#include "peerprocess.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PanelHostVehicleDiag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.start()) << qPrintable(listener.lastError());
        project = std::make_unique<FixtureFileProject>(QStringLiteral(HMI_VEHICLEDIAG_SAMPLE),
                                                       QStringLiteral("vehiclediag"),
                                                       QMap<QString, QString>{{"VEHICLE_PORT", QString::number(listener.port())}});
        ASSERT_TRUE(project->error().isEmpty()) << qPrintable(project->error());
    }

    HostRun run(const QStringList &arguments) { return runHost(QStringList{"--project", project->path()} + arguments); }

    // Takes connections and answers nothing: the driver sends no frame.
    PeerProcess listener{QStringLiteral("socat"),
                         {QStringLiteral("TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork"), QStringLiteral("EXEC:cat")}};
    std::unique_ptr<FixtureFileProject> project;
};

} // namespace

TEST_F(PanelHostVehicleDiag, TheBlocksValuesAreThoseOfEmptyRecords)
{
    const HostRun watched =
        run({"--watch", "vehicle_coolant,vehicle_speed,vehicle_o2_trim,vehicle_rpm,vehicle_spare", "--duration", "1"});
    ASSERT_EQ(watched.exitCode, 0) << qPrintable(watched.err);
    EXPECT_TRUE(watched.allLinesWellFormed()) << qPrintable(watched.out.join('\n'));
    const struct
    {
        const char *tag;
        const char *value;
    } shown[] = {{"vehicle_coolant", "-40"}, {"vehicle_speed", "0"}, {"vehicle_o2_trim", "-100"},
                 {"vehicle_rpm", "0"},       {"vehicle_spare", "0"}};
    for (const auto &s : shown)
        EXPECT_EQ(watched.values(s.tag), QStringList{QLatin1String(s.value)}) << s.tag << "\n"
                                                                               << qPrintable(watched.out.join('\n'));
}

TEST_F(PanelHostVehicleDiag, WrittenBytesStayWhereNoValueIsDecoded)
{
    const HostRun spare = run({"--watch", "vehicle_spare", "--write", "vehicle_spare=123456", "--duration", "1"});
    ASSERT_EQ(spare.exitCode, 0) << qPrintable(spare.err);
    EXPECT_EQ(spare.lastValue("vehicle_spare"), QStringLiteral("123456")) << qPrintable(spare.out.join('\n'));

    const HostRun coolant = run({"--watch", "vehicle_coolant", "--write", "vehicle_coolant=25", "--duration", "1"});
    ASSERT_EQ(coolant.exitCode, 0) << qPrintable(coolant.err);
    EXPECT_TRUE(coolant.err.contains(QStringLiteral("wrote vehicle_coolant = 25"))) << qPrintable(coolant.err);
    EXPECT_FALSE(coolant.values("vehicle_coolant").contains(QStringLiteral("25"))) << qPrintable(coolant.out.join('\n'));
    EXPECT_EQ(coolant.lastValue("vehicle_coolant"), QStringLiteral("-40"));
}
