/*
 * Builds two complementary tables for the host's tests: cases of tag addresses that a plug-in must
 * turn down before anything goes out on its link, and the plug-ins that have no such case, each
 * with the reason. A case starts from a bench, which is either a row fetched by name from the
 * family table or one put together by the helpers here with a scripted device, a value to show and
 * often a write. refusedWords() then attaches the bad tags without touching the bench's own, so
 * good and refused addresses are watched on the same link. The cases are built afresh on each
 * call, while the reasons are one static map handed out by reference. A plug-in that gains a case
 * in the first table has to leave the second.
 */
#include "familyrefusals.h"
#include "pluginbenches.h"

#include <QJsonObject>

using namespace PluginBenches;

namespace {

// The case of `plugin` on `bench`: a word tag at each address, named
// refused0, refused1 ... on the bench's link `link` (0: its first); ids far
// beyond the benches' own.
FamilyRefusal refusedWords(const char *plugin, const FamilyRow &bench, const std::vector<const char *> &addresses,
                           int link = 0)
{
    // The braces fill the struct in declaration order (plugin, bench, tags, table), so reordering
    // its fields changes what lands where. The bench is held by value: two cases made from one row
    // each carry their own.
    FamilyRefusal refusal{plugin, bench, {}, {}};
    for (const char *address : addresses) {
        // The number of names collected so far serves as the counter, so name and id have to be
        // worked out before the appends below. For {"ZZ0", "HR99999"} the first pass gives
        // refused0 with id 900 at ZZ0, the second refused1 with id 901 at HR99999.
        const QString name = QStringLiteral("refused%1").arg(refusal.tags.size());
        QJsonObject tag{{"id", 900 + refusal.tags.size()}, {"name", name}, {"type", 4}, {"address", QLatin1String(address)}};
        // On a row with two links the second plug-in is reached only if its tags say link 2.
        // Without the field the bad address would go to the first link's driver, and the case
        // would test the wrong plug-in under the right name.
        if (link)
            tag.insert(QStringLiteral("link"), link);
        // The table and the name list grow together, one entry each per address, so index n means
        // the same tag in both.
        refusal.table.append(tag);
        refusal.tags.append(name);
    }
    return refusal;
}

// A bench whose one word tag `name` (element `element` of the device's
// `area`) reads 4660 and takes a write of 77.
FamilyRow wordTag(FamilyRow bench, const char *name, const char *area, int element)
{
    // `name` must be the name the bench's project already gives its tag, since only the
    // expectation is added here. 4660 is 0x1234, whose two bytes differ: a driver that swapped
    // them would show 0x3412, 13330, and not pass by luck.
    bench = showing(bench, {{0, area, element, {4660}}}, {name, "4660"});
    // The assignment replaces any writes the bench came with, leaving this one. Its entry reads:
    // tag, text written, then device 0 with the area, the element and the memory expected
    // afterwards. 77 differs from the starting 4660, so a write that never landed is noticed.
    bench.written = {{name, "77", {0, area, element, {77}}}};
    return bench;
}

// A Modbus master's bench: its one tag at `address`, element `element` of
// the slave's holding registers.
FamilyRow modbusSerial(const char *driver, const char *model, const char *framing, const char *address, int element)
{
    // `address` is the driver's own spelling and `element` the zero-based register it must resolve
    // to, so the two have to agree. HR1 goes with 0; the TECO D100 goes with 0x4338 + 100 =
    // 0x439C, and the DVP D100 with 0x1000 + 100 = 0x1064.
    return wordTag(modbusBench(driver, model, framing, address), "register", "HR", element);
}

// On TCP, its tag at HR1, register 0.
FamilyRow modbusLoopback(const char *driver, const char *model, const char *framing)
{
    // `framing` is passed on to the scripted slave, so it has to be the one `driver` speaks: "rtu"
    // for the RTU over TCP plug-ins, "mbap" for the Modbus TCP ones.
    return wordTag(loopbackBench(driver, model, 1, "modbus/modbusdevice.py", {"--framing", framing},
                                 oneTag("register", 4, "HR1")),
                   "register", "HR", 0);
}

// The ZUD-Oviv station's input DI1 as "zud_di1", reading 1, and its output
// DO1 as "zud_do1", taking a write of 1.
FamilyRow zudOvivBench()
{
    // Both tags are bits (type 0). The station's names count from 1 and the device's elements from
    // 0, which is why DI1 and DO1 are both element 0 below.
    const QJsonArray tags{QJsonObject{{"id", 1}, {"name", "zud_di1"}, {"link", 1}, {"type", 0}, {"address", "DI1"}},
                          QJsonObject{{"id", 2}, {"name", "zud_do1"}, {"link", 1}, {"type", 0}, {"address", "DO1"}}};
    FamilyRow bench = showing(loopbackBench("ipp_link_drv", "ZUD-Oviv", 1, "zudoviv/zudovivdevice.py", {}, tags),
                              {{0, "DI", 0, {1}}}, {"zud_di1", "1"});
    // Only the output is written; the input is only ever shown.
    bench.written = {{"zud_do1", "1", {0, "DO", 0, {1}}}};
    return bench;
}

// The scripted S7-300/400 at station 2 on ISO on TCP, its DB1.DBW100 as
// "s7_db1w100" (bytes 100 and 101 of data block 1, high byte first),
// reading 4660 and taking a write of 77.
FamilyRow s7Bench()
{
    // Built by hand because wordTag() would put 4660 into a single element, whereas this device's
    // memory is bytes: 0x12 at 100 and 0x34 at 101, so 0x12 * 256 + 0x34 = 4660.
    FamilyRow bench = showing(loopbackBench("s7_iso_tcp_drv", "ISO on TCP", 2, "s7/s7device.py", {},
                                            oneTag("s7_db1w100", 4, "DB1.DBW100")),
                              {{0, "DB1", 100, {0x12, 0x34}}}, {"s7_db1w100", "4660"});
    // 77 fits in the low byte, but the high byte must change too, from 0x12 to 0, so a write of
    // only one byte fails the check.
    bench.written = {{"s7_db1w100", "77", {0, "DB1", 100, {0, 77}}}};
    return bench;
}

} // namespace

// familyRow() answers an unknown name with an empty row and no error, so a row renamed in the
// family table must be renamed here as well. Row names are often joined from a prefix and a part
// ("FxLines" + "Mitsubishi"), so a search for the whole name may not find the row. Each lookup
// builds the entire family table again, hence the constants for rows that serve two cases.
QList<FamilyRefusal> familyRefusals()
{
    // No such area (ZZ0), a number beyond every area (D99999999), or the
    // family's own: MR-J4 alarm item 1, the FX3U adapter's timer contacts
    // and link relays, PBA VarCom's command word EN read as a word.
    const FamilyRow aj71 = familyRow("ComplinkAj71AndFx3u"), ana = familyRow("ComplinkAnAAndFx");
    // In each of these rows link 1 is the older plug-in on COM1 and link 2 the FX3U-type one on
    // COM2, for example winmo_plc_c_drv on 1 and winmo_plc_e_drv on 2.
    const FamilyRow fx = familyRow("FxLinesMitsubishi"), dpcDpe = familyRow("FxLinesWinmoDpcDpe"),
                    dpbDpf = familyRow("FxLinesWinmoDpbDpf");
    // Link 1 is the MicroLogix in one row and the KV-L20V in the other; link 2 is the PLC-5 and
    // the KV-1000.
    const FamilyRow df1 = familyRow("Df1"), keyence = familyRow("KeyenceSerial");
    // The first argument only labels a case: nothing here compares it with the driver the bench
    // loads. It must therefore match the driver of the chosen link, and where a bench is built in
    // place the same name has to be given to both calls.
    return {
        refusedWords("melsec_aj71_drv", aj71, {"ZZ0"}),
        refusedWords("fx3u_complink_drv", aj71, {"D99999999"}, 2),
        refusedWords("melsec_aj71_ana_drv", ana, {"ZZ0"}),
        refusedWords("fx_complink_drv", ana, {"D99999999"}, 2),
        refusedWords("melsec_aj71_format4_drv", familyRow("ComplinkFormat4AndFx3u"), {"ZZ0"}),
        refusedWords("fx_progport_drv", fx, {"ZZ0"}),
        refusedWords("fx3u_progport_drv", fx, {"ZZ0"}, 2),
        refusedWords("winmo_plc_c_drv", dpcDpe, {"ZZ0"}),
        refusedWords("winmo_plc_e_drv", dpcDpe, {"ZZ0"}, 2),
        refusedWords("winmo_plc_b_drv", dpbDpf, {"ZZ0"}),
        refusedWords("winmo_plc_f_drv", dpbDpf, {"ZZ0"}, 2),
        refusedWords("fx2n_progport_drv", familyRow("MelsecFxFx2n"), {"ZZ0"}),
        refusedWords("winmo_plc_d_drv", familyRow("MelsecFxDpd"), {"ZZ0"}),
        refusedWords("omron_hostlink_c_drv", familyRow("OmronHostLinkCMode"), {"ZZ0"}),
        refusedWords("winmo_plc_a_drv", familyRow("OmronHostLinkDpa"), {"ZZ0"}),
        refusedWords("omron_fins_hostlink_drv", familyRow("OmronHostLinkFins"), {"ZZ0"}),
        refusedWords("omron_fins_eth_drv", familyRow("OmronFins"), {"ZZ0"}),
        refusedWords("mc_3e_binary_drv", familyRow("MelsecQ_mc_3e_binary_drv"), {"ZZ0"}),
        refusedWords("mc_3e_ascii_drv", familyRow("MelsecQ_mc_3e_ascii_drv"), {"ZZ0"}),
        refusedWords("mc_3c_serial_drv", familyRow("MelsecQ_mc_3c_serial_drv"), {"ZZ0"}),
        refusedWords("fx3u_eth_adapter_drv", familyRow("MelsecEthernet_fx3u_eth_adapter_drv"), {"TS5", "W0"}),
        refusedWords("fx5u_builtin_eth_drv", familyRow("MelsecEthernet_fx5u_builtin_eth_drv"), {"D99999999"}),
        refusedWords("melsec_q_serial_drv", familyRow("MelsecQSerial"), {"ZZ0"}),
        refusedWords("mr_j4_servo_drv", familyRow("MrJ4"), {"ALM1"}),
        refusedWords("micrologix_df1_drv", df1, {"ZZ0"}),
        refusedWords("plc5_df1_drv", df1, {"ZZ0"}, 2),
        refusedWords("keyence_l20v_drv", keyence, {"ZZ0"}),
        refusedWords("kv1k_serial_drv", keyence, {"D99999999"}, 2),
        refusedWords("s7_200_ppi_drv", familyRow("Ppi"), {"D99999999"}),
        refusedWords("s5_as511_drv", familyRow("S5"), {"ZZ0"}),
        refusedWords("fr_a700_inverter_drv", familyRow("FrA700"), {"ZZ0"}),
        refusedWords("koyo_directnet_drv", familyRow("Koyo"), {"ZZ0"}),
        refusedWords("ctc_bin_drv", familyRow("Ctc"), {"ZZ0"}),
        refusedWords("sir_ctl_drv", familyRow("Sir"), {"ZZ0"}),
        refusedWords("fenmar", familyRow("Fenmar"), {"D99999999"}),
        refusedWords("scale", familyRow("Scale"), {"ZZ0"}),
        refusedWords("panasonic_plc_drv", familyRow("Panasonic"), {"ZZ0"}),
        refusedWords("lust_servo_drv", familyRow("Lust"), {"ZZ0"}),
        refusedWords("tecoasciiservo", familyRow("Teco"), {"D99999999"}),
        refusedWords("yamatakesdc", familyRow("YamatakeSdc"), {"ZZ0"}),
        refusedWords("yamatake_nx_drv", familyRow("YamatakeNx"), {"D99999999"}),
        // Benches of their own. The Modbus masters' HR1 is register 0, and
        // HR99999 names none (registers are 1 to 65536); the TECO and DVP
        // maps put D0 on registers 0x4338 and 0x1000.
        refusedWords("mb_rtu_slave_drv", modbusSerial("mb_rtu_slave_drv", "Modbus RTU Devices", "rtu", "HR1", 0),
                     {"ZZ0", "HR99999"}),
        refusedWords("safe_mb_rtu_slave_drv",
                     modbusSerial("safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)", "rtu", "HR1", 0),
                     {"ZZ0", "HR99999"}),
        refusedWords("teco_plc_drv", modbusSerial("teco_plc_drv", "TECO PLC", "rtu", "D100", 0x4338 + 100),
                     {"M99999999"}),
        refusedWords("mb_ascii_slave_drv",
                     modbusSerial("mb_ascii_slave_drv", "Modbus ASCII Devices", "ascii", "HR1", 0), {"ZZ0", "HR99999"}),
        refusedWords("safe_mb_ascii_slave_drv",
                     modbusSerial("safe_mb_ascii_slave_drv", "Modbus ASCII Devices (Not Optimized)", "ascii", "HR1",
                                  0),
                     {"ZZ0", "HR99999"}),
        refusedWords("dvp_modbus_ascii_drv",
                     modbusSerial("dvp_modbus_ascii_drv", "DVP Modbus ASCII", "ascii", "D100", 0x1000 + 100),
                     {"ZZ0"}),
        refusedWords("mb_rtu_over_tcp_drv", modbusLoopback("mb_rtu_over_tcp_drv", "Modbus RTU Devices over TCP", "rtu"),
                     {"ZZ0", "HR99999"}),
        refusedWords("safe_mb_rtu_over_tcp_drv",
                     modbusLoopback("safe_mb_rtu_over_tcp_drv", "Modbus RTU Devices over TCP (Not Optimized)", "rtu"),
                     {"ZZ0", "HR99999"}),
        refusedWords("mb_tcp_slave_drv", modbusLoopback("mb_tcp_slave_drv", "Modbus TCP Devices", "mbap"),
                     {"ZZ0", "HR99999"}),
        refusedWords("safe_mb_tcp_slave_drv",
                     modbusLoopback("safe_mb_tcp_slave_drv", "Modbus TCP Devices (Not Optimized)", "mbap"),
                     {"ZZ0", "HR99999"}),
        refusedWords("hitachi_plc_drv", wordTag(hitachiSerialBench(), "hi_wr10", "WR", 0x10), {"ZZ0"}),
        refusedWords("hitachi_plc_eth_drv",
                     wordTag(loopbackBench("hitachi_plc_eth_drv", "Hitachi PLC ETH", 0, "hitachi/hitachidevice.py", {},
                                           oneTag("he_wr10", 4, "WR10")),
                             "he_wr10", "WR", 0x10),
                     {"ZZ0"}),
        refusedWords("fam3_pclink_tcp_drv",
                     wordTag(loopbackBench("fam3_pclink_tcp_drv", "FA-M3 Series TCP", 1, "fam3/fam3device.py", {},
                                           oneTag("fam3_d100", 4, "D00100")),
                             "fam3_d100", "D", 100),
                     {"D99999999"}),
        // A meter address without its item number.
        refusedWords("ipp_link_drv", zudOvivBench(), {"METER_CH2"}),
        // An area the driver's patterns do not take, asked first in the
        // poll, where the connection to the PLC is opened.
        refusedWords("s7_iso_tcp_drv", s7Bench(), {"QQ5"}),
        refusedWords("kv5k_ethernet_drv",
                     wordTag(loopbackBench("kv5k_ethernet_drv", "KEYENCE KV-5000", 1, "keyence/kvdevice.py",
                                           {"--model", "kv5000"}, oneTag("kv_dm100", 4, "DM100")),
                             "kv_dm100", "DM", 100),
                     {"ZZ0"}),
        refusedWords("kv8k_ethernet_drv",
                     wordTag(loopbackBench("kv8k_ethernet_drv", "KEYENCE KV-8000/7500/7300", 1, "keyence/kvdevice.py",
                                           {"--model", "kv8000"}, oneTag("kv_dm100", 4, "DM100")),
                             "kv_dm100", "DM", 100),
                     {"ZZ0"}),
        refusedWords("vigor_bin_drv",
                     wordTag(sampleBench("sample_vigor_vs.json", "vigor/vsdevice.py"), "vs_d100", "D", 100),
                     {"D99999999"}),
        refusedWords("vigor_bin_udp_drv", wordTag(vigorUdpBench(), "vsudp_d100", "D", 100), {"D99999999"}),
        refusedWords("vigor_bin_tcp_drv",
                     wordTag(loopbackBench("vigor_bin_tcp_drv", "VS TCP", 1, "vigor/vsdevice.py", {},
                                           oneTag("vstcp_d100", 4, "D100")),
                             "vstcp_d100", "D", 100),
                     {"D99999999"}),
        refusedWords("vigor_ascii_drv",
                     wordTag(sampleBench("sample_vigor_ascii.json", "vigor/asciidevice.py"), "vb_d100", "D", 100),
                     {"ZZ0"}),
        refusedWords("pba_varcom_drv", showing(maxTuneBench(), {{0, "VR", 9, {4660}}}, {"maxtune_vr9", "4660"}),
                     {"EN0"}),
        refusedWords("optex_disp5_drv",
                     showing(sampleBench("sample_optex_cd5.json", "optex/optexsensor.py", {"--model", "cd5", "--type", "2"}),
                             {}, {"cd5_raw", "1048576"}),
                     {"ZZ0"}),
        refusedWords("optex_disp33_drv",
                     showing(sampleBench("sample_optex_cd33.json", "optex/optexsensor.py", {"--model", "cd33"}),
                             {{0, "MODE", 0, {3}}}, {"cd33_mode", "3"}),
                     {"ZZ0"}),
        refusedWords("mkscontroller",
                     showing(sampleBench("sample_mks.json", "instruments/mc700device.py"), {{0, "P", 0x1A, {0}}},
                             {"mks_pv1a", "0"}),
                     {"D99999999"}),
        refusedWords("agilent_gauge_drv",
                     showing(sampleBench("sample_xgs600.json", "instruments/xgs600device.py", {"--gauges", "3"}),
                             {{0, "UNIT", 0, {1}}}, {"xgs_unit", "1"}),
                     {"ZZ0"}),
        refusedWords("zr420",
                     showing(sampleBench("sample_zr420.json", "zr420/zr420device.py"),
                             {{0, "MEASUREMENT", 0, {0x05, 0x41, 0x02, 0x58, 0x85, 0x67}}}, {"zr420_status", "5"}),
                     {"ZZ0"}),
        refusedWords("ledpanel",
                     showing(sampleBench("sample_ledpanel.json", "ledpanel/ledcontroller.py"), {{0, "CONTROLLER", 0, {0}}},
                             {"led_controller0", "0"}),
                     {"ZZ0"}),
        refusedWords("toshibalink",
                     [] {
                         // The lambda is called on the spot, which lets a bench be adjusted by
                         // statements inside the initializer list. It edits a local bench, so no
                         // other case sees the changes.
                         FamilyRow bench = sampleBench("sample_toshiba.json", "instruments/toshibacontroller.py",
                                                       {"--io", "16", "--gio", "12"});
                         // first() needs a non-empty list, so the sample bench must come with its
                         // device. An empty tty is also what the family table gives its devices on
                         // TCP: this one is not reached over a serial line.
                         bench.devices.first().tty.clear();
                         bench.devices.first().link = 82;
                         // Still a loopback address, so the traffic stays on this machine.
                         bench.devices.first().udpHost = QStringLiteral("127.0.0.2");
                         return showing(bench, {{0, "IO", 0, {1}}}, {"tosh_io1", "1"});
                     }(),
                     {"ZZ0"}),
        refusedWords("yamatakedcp",
                     [] {
                         // Element 100 starts at 1234 and dcp_pv shows the same number, so no
                         // scaling is involved in this tag.
                         FamilyRow bench = showing(sampleBench("sample_yamatake_dcp.json", "yamatake/cplcontroller.py",
                                                               {"--model", "dcp", "--station", "1"}),
                                                   {{0, "W", 100, {1234}}}, {"dcp_pv", "1234"});
                         // Its words are the reads of the SDC plug-in it loads.
                         bench.companions = QStringList{QStringLiteral("yamatakesdc")};
                         return bench;
                     }(),
                     {"ZZ0"}),
    };
}

// The map is built once, on the first call, and the reference stays valid until the program ends.
// Its keys are std::string so that lookups compare text and not pointers. A plug-in entered twice
// would silently keep its first reason, because a map ignores a repeated key.
const std::map<std::string, const char *> &pluginsRefusingNothingUnsent()
{
    // These shared texts must stay static: the map stores only pointers to them and outlives the
    // call that fills it, so ordinary local arrays would leave it dangling.
    static const char sendsAnyText[] = "sends whatever address text it is given: the device's reply is the refusal";
    // The adjacent literals join into one string, so the space before the closing quote is what
    // separates the words.
    static const char logixTypes[] =
        "reads its tags' types from the project database first, and tells its refusals itself "
        "(tst_panelhostlogixrefusals.cpp)";
    static const char noDeviceAnswers[] =
        "no device answers it: only sent to, heard unasked or read from a source of its own "
        "(tst_pluginidentity.cpp shows its unsent refusal on a link)";
    // Reasons that fit a single plug-in are written in place; string literals live as long as the
    // program, so they need no static array.
    static const std::map<std::string, const char *> reasons = {
        {"s7_300_mpi_drv", "its exchanges go through the MPI adapter, not the link's channel"},
        {"teco_modbus_servo_drv", sendsAnyText},
        {"animatics_motor_drv", sendsAnyText},
        {"fenmar_fbs_drv", sendsAnyText},
        {"fenmar_fbs_tcp_drv", sendsAnyText},
        {"compactlogix_eip_drv", logixTypes},
        {"micro800_eip_drv", logixTypes},
        {"hust_controller_drv",
         "every address text names double words: a prefix the controller does not name counts bits from double "
         "word 0"},
        {"offine", "the simulation answers every address text"},
        {"yamatake_dmc_drv",
         "plans its controllers' table from every tag address of its link in the project database: an address it "
         "cannot place fails the table, not one access"},
        {"kovrin", noDeviceAnswers},
        {"rgblamp", noDeviceAnswers},
        {"labelPrinter", noDeviceAnswers},
        {"barcode", noDeviceAnswers},
        {"estic_handy_drv", noDeviceAnswers},
        {"vehiclediag", noDeviceAnswers},
        {"gaming_mcu_drv", noDeviceAnswers},
        {"siruba_mes_drv", noDeviceAnswers},
        {"siruba_sewing_drv", noDeviceAnswers},
        {"torque_tool_drv", noDeviceAnswers},
        {"bacnet_bridge_drv",
         "its exchanges go through the BACnet bridge server, not the link's channel; it tells its refusals itself "
         "(tst_panelhostbacnetbridgevalues.cpp)"},
        {"internal", "no device: the panel's own memory, whose read answers every address text"},
    };
    return reasons;
}
