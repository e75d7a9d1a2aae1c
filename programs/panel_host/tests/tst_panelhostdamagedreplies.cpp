// The host on every plug-in whose replies carry a sum or CRC (testing/
// replychecks.h, joined from the plug-in identity table): its scripted
// device changes one data byte of its replies on the way out and leaves the
// sum or CRC as it made it for the right data. Each try of a read gets such
// a reply: the read fails, the station is put in error, no wrong value is
// shown, and the right value comes once the replies are sound again.
//
// Where the data byte lies comes from each family's frame, as its device
// describes it; the byte is XORed with 1, so a hexadecimal digit stays a
// digit ("3" becomes "2": 0x1234 would read as 0x1224) and a binary byte
// stays clear of the frame's control characters.
#include "familyhost.h"
#include "pluginbenches.h"
#include "replychecks.h"
#include "testnames.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace FamilySteps;
using namespace PluginBenches;

namespace {

// A plug-in's case: the bench it runs on (a row of familytable.cpp or one
// of its own), the device memory behind the watched tag, the tag's right
// value, and where the data byte lies in the device's reply to that tag's
// read. `tries` replies in a row are damaged: every try of one read.
struct DamagedReply
{
    const char *plugin;
    FamilyRow bench;
    DeviceMemory memory;
    TagValue shown;
    QJsonObject garble;
    int tries;
};

// The station was told in error and then answering again.
bool toldBackAfterError(const QString &err)
{
    const int failed = err.indexOf(QStringLiteral(" in error: "));
    return failed >= 0 && err.indexOf(QStringLiteral(" answers again"), failed) > failed;
}

void PrintTo(const DamagedReply &c, std::ostream *out)
{
    *out << c.plugin;
}

QJsonObject dataByte(int index)
{
    return QJsonObject{{"index", index}, {"xor", 1}};
}

QList<DamagedReply> damagedReplies()
{
    // The computer link answers STX, station and PC number ("00FF"), the
    // data, ETX and the sum: D100's digits start at 5.
    const QJsonObject complinkD100 = dataByte(7);
    // The programming port answers STX, the data low byte first, ETX and
    // the sum: "3412", its "4" at 2.
    const QJsonObject progPortD100 = dataByte(2);
    const DeviceMemory word0{0, "D", 100, {0x1234}}, word1{1, "D", 100, {0x1234}};
    const FamilyRow complinkAj71 = familyRow("ComplinkAj71AndFx3u"), complinkAnA = familyRow("ComplinkAnAAndFx");
    const FamilyRow fxMitsubishi = familyRow("FxLinesMitsubishi"), fxDpcDpe = familyRow("FxLinesWinmoDpcDpe"),
                    fxDpbDpf = familyRow("FxLinesWinmoDpbDpf");
    // The Host Link C mode answers "@00RD00", the data, the FCS and "*" CR.
    const QJsonObject hostLinkDm100 = dataByte(9);
    const FamilyRow df1 = familyRow("Df1");
    // DF1: DLE ACK, then DLE STX, destination, source, command, status,
    // transaction (two bytes), the data low byte first.
    const QJsonObject df1N7 = dataByte(10);
    return {
        {"melsec_aj71_drv", complinkAj71, word0, {"a_d100", "4660"}, complinkD100, 2},
        {"fx3u_complink_drv", complinkAj71, word1, {"b_d100", "4660"}, complinkD100, 2},
        {"melsec_aj71_ana_drv", complinkAnA, word0, {"a_d100", "4660"}, complinkD100, 2},
        {"fx_complink_drv", complinkAnA, word1, {"b_d100", "4660"}, complinkD100, 2},
        {"melsec_aj71_format4_drv", familyRow("ComplinkFormat4AndFx3u"), word0, {"a_d100", "4660"}, complinkD100, 2},
        {"fx_progport_drv", fxMitsubishi, word0, {"a_d100", "4660"}, progPortD100, 2},
        {"fx3u_progport_drv", fxMitsubishi, word1, {"b_d100", "4660"}, progPortD100, 2},
        {"winmo_plc_c_drv", fxDpcDpe, word0, {"a_d100", "4660"}, progPortD100, 2},
        {"winmo_plc_e_drv", fxDpcDpe, word1, {"b_d100", "4660"}, progPortD100, 2},
        {"winmo_plc_b_drv", fxDpbDpf, word0, {"a_d100", "4660"}, progPortD100, 2},
        {"winmo_plc_f_drv", fxDpbDpf, word1, {"b_d100", "4660"}, progPortD100, 2},
        {"fx2n_progport_drv", familyRow("MelsecFxFx2n"), word0, {"d100", "4660"}, progPortD100, 2},
        {"winmo_plc_d_drv", familyRow("MelsecFxDpd"), word0, {"d100", "4660"}, progPortD100, 2},
        {"omron_hostlink_c_drv", familyRow("OmronHostLinkCMode"), word0, {"dm100", "4660"}, hostLinkDm100, 2},
        {"winmo_plc_a_drv", familyRow("OmronHostLinkDpa"), word0, {"dm100", "4660"}, hostLinkDm100, 2},
        // RTU: station, function, byte count, then the register, most
        // significant byte first; ASCII: ":" and the same as hexadecimal pairs.
        {"mb_rtu_slave_drv", modbusBench("mb_rtu_slave_drv", "Modbus RTU Devices", "rtu", "HR1"), {},
         {"register", "0"}, dataByte(4), 2},
        {"safe_mb_rtu_slave_drv",
         modbusBench("safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)", "rtu", "HR1"), {},
         {"register", "0"}, dataByte(4), 2},
        {"teco_modbus_servo_drv", modbusBench("teco_modbus_servo_drv", "Teco Modbus Servo", "rtu", "HR1"), {},
         {"register", "0"}, dataByte(4), 2},
        {"teco_plc_drv", modbusBench("teco_plc_drv", "TECO PLC", "rtu", "D100"), {}, {"register", "0"}, dataByte(4), 2},
        {"mb_ascii_slave_drv", modbusBench("mb_ascii_slave_drv", "Modbus ASCII Devices", "ascii", "HR1"), {},
         {"register", "0"}, dataByte(10), 2},
        {"safe_mb_ascii_slave_drv",
         modbusBench("safe_mb_ascii_slave_drv", "Modbus ASCII Devices (Not Optimized)", "ascii", "HR1"), {},
         {"register", "0"}, dataByte(10), 2},
        {"dvp_modbus_ascii_drv", modbusBench("dvp_modbus_ascii_drv", "DVP Modbus ASCII", "ascii", "D100"), {},
         {"register", "0"}, dataByte(10), 2},
        // The echo "VR<A8>" CR LF, then the ten values: VR9's digit at 26
        // (the checksum mode's set-up answers are shorter).
        {"pba_varcom_drv", maxTuneBench(), {}, {"maxtune_vr9", "0"}, dataByte(26), 2},
        // DLE ACK, station, length (two bytes), status, then D100.
        {"vigor_bin_udp_drv", vigorUdpBench(), {0, "D", 100, {0}}, {"vsudp_d100", "0"}, dataByte(7), 2},
        // "@00FA00" and the FINS response head (end code 0000), then D100.
        {"omron_fins_hostlink_drv", familyRow("OmronHostLinkFins"), word0, {"d100", "4660"}, dataByte(25), 2},
        // STX, "F9", station, network, PC, I/O and station numbers, then D100.
        {"mc_3c_serial_drv", familyRow("MelsecQ_mc_3c_serial_drv"), word0, {"d100", "4660"}, dataByte(13), 2},
        // DLE STX, the 3C-like head and the end code, then D100 low byte first.
        {"melsec_q_serial_drv", familyRow("MelsecQSerial"), word0, {"q_d100", "4660"}, dataByte(28), 2},
        // STX, station, error code, then the eight digits of PA01.
        {"mr_j4_servo_drv", familyRow("MrJ4"), {0, "PA@0", 1, {0x1234}}, {"j4_pa01", "4660"}, dataByte(13), 4},
        {"micrologix_df1_drv", df1, {0, "N7", 10, {0x1234}}, {"ml_n7_10", "4660"}, df1N7, 2},
        {"plc5_df1_drv", df1, {1, "N7", 10, {0x1234}}, {"p5_n7_10", "4660"}, df1N7, 2},
        // The S7 data item of VW100 ends the PDU, before the FCS and the end mark.
        {"s7_200_ppi_drv", familyRow("Ppi"), {0, "V", 100, {0x12, 0x34}}, {"ppi_vw100", "4660"}, dataByte(26), 2},
        // STX, station "00", the four digits of Pr.1, ETX, sum.
        {"fr_a700_inverter_drv", familyRow("FrA700"), {0, "Pr@0", 1, {0x1234}}, {"fra_pr1", "4660"}, dataByte(5), 4},
        // The header's ACK, then the data block: STX, V2000 low byte first,
        // ETX and LRC.
        {"koyo_directnet_drv", familyRow("Koyo"), {0, "V", 02000, {0x1234}}, {"koyo_v2000", "4660"},
         QJsonObject{{"index", 3}, {"xor", 1}, {"on", "header"}}, 4},
        // Start, count, then NR100 low byte first.
        {"ctc_bin_drv", familyRow("Ctc"), {0, "NR", 100, {0x1234}}, {"ctc_nr100", "4660"}, dataByte(2), 4},
        // FF EE, length, command, then the parameter.
        {"sir_ctl_drv", familyRow("Sir"), {0, "PARAM", 0, {0x12}}, {"sir_param0", "18"}, dataByte(4), 4},
        // STX, station "01", command "46", status "0", then R100.
        {"fenmar", familyRow("Fenmar"), {0, "1:R", 100, {0x1234}}, {"fb_r100", "4660"}, dataByte(8), 4},
        // "%01$RD", then DT100 low byte first.
        {"panasonic_plc_drv", familyRow("Panasonic"), {0, "DT@1", 100, {0x1234}}, {"fp_dt100", "4660"}, dataByte(7),
         3},
        // Address, STX, "20005=", then the value.
        {"lust_servo_drv", familyRow("Lust"), {0, "P5", 0, {0x1234}}, {"lust_int16", "4660"}, dataByte(10), 4},
        // "%", then the value.
        {"tecoasciiservo", familyRow("Teco"), {0, "P", 0x21, {0x1234}}, {"teco_w21", "4660"}, dataByte(3), 4},
        // STX, station, "00X", end code "00", then the word.
        // An SDC whose table read (RU) fails reads the word alone (RS, in
        // decimal: ",4660"): both replies of each try are damaged.
        {"yamatakesdc", familyRow("YamatakeSdc"), {0, "W", 100, {0x1234}}, {"sdc_pv", "4660"}, dataByte(10), 8},
        {"yamatake_nx_drv", familyRow("YamatakeNx"), {0, "W", 20, {0x1234}}, {"nx_pv", "4660"}, dataByte(10), 4},
        // STX, "0FFFF0000", command "40", "0", then WR10.
        {"hitachi_plc_drv", hitachiSerialBench(), {0, "WR", 0x10, {0x1234}}, {"hi_wr10", "4660"},
         QJsonObject{{"index", 15}, {"xor", 1}, {"command", "40"}}, 2},
        // STX, station "01", command "46", status "0", then R10.
        {"fenmar_fbs_drv", sampleBench("sample_fenmar_fbs.json", "fenmar/fbdevice.py", {"--stations", "1"}),
         {0, "1:R", 10, {0x1234}}, {"fbs_r10", "4660"}, dataByte(8), 4},
        // STX, station, command, error code, then D100's last digit.
        {"vigor_ascii_drv", sampleBench("sample_vigor_ascii.json", "vigor/asciidevice.py"), {0, "D", 100, {0}},
         {"vb_d100", "0"}, dataByte(10), 4},
        // DLE ACK, station, length (two bytes), status, then D100.
        {"vigor_bin_drv", sampleBench("sample_vigor_vs.json", "vigor/vsdevice.py"), {0, "D", 100, {0}},
         {"vs_d100", "0"}, dataByte(7), 4},
        // STX, three data bytes, ETX and BCC: the answers to the type query
        // the driver starts with, then the measurements.
        {"optex_disp5_drv",
         sampleBench("sample_optex_cd5.json", "optex/optexsensor.py", {"--model", "cd5", "--type", "2"}), {},
         {"cd5_raw", "1048576"}, dataByte(3), 4},
        // STX, "!", the parameter, "00", then the value.
        {"mkscontroller", sampleBench("sample_mks.json", "instruments/mc700device.py"), {0, "P", 0x1A, {0}},
         {"mks_pv1a", "0"}, dataByte(8), 4},
        // "H", address, length, then the controller's first byte.
        {"ledpanel", sampleBench("sample_ledpanel.json", "ledpanel/ledcontroller.py"), {0, "CONTROLLER", 0, {0}},
         {"led_controller0", "0"}, dataByte(3), 4},
        // STX, station, "00X", end code "00", then the register's last digit.
        {"yamatake_dmc_drv",
         sampleBench("sample_yamatake_dmc.json", "yamatake/dmc50controller.py", {"--stations", "1,2"}), {},
         {"dmc_mode", "0"}, dataByte(15), 2},
    };
}

class PanelHostDamagedReply : public ::testing::TestWithParam<DamagedReply>
{
};

std::string caseName(const ::testing::TestParamInfo<DamagedReply> &info)
{
    return lettersAndDigits(info.param.plugin);
}

} // namespace

TEST_P(PanelHostDamagedReply, TheReadFailsNoWrongValueIsShownAndValuesResume)
{
    const DamagedReply &c = GetParam();
    ASSERT_GT(c.bench.devices.size(), c.memory.device) << "no family row for " << c.plugin;
    FamilyBench bench(c.bench);
    ASSERT_NO_FATAL_FAILURE(bench.start());
    if (!c.memory.area.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(presetMemory(bench, {c.memory}));
    }
    ScriptedDevice &device = bench.device(c.memory.device);
    ASSERT_TRUE(device.fault(QStringLiteral("garble"), c.tries, c.garble)) << qPrintable(device.lastError());
    // The failed read's time-outs, the station's error and its return take
    // seconds, more on a busy machine: the run lasts until the value came
    // and the return was told.
    const HostRun run = bench.runUntil({"--watch", c.shown.tag}, [&c](const HostRun &watched) {
        return watched.values(c.shown.tag).contains(c.shown.value) && toldBackAfterError(watched.err);
    });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString replies = device.replies().join('\n');
    EXPECT_EQ(run.values(c.shown.tag), QStringList{c.shown.value})
        << qPrintable(run.out.join('\n')) << "\nreplies:\n" << qPrintable(replies);
    const int failed = run.err.indexOf(QStringLiteral(" in error: "));
    EXPECT_GE(failed, 0) << qPrintable(run.err) << "replies:\n" << qPrintable(replies);
    EXPECT_GT(run.err.indexOf(QStringLiteral(" answers again"), failed), failed) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostDamagedReply, ::testing::ValuesIn(damagedReplies()), caseName);

// Every plug-in the table of reply checks gives a sum or CRC has its case.
TEST(PanelHostDamagedReplies, EveryPluginWhoseRepliesCarryASumHasACase)
{
    std::set<std::string> covered;
    for (const DamagedReply &c : damagedReplies())
        covered.insert(c.plugin);
    for (const PluginReplyCheck &check : pluginReplyChecks()) {
        if (check.check == ReplyCheck::SumOrCrc) {
            EXPECT_EQ(covered.count(check.library), 1u) << check.library << " (" << check.why << ") has no case";
        }
    }
}
