#include "refusingfamilies.h"

#include "pluginidentityrows.h"
#include "privateloopback.h"

#include <algorithm>
#include <set>

void PrintTo(const TcpFamily &family, std::ostream *os)
{
    *os << family.name;
}

const TcpFamily fins{"Fins", "omron_fins_eth_drv", "Omron FINS TCP", "omron/finsdevice.py", {}, 0, "D",
                     // End code 0x1103: no such word in the area.
                     "D32768"};
const TcpFamily mcBinary{"McBinary", "mc_3e_binary_drv", "Mitsubishi QJ71E71 Series", "melsec_q/mcdevice.py",
                         {"--frame", "3e-binary"}, 0, "D",
                         // End code 4031: the head device lies beyond the timers.
                         "TN2100"};
const TcpFamily mcAscii{"McAscii", "mc_3e_ascii_drv", "Mitsubishi QJ71E71 Series(ASCII)", "melsec_q/mcdevice.py",
                        {"--frame", "3e-ascii"}, 0, "D",
                        // End code 4031, as above.
                        "TN2100"};
const TcpFamily slmp{"Slmp", "fx5u_builtin_eth_drv", "FX5U Ethernet", "melsec_q/mcdevice.py", {"--frame", "slmp"}, 0,
                     "D",
                     // End code 4031: the CPU has D0 to D7999.
                     "D9000"};
const TcpFamily mc1e{"Mc1e", "fx3u_eth_adapter_drv", "FX3U-ENET-ADP", "melsec_q/mcdevice.py", {"--frame", "1e"}, 0,
                     "D",
                     // End code 58: the adapter's CPU has D0 to D8511.
                     "D9000"};
const TcpFamily kv5000{"Kv5000", "kv5k_ethernet_drv", "KEYENCE KV-5000", "keyence/kvdevice.py",
                       {"--model", "kv5000"}, 1, "DM",
                       // E0: past the data memory.
                       "DM65535"};

void PrintTo(const RefusingFamily &family, std::ostream *os)
{
    *os << family.name;
}

void PrintTo(const UnusedCode &row, std::ostream *os)
{
    *os << row.family.name;
}

namespace {

// The Toshiba link binds its controller's UDP port number for itself
// alone: a loopback of this run's own keeps the number free for it.
const PrivateLoopback ownLoopback;

RefusingFamily onTcp(const TcpFamily &family)
{
    return {family.name,      family.driver,  family.model,   family.script, family.arguments, false,
            family.station,   {"", family.wordArea}, family.refusedAddress};
}

// A Modbus master's row against the scripted slave: exception 2 for the
// read of `refusedRegister` (its request's station, function 03 and
// register, in `framing`), beside the good words at `form`, the element of
// number n being n + `offset`.
RefusingFamily modbusRow(const char *name, const char *driver, const char *model, const char *framing,
                         const char *form, int offset, const char *refusedAddress, int refusedRegister)
{
    const QByteArray read = QByteArray::fromHex("0103") + char(refusedRegister >> 8) + char(refusedRegister & 0xFF);
    const bool ascii = QByteArray(framing) == "ascii";
    const QJsonObject fault{{"mode", "exception"}, {"code", 2},
                            {"match", requestText(ascii ? read.toHex().toUpper() : read)}};
    RefusingFamily family = onSerial(name, driver, model, "modbus/modbusdevice.py", {"--framing", framing}, 1,
                                     {form, "HR", 1, false, offset}, refusedAddress, fault);
    return family;
}

// A Modbus master's row: exception `code` for the read and the write of
// the register of `refused` (function 03, and 16 or 06 for the write), its
// good words' first register 99 or `goodRegister`, as the master frames
// them: in RTU and Modbus TCP the bytes, in ASCII their hexadecimal text.
UnusedCode modbusUnusedCode(const RefusingFamily &refused, int refusedRegister, int goodRegister, int code,
                            char writeFunction = 16)
{
    const bool ascii = refused.arguments.contains(QStringLiteral("ascii"));
    const auto request = [ascii](char function, int reg) {
        const QByteArray bytes = QByteArray("\x01") + function + char(reg >> 8) + char(reg & 0xFF);
        return ascii ? bytes.toHex().toUpper() : bytes;
    };
    UnusedCode row{refused, {}, {request(3, refusedRegister)}, {request(writeFunction, refusedRegister)},
                   {request(3, goodRegister)}, QString::asprintf("%02X", code)};
    for (const RequestBytes &bytes : {row.refusedRead, row.refusedWrite})
        row.faults.append(QJsonObject{{"mode", "exception"}, {"code", code}, {"match", requestText(bytes.first())}});
    return row;
}

// The Toshiba controller's error message "E77" for the area read of IO
// (STX, 0, 12, area 10, 99, ETX) once the first one, of the driver's start,
// went well; beside the bits PIO1 to PIO20, read with the area PIO (12). The
// start reads IO first, so the refused area is asked before the good one. A
// bit is written after a read of its area: the write of IO3 (STX, 010, 10,
// 0003) is refused at that read and never sent.
UnusedCode toshibaUnusedText()
{
    RefusingFamily family{"ToshibaLink", "toshibalink", "ToshibaLink", "instruments/toshibacontroller.py", {}, false,
                          0, {"PIO%1", "PIO", 1, false, -1, 1, true}, "IO3"};
    family.udp = true;
    family.udpHost = QStringLiteral("127.0.0.2");
    const QByteArray ioRead("\x02" "0121099\x03");
    UnusedCode row{family,
                   {{{"mode", "nak"}, {"text", "E77 not now"}, {"skip", 1}, {"match", requestText(ioRead)}}},
                   {ioRead}, {"\x02" "010100003"}, {"\x02" "0121299\x03"}, "E77"};
    row.refusedWrites = 0;
    return row;
}

// A Logix controller's CIP general status 0x77 for the Read Tag and the
// Write Tag of its tag "Refused", beside the DINT tags G100 to G119: the
// symbol segment (0x91, the name's length, the name) in both. G110, a tag
// not written, tells the polls.
UnusedCode logixUnusedStatus(const char *name, const char *driver, const char *model)
{
    QStringList arguments;
    for (int i = 0; i < refusingGoodCount; ++i)
        arguments << QStringLiteral("--tag") << QStringLiteral("G%1:DINT").arg(100 + i);
    arguments << QStringLiteral("--tag") << QStringLiteral("Refused:DINT");
    RefusingFamily family{name, driver, model, "eip/eipdevice.py", arguments, false, 0, {"DINT0:G%1", "G%1"},
                          "DINT0:Refused"};
    family.tagType = 5;
    // The service, the path's size in words, the symbol segment.
    const QByteArray refused = QByteArray("\x05\x91\x07") + "REFUSED";
    UnusedCode row{family, {}, {"\x4C" + refused}, {"\x4D" + refused}, {QByteArray("\x4C\x03\x91\x04") + "G110"},
                   "77"};
    for (const char *service : {"read_tag", "write_tag"})
        row.faults.append(QJsonObject{{"mode", "cip_status"}, {"general", 0x77}, {"extended", QJsonArray{}},
                                      {"on", service}, {"match", requestText(refused)}});
    return row;
}

// The Vigor VS families on their line, TCP and UDP: status 03 for SD2000,
// past the 1024 words of SD.
QList<RefusingFamily> vigorVsFamilies()
{
    const RefusingFamily line = onSerial("VigorVs", "vigor_bin_drv", "VS Series", "vigor/vsdevice.py",
                                         {"--station", "1"}, 1, {"D%1", "D"}, "SD2000");
    RefusingFamily tcp = line;
    tcp.name = "VigorVsTcp";
    tcp.driver = QStringLiteral("vigor_bin_tcp_drv");
    tcp.model = QStringLiteral("VS TCP");
    tcp = onLoopback(tcp);
    RefusingFamily udp = tcp;
    udp.name = "VigorVsUdp";
    udp.driver = QStringLiteral("vigor_bin_udp_drv");
    udp.model = QStringLiteral("VS UDP");
    udp.udp = true;
    return {line, tcp, udp};
}

} // namespace

RefusingFamily onSerial(const char *name, const char *driver, const char *model, const char *script,
                        const QStringList &arguments, int station, const WordPlace &words, const char *refusedAddress,
                        const QJsonObject &fault, int count)
{
    return {name,  driver, model, script, arguments, true, station, words, refusedAddress, QStringLiteral("5"),
            fault, count};
}

RefusingFamily onLoopback(RefusingFamily family)
{
    family.serial = false;
    family.seconds = QStringLiteral("3");
    return family;
}

// The bytes of `text` as the hexadecimal digits a fault's "match" takes.
QString requestText(const QByteArray &text)
{
    return QString::fromLatin1(text.toHex());
}

QList<RefusingFamily> refusingFamilies()
{
    return vigorVsFamilies() + QList<RefusingFamily>{
        onTcp(fins),
        onTcp(mcBinary),
        onTcp(mcAscii),
        onTcp(slmp),
        onTcp(mc1e),
        onTcp(kv5000),
        // Item return code 0A: the CPU has the data blocks 1 to 10.
        {"S7IsoTcp", "s7_iso_tcp_drv", "ISO on TCP", "s7/s7device.py", {}, false, 2, {"DB1.DBW%1", "DB1", 2, true},
         "DB99.DBW0"},
        {"FenmarFbsTcp", "fenmar_fbs_tcp_drv", "FBs/FBe TCP", "fenmar/fbdevice.py", {"--stations", "1"}, false, 1,
         {"R%1", "1:R"}, "R20000"},
        // ER 03: the CPU has D00001 to D65535. Its D numbers have five digits.
        {"Fam3", "fam3_pclink_tcp_drv", "FA-M3 Series TCP", "fam3/fam3device.py", {}, false, 1, {"D00%1", "D"},
         "D99999"},
        // STS F0, EXT STS 0A: the range runs past the end of N7 (1000
        // elements); EXT STS 06 for a file that is not there.
        onSerial("MicroLogixDf1", "micrologix_df1_drv", "MicroLogix DF1 RS232", "df1/df1device.py", {}, 1,
                 {"N7:%1", "N7"}, "N7:2000"),
        onSerial("Plc5Df1", "plc5_df1_drv", "PLC5 DF1 CRC", "df1/df1device.py", {}, 1, {"N7:%1", "N7"}, "N9:0"),
        // End code 4031 in the 3C frame's NAK, as on TCP.
        onSerial("Mc3c", "mc_3c_serial_drv", "Mitsubishi QJ71C24 Series", "melsec_q/mcdevice.py", {"--frame", "3c"},
                 0, {"D%1", "D"}, "TN2100"),
        // End code 4031 in the CPU port's error reply: TN0 to TN2047.
        onSerial("MelsecQSerial", "melsec_q_serial_drv", "Mitsubishi Q Series", "melsec_q_serial/qserialdevice.py", {},
                 1, {"D%1", "D"}, "TN3000"),
        // FINS end code 1103 in Host Link frames, as on TCP.
        onSerial("FinsHostLink", "omron_fins_hostlink_drv", "Omron CS/CJ", "omron/finsdevice.py", {"--mode", "run"}, 0,
                 {"D%1", "D"}, "D32768"),
        // C-mode end code 15: the PLC has HR0 to HR1535.
        onSerial("HostLinkCMode", "omron_hostlink_c_drv", "Omron C", "omron/finsdevice.py", {"--mode", "run"}, 0,
                 {"DM%1", "D"}, "HR2000"),
        // E0: past the data memory, through the serial units.
        onSerial("KvL20v", "keyence_l20v_drv", "KEYENCE KV-L20V Host Link", "keyence/kvdevice.py",
                 {"--unit", "kv-l20v", "--station", "1"}, 1, {"DM%1", "DM"}, "DM65535"),
        onSerial("Kv1000", "kv1k_serial_drv", "KEYENCE KV-1000", "keyence/kvdevice.py",
                 {"--unit", "kv-1000", "--station", "1"}, 1, {"DM%1", "DM"}, "DM65535"),
        // Error character 'a', invalid address: R has 10000 registers.
        onSerial("FenmarFb", "fenmar", "Fenmar FB", "fenmar/fbdevice.py", {"--stations", "1"}, 1, {"R%1", "1:R"},
                 "R20000"),
        onSerial("FenmarFbs", "fenmar_fbs_drv", "FBs/FBe", "fenmar/fbdevice.py", {"--stations", "1"}, 1,
                 {"R%1", "1:R"}, "R20000"),
        // Error answer 60: DT has 32768 registers.
        onSerial("Mewtocol", "panasonic_plc_drv", "Panasonic PLC Series", "panasonic/mewtocoldevice.py",
                 {"--stations", "1"}, 1, {"DT%1", "DT@1"}, "DT40000"),
        // Item return code 05: V holds 10240 bytes.
        onSerial("S7_200Ppi", "s7_200_ppi_drv", "S7-200 PPI Drv", "ppi/ppidevice.py", {"--station", "2"}, 2,
                 {"VW%1", "V", 2, true}, "VW20000"),
        // Error 3 (the serial NAK's, the TCP answer's status): TC has 65536
        // values, numbered in decimal.
        onSerial("HitachiSerial", "hitachi_plc_drv", "Hitachi PLC", "hitachi/hitachidevice.py", {}, 0,
                 {"TC%1", "TC"}, "TC65536"),
        {"HitachiTcp", "hitachi_plc_eth_drv", "Hitachi PLC ETH", "hitachi/hitachidevice.py", {}, false, 0,
         {"TC%1", "TC"}, "TC65536"},
        // End code 41: the controllers have the words 0 to 999.
        onSerial("YamatakeSdc", "yamatakesdc", "YamatakeSdc", "yamatake/cplcontroller.py",
                 {"--model", "sdc", "--station", "1", "--words", "1000"}, 1, {"RAM%1", "W"}, "RAM2000"),
        onSerial("YamatakeNx", "yamatake_nx_drv", "NX-D15/25", "yamatake/cplcontroller.py",
                 {"--model", "nx", "--station", "1", "--words", "1000"}, 1, {"W%1", "W"}, "W2000"),
        // NAK 06: past the PLC's D area (D9255 on the A line, D8511 on the
        // FX line).
        onSerial("ComputerLinkAnA", "melsec_aj71_ana_drv", "Mitsubishi AJ71 for AnA/AnU",
                 "melsec_complink/complinkdevice.py", {"--line", "a", "--format", "1"}, 0, {"D%1", "D"}, "D9300"),
        onSerial("ComputerLinkFormat4", "melsec_aj71_format4_drv", "Mitsubishi AJ71 Format4",
                 "melsec_complink/complinkdevice.py", {"--line", "a", "--format", "4"}, 0, {"D%1", "D"}, "D9300"),
        onSerial("ComputerLinkFx3u", "fx3u_complink_drv", "Mitsubishi FX3U Series 232/485BD",
                 "melsec_complink/complinkdevice.py", {"--line", "fx"}, 0, {"D%1", "D"}, "D9000"),
        onSerial("ComputerLinkFx", "fx_complink_drv", "Mitsubishi FX/FX2N Series 232/485BD",
                 "melsec_complink/complinkdevice.py", {"--line", "fx"}, 0, {"D%1", "D"}, "D9000"),
        // ERR 3 for the reads of KCP, beside the words of the vector VR.
        onSerial("PbaVarCom", "pba_varcom_drv", "MaxTune VarCom with checksum", "pba/maxtunedrive.py",
                 {"--station", "5"}, 5, {"VR%1", "VR", 1, false, 0, 0}, "KCP0",
                 {{"mode", "error"}, {"number", 3}, {"name", "KCP"}}, 8),
        {"Kv8000", "kv8k_ethernet_drv", "KEYENCE KV-8000/7500/7300", "keyence/kvdevice.py", {"--model", "kv8000"},
         false, 1, {"", "DM"}, "DM65535"},
        onSerial("HostLinkDpa", "winmo_plc_a_drv", "WINMO DPA", "omron/finsdevice.py", {"--mode", "run"}, 0,
                 {"DM%1", "D"}, "HR2000"),
        // NAK B for the read of Pr.50 (ENQ, station 00, instruction code 32
        // on page 00), beside Pr.100 to Pr.119 (codes 00 to 13 on page 01).
        onSerial("FrA700", "fr_a700_inverter_drv", "Mitsubishi FR-A700", "fr_a700/fra700device.py", {}, 0,
                 {"Pr.%1", "Pr@0"}, "Pr.50",
                 {{"mode", "nak"}, {"code", "B"}, {"match", requestText("\x05" "0032")}}),
        // Error code F for the read of PC09 (SOH, station 0, command 15,
        // STX, data number 09), beside PC01 to PC08, the plain 16-bit
        // parameters of the group.
        onSerial("MrJ4", "mr_j4_servo_drv", "Servo Amplifier MR-J4-A", "mr_j4/mrj4device.py", {}, 0,
                 {"PC%1", "PC@0", 1, false, 0, 1}, "PC9",
                 {{"mode", "error"}, {"code", "F"}, {"match", requestText("\x01" "015\x02" "09")}}, 8),
        // Reply code 07: the controller has the data tables 0 to 63 (table
        // 64, entry 0).
        onSerial("Ctc", "ctc_bin_drv", "CTC Binary", "ctc/ctcdevice.py", {}, 0, {"NR%1", "NR"}, "Data_Table64000"),
        // NAK: parameter 99 is not the drive's; parameter 12 has 200
        // 16-bit elements.
        onSerial("Lust", "lust_servo_drv", "LustBus ServoC/CDE Series", "servo/lustdrive.py",
                 {"--station", "1", "--parameters", "12:USIGN16:200"}, 1, {"USIGN16:12:%1", "P12"}, "USIGN16:99:0"),
        // Exception 2 for the read of one register: HR5000 (register
        // 4999), or D5000 and D3000 in the TECO and DVP maps (D0 on
        // registers 0x4338 and 0x1000).
        modbusRow("ModbusRtu", "mb_rtu_slave_drv", "Modbus RTU Devices", "rtu", "HR%1", -1, "HR5000", 4999),
        modbusRow("ModbusRtuNotOptimized", "safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)", "rtu",
                  "HR%1", -1, "HR5000", 4999),
        modbusRow("TecoServo", "teco_modbus_servo_drv", "Teco Modbus Servo", "rtu", "HR%1", -1, "HR5000", 4999),
        modbusRow("TecoPlc", "teco_plc_drv", "TECO PLC", "rtu", "D%1", 0x4338, "D5000", 0x4338 + 5000),
        modbusRow("ModbusAscii", "mb_ascii_slave_drv", "Modbus ASCII Devices", "ascii", "HR%1", -1, "HR5000", 4999),
        modbusRow("ModbusAsciiNotOptimized", "safe_mb_ascii_slave_drv", "Modbus ASCII Devices (Not Optimized)",
                  "ascii", "HR%1", -1, "HR5000", 4999),
        modbusRow("DvpAscii", "dvp_modbus_ascii_drv", "DVP Modbus ASCII", "ascii", "D%1", 0x1000, "D3000",
                  0x1000 + 3000),
        onLoopback(modbusRow("ModbusRtuOverTcp", "mb_rtu_over_tcp_drv", "Modbus RTU Devices over TCP", "rtu", "HR%1",
                             -1, "HR5000", 4999)),
        onLoopback(modbusRow("ModbusRtuOverTcpNotOptimized", "safe_mb_rtu_over_tcp_drv",
                             "Modbus RTU Devices over TCP (Not Optimized)", "rtu", "HR%1", -1, "HR5000", 4999)),
        onLoopback(modbusRow("ModbusTcp", "mb_tcp_slave_drv", "Modbus TCP Devices", "mbap", "HR%1", -1, "HR5000",
                             4999)),
        onLoopback(modbusRow("ModbusTcpNotOptimized", "safe_mb_tcp_slave_drv", "Modbus TCP Devices (Not Optimized)",
                             "mbap", "HR%1", -1, "HR5000", 4999)),
    };
}

RefusingFamily refusingFamily(const std::string &name)
{
    for (const RefusingFamily &family : refusingFamilies()) {
        if (family.name == name)
            return family;
    }
    return {};
}

QList<UnusedCode> unusedCodes()
{
    QList<UnusedCode> rows;
    for (const char *name : {"ModbusRtu", "ModbusRtuNotOptimized", "TecoServo", "ModbusAscii",
                             "ModbusAsciiNotOptimized", "ModbusRtuOverTcp", "ModbusRtuOverTcpNotOptimized", "ModbusTcp",
                             "ModbusTcpNotOptimized"})
        rows.append(modbusUnusedCode(refusingFamily(name), 4999, 99, 0x0C));
    rows.append(modbusUnusedCode(refusingFamily("TecoPlc"), 0x4338 + 5000, 0x4338 + 100, 0x0C));
    rows.append(modbusUnusedCode(refusingFamily("DvpAscii"), 0x1000 + 3000, 0x1000 + 100, 0x0C, 6));
    // ENQ, station 00, the instruction code: Pr.50 reads with 32 and
    // writes with B2 on page 00, Pr.100 reads with 00 on page 01.
    UnusedCode frA700{refusingFamily("FrA700"), {}, {"\x05" "0032"}, {"\x05" "00B2"}, {"\x05" "0000"}, "H9"};
    for (const RequestBytes &bytes : {frA700.refusedRead, frA700.refusedWrite})
        frA700.faults.append(QJsonObject{{"mode", "nak"}, {"code", "9"}, {"match", requestText(bytes.first())}});
    // SOH, station 0, the command (15 read, 94 write), STX, the data number.
    UnusedCode mrJ4{refusingFamily("MrJ4"), {}, {"\x01" "015\x02" "09"}, {"\x01" "094\x02" "09"},
                    {"\x01" "015\x02" "01"}, "G"};
    for (const RequestBytes &bytes : {mrJ4.refusedRead, mrJ4.refusedWrite})
        mrJ4.faults.append(QJsonObject{{"mode", "error"}, {"code", "G"}, {"match", requestText(bytes.first())}});
    // A read line is the bare name and its checksum field, a write the name
    // and its value.
    UnusedCode pba{refusingFamily("PbaVarCom"), {{{"mode", "error"}, {"number", 9}, {"name", "KCP"}}}, {"KCP<"},
                   {"KCP "}, {"VR<"}, "ERR 9"};
    rows << frA700 << mrJ4 << pba;
    // The text families: the refused address, spelt `refused` in the
    // frames, stands in both its read and its write; the read and write
    // commands tell them apart.
    const auto textRow = [](const char *family, const char *address, const QByteArray &refused, const char *mode,
                            const QJsonValue &code, const RequestBytes &read, const RequestBytes &write,
                            const RequestBytes &good, const char *codeText, const char *codeKey = "code") {
        UnusedCode row{refusingFamily(family), {}, read + RequestBytes{refused}, write + RequestBytes{refused}, good,
                       QLatin1String(codeText)};
        row.family.refusedAddress = QLatin1String(address);
        row.faults = {QJsonObject{{"mode", mode}, {codeKey, code}, {"match", requestText(refused)}}};
        return row;
    };
    // The computer links' NAK 7F, of their head device D5000: "WR" reads
    // words, "WW" writes them; with 7-character heads "QR" and "QW".
    for (const char *family : {"ComputerLinkAnA", "ComputerLinkFormat4", "ComputerLinkFx3u"})
        rows.append(textRow(family, "D5000", "D005000", "nak", "7F", {"QR"}, {"QW"}, {"QR", "D000100"}, "7F"));
    UnusedCode aj71 = textRow("ComputerLinkAnA", "D5000", "D5000", "nak", "7F", {"WR"}, {"WW"}, {"WR", "D0100"},
                              "7F");
    aj71.family.name = "ComputerLink";
    aj71.family.driver = QStringLiteral("melsec_aj71_drv");
    aj71.family.model = QStringLiteral("Mitsubishi AJ71");
    rows.append(aj71);
    rows.append(textRow("ComputerLinkFx", "D5000", "D5000", "nak", "7F", {"WR"}, {"WW"}, {"WR", "D0100"}, "7F"));
    // The KV host link's E9: "RDS" reads, "WRS" writes.
    for (const char *family : {"Kv5000", "Kv8000", "KvL20v", "Kv1000"})
        rows.append(textRow(family, "DM5000", "DM05000", "error", "E9", {"RDS"}, {"WRS"}, {"RDS", "DM00100"}, "E9"));
    // FA-M3's ER 7F: "WRD" reads words, "WWR" writes them.
    rows.append(textRow("Fam3", "D05000", "D05000", "error", "7F", {"WRD"}, {"WWR"}, {"WRD", "D00100"}, "7F"));
    // FINS end code 3F3F for the read (command 0101) and the write (0102)
    // of D5000: area 82, word 1388, bit 00; in binary on TCP, as
    // hexadecimal text on Host Link.
    rows.append(textRow("Fins", "D5000", QByteArray::fromHex("821388"), "end_code", 0x3F3F,
                        {QByteArray::fromHex("0101")}, {QByteArray::fromHex("0102")},
                        {QByteArray::fromHex("0101820064")}, "3F3F"));
    rows.append(textRow("FinsHostLink", "D5000", "821388", "end_code", 0x3F3F, {"0101"}, {"0102"}, {"0101820064"},
                        "3F3F"));
    // MC end code 7F7F for the batch read (0401) and write (1401) of
    // D5000: in binary the head 001388 low byte first and device code A8,
    // in ASCII "D*005000".
    for (const char *family : {"McBinary", "Slmp"})
        rows.append(textRow(family, "D5000", QByteArray::fromHex("881300A8"), "end_code", "7F7F",
                            {QByteArray::fromHex("0104")}, {QByteArray::fromHex("0114")},
                            {QByteArray::fromHex("0104000064")}, "7F7F"));
    for (const char *family : {"McAscii", "Mc3c"})
        rows.append(textRow(family, "D5000", "D*005000", "end_code", "7F7F", {"0401"}, {"1401"},
                            {"0401", "D*000100"}, "7F7F"));
    // MEWTOCOL error answer 99 for RD and WD of DT5000 (D, its first and
    // last word in five digits).
    rows.append(textRow("Mewtocol", "DT5000", "D0500005000", "error", "99", {"#RD"}, {"#WD"}, {"#RDD00100"}, "99"));
    // The Q CPU port's end code 7F7F for the batch read (0401) and write
    // (1401) of D5000: device code A8 00, the head 00001388 low byte first.
    rows.append(textRow("MelsecQSerial", "D5000", QByteArray::fromHex("A80088130000"), "end_code", 0x7F7F,
                        {QByteArray::fromHex("0401")}, {QByteArray::fromHex("1401")},
                        {QByteArray::fromHex("A80064000000")}, "7F7F"));
    // The 1E frame's end code 7F for the word read (01) and write (03) of
    // D5000 by PC FF: the head 00001388 low byte first, device code "D ".
    rows.append(textRow("Mc1e", "D5000", QByteArray::fromHex("881300002044"), "end_code", 0x7F,
                        {QByteArray::fromHex("01FF")}, {QByteArray::fromHex("03FF")},
                        {QByteArray::fromHex("01FF"), QByteArray::fromHex("640000002044")}, "7F"));
    // PCCC STS E0 for the typed logical read (function A2) and write (AA)
    // of N7:200: file 07, type 89, element C8.
    rows.append(textRow("MicroLogixDf1", "N7:200", QByteArray::fromHex("0789C8"), "sts", 0xE0,
                        {QByteArray::fromHex("A2")}, {QByteArray::fromHex("AA")},
                        {QByteArray::fromHex("A2"), QByteArray::fromHex("078964")}, "E0", "sts"));
    // PLC-5's word range read (function 01) and write (00) of N7:200 at
    // packet offset 0, one word: levels 06, file 07, element C8.
    rows.append(textRow("Plc5Df1", "N7:200", QByteArray::fromHex("0607C8"), "sts", 0xE0,
                        {QByteArray::fromHex("01000001000607C8")}, {QByteArray::fromHex("00000001000607C8")},
                        {QByteArray::fromHex("010000"), QByteArray::fromHex("060764")}, "E0", "sts"));
    // The FBs error character 3 for the read (command 46) and the write
    // (47) of R5000 at station 01.
    for (const char *family : {"FenmarFb", "FenmarFbs", "FenmarFbsTcp"})
        rows.append(
            textRow(family, "R5000", "R05000", "error", "3", {"0146"}, {"0147"}, {"0146", "R00100"}, "3", "char"));
    // CPL end code 77 for RD and WD of word 500 (01F4) on the NX.
    rows.append(textRow("YamatakeNx", "W500", "01F4", "end_code", "77", {"XRD"}, {"XWD"}, {"XRD0064"}, "77"));
    // The DMC50's end code 77 for RN and WN naming register 0x50, below the
    // good registers NA100 to NA109 (0x100 to 0x109; the forms are
    // hexadecimal, so ten good words): a run it refuses is read again in
    // halves, each holding the first good register too, until it stands alone.
    UnusedCode dmc50{onSerial("Dmc50", "yamatake_dmc_drv", "YamatakeDmc", "yamatake/dmc50controller.py",
                              {"--stations", "1"}, 1, {"NA%1", "R@1", 1, false, 0x100 - 100}, "NA50", {}, 10),
                     {},
                     {"XRN00LL", "00000050"},
                     {"XWN00LL", "00000050"},
                     {"XRN00LL", "00000100"},
                     "end code 77H"};
    // The read's fault matches the register's digits too, for the tables
    // that spoil the requests holding it.
    dmc50.faults.append(QJsonObject{
        {"mode", "end_code"}, {"code", "77"}, {"on", "RN"}, {"address", 0x50}, {"match", requestText("00000050")}});
    dmc50.faults.append(QJsonObject{{"mode", "end_code"}, {"code", "77"}, {"on", "WN"}, {"address", 0x50}});
    rows.append(dmc50);
    // The Hitachi TCP status 7F for the read (A0) and write (A2) of TC500:
    // area 0D, the number in BCD.
    rows.append(textRow("HitachiTcp", "TC500", QByteArray::fromHex("0D000500"), "error", "7F",
                        {QByteArray::fromHex("A0")}, {QByteArray::fromHex("A2")}, {QByteArray::fromHex("A00D000100")},
                        "127"));
    // The CTC controller's reply code 33 (neither the command's reply code
    // nor its refusal 07) for the read (09) and the write (0B) of NR5000,
    // its number 1388 low byte first.
    UnusedCode ctc = textRow("HitachiSerial", "NR5000", QByteArray::fromHex("8813"), "code", 0x33,
                             {QByteArray::fromHex("098813")}, {QByteArray::fromHex("0B8813")},
                             {QByteArray::fromHex("096400")}, "33");
    ctc.family = refusingFamily("Ctc");
    ctc.family.refusedAddress = QStringLiteral("NR5000");
    rows.append(ctc);
    // The S7-200's item return code 7F for the read (function 04) and the
    // write (05) of VW500: area 84, bit address 4000 (000FA0).
    rows.append(textRow("S7_200Ppi", "VW500", QByteArray::fromHex("84000FA0"), "return_code", 0x7F,
                        {QByteArray::fromHex("0401")}, {QByteArray::fromHex("0501")},
                        {QByteArray::fromHex("0401"), QByteArray::fromHex("84000320")}, "7F"));
    // The S7-300/400's item return code 7F for the read and the write of
    // DB2.DBW100 (DB 0002, area 84, bit address 800: 000320), a data block
    // of its own so that no read of the good words DB1.DBW100 on holds it.
    const QByteArray db2w100 = QByteArray::fromHex("000284000320");
    rows.append({{"S7IsoTcp", "s7_iso_tcp_drv", "ISO on TCP", "s7/s7device.py", {}, false, 2,
                  {"DB1.DBW%1", "DB1", 2, true}, "DB2.DBW100"},
                 {{{"mode", "return_code"}, {"code", 0x7F}, {"match", requestText(db2w100)}}},
                 {QByteArray::fromHex("0401"), db2w100},
                 {QByteArray::fromHex("0501"), db2w100},
                 {QByteArray::fromHex("0401"), QByteArray::fromHex("000184000320")},
                 "7FH"});
    // The serial Hitachi PLC's NAK 9 for the read (40) and write (42) of
    // TC500: area 0D, the number in six decimal digits.
    rows.append(textRow("HitachiSerial", "TC500", "0D000500", "error", "9", {"400D000500"}, {"420D000500"},
                        {"400D000100"}, "9"));
    // Host Link C mode's end code 7F for RD and WD of DM5000.
    for (const char *family : {"HostLinkCMode", "HostLinkDpa"})
        rows.append(textRow(family, "DM5000", "D5000", "link_end_code", "7F", {"@00R"}, {"@00W"}, {"RD0100"}, "7F"));
    const QList<RefusingFamily> vigorVs = vigorVsFamilies();
    const RefusingFamily vigorAscii = onSerial("VigorAscii", "vigor_ascii_drv", "VB/VH/M Series", "vigor/asciidevice.py",
                                               {"--station", "1"}, 1, {"D%1", "D"}, "D5000");
    // The VS status 7F for the word read (20) and write (28) of D5000,
    // device A0 and the number in BCD, low byte first; the ASCII protocol's
    // error 7F for the read (51) and write (61) of its byte address 4310.
    const QByteArray vsD5000 = QByteArray::fromHex("A00050");
    for (RefusingFamily family : vigorVs) {
        family.refusedAddress = QStringLiteral("D5000");
        rows.append({family, {{{"mode", "status"}, {"code", 0x7F}, {"match", requestText(vsD5000)}}},
                     {QByteArray::fromHex("20") + vsD5000}, {QByteArray::fromHex("28") + vsD5000},
                     {QByteArray::fromHex("20A00001")}, "7F"});
    }
    rows.append({vigorAscii, {{{"mode", "error"}, {"code", "7F"}, {"match", requestText("4310")}}}, {"01514310"},
                 {"01614310"}, {"01511CC8"}, "7F"});
    // CPL end code 77 for word 500 (01F4): the random read holding it, its
    // reads on their own (RD; RS, in decimal) and its write (WS); it is asked
    // no more often than word 100 (0064), in the random reads or alone. The
    // DCP reads it alone (RS), and a good word it does not write (RS of
    // 110) tells its polls.
    UnusedCode sdc{refusingFamily("YamatakeSdc"), {}, {"R", "01F4"}, {"WS,500W"}, {"R", "0064"}, "77"};
    sdc.family.refusedAddress = QStringLiteral("RAM500");
    for (const char *match : {"01F4", "RS,500W", "WS,500W"})
        sdc.faults.append(QJsonObject{{"mode", "end_code"}, {"code", "77"}, {"match", requestText(match)}});
    UnusedCode dcp = sdc;
    dcp.family = onSerial("YamatakeDcp", "yamatakedcp", "YamatakeDcp", "yamatake/cplcontroller.py",
                          {"--model", "dcp", "--station", "1", "--words", "1000"}, 1, {"RAM%1", "W"}, "RAM500");
    dcp.family.companions = QStringList{QStringLiteral("yamatakesdc")};
    dcp.faults.removeFirst();
    dcp.refusedRead = {"RS,500W"};
    dcp.goodRead = {"RS,110W"};
    rows << sdc << dcp;
    // The ZUD-Oviv exception 0C, a code its frames give no meaning, for the
    // read (code 01) and the write (03) of DO40, output 39 (27), behind the
    // header of station 1 and the body's length; beside the good outputs
    // from DO1 (output 0) on.
    UnusedCode zudOviv{{"ZudOviv", "ipp_link_drv", "ZUD-Oviv", "zudoviv/zudovivdevice.py", {}, false, 1,
                        {"DO%1", "DO", 1, false, -1, 1, true}, "DO40"},
                       {},
                       {QByteArray::fromHex("0100030127")},
                       {QByteArray::fromHex("0100050327")},
                       {QByteArray::fromHex("0100030100")},
                       "0CH"};
    for (const RequestBytes &bytes : {zudOviv.refusedRead, zudOviv.refusedWrite})
        zudOviv.faults.append(QJsonObject{{"mode", "exception"}, {"code", 0x0C}, {"match", requestText(bytes.first())}});
    rows.append(zudOviv);
    rows.append(toshibaUnusedText());
    rows << logixUnusedStatus("CompactLogix", "compactlogix_eip_drv", "CompactLogix Ethernet")
         << logixUnusedStatus("Micro800", "micro800_eip_drv", "Micro800 Ethernet");
    for (UnusedCode &row : rows)
        row.family.fault = {};
    return rows;
}

QList<UnusedCode> bareRefusalRows()
{
    // The programming port's read of D5000 beside D100 to D103 (STX, the
    // read command, the byte address): "0" and four digits on the older FX
    // line (D at 0x1000 + 2n), "E00" and five on the FX2N and FX3U lines
    // (D at 0x4000 + 2n).
    const auto fxRow = [](const char *name, const char *driver, const char *model, const char *line) {
        const bool older = QByteArray(line) == "fx";
        RefusingFamily family = onSerial(name, driver, model, "melsec_fx/fx2ndevice.py", {"--line", line}, 0,
                                         {"D%1", "D"}, "D5000");
        return UnusedCode{family, {}, {older ? "\x02" "03710" : "\x02" "E006710"}, {},
                          {older ? "\x02" "010C8" : "\x02" "E0040C8"}, {}};
    };
    QList<UnusedCode> rows{
        fxRow("FxSeries", "fx_progport_drv", "Mitsubishi FX Series", "fx"),
        fxRow("WinmoDpc", "winmo_plc_c_drv", "WINMO DPC", "fx"),
        fxRow("WinmoDpb", "winmo_plc_b_drv", "WINMO DPB", "fx"),
        fxRow("Fx2n", "fx2n_progport_drv", "Mitsubishi FX2N Series", "fx2n"),
        fxRow("WinmoDpd", "winmo_plc_d_drv", "WINMO DPD", "fx2n"),
        fxRow("Fx3u", "fx3u_progport_drv", "Mitsubishi FX3U Series", "fx3u"),
        fxRow("WinmoDpe", "winmo_plc_e_drv", "WINMO DPE", "fx3u"),
        fxRow("WinmoDpf", "winmo_plc_f_drv", "WINMO DPF", "fx3u"),
    };
    // DirectNET's read header (station 01, read "0", data type 1 of V, the
    // word address + 1) of V3000 (word 0x600) beside V2000 to V2003 (word
    // 0x400, element 1024 of V: octal numbers).
    const RefusingFamily koyo = onSerial("Koyo", "koyo_directnet_drv", "Koyo DirectNet Series",
                                         "koyo/directnetdevice.py", {"--station", "1"}, 1,
                                         {"V%1", "V", 1, false, 02000 - 2000, 2000}, "V3000");
    UnusedCode koyoRow{koyo, {}, {"01010601"}, {}, {"01010401"}, {}};
    koyoRow.faultStep = {{"on", "header"}};
    rows.append(koyoRow);
    // The AS511 read's frame (its first address and the last's high byte)
    // of T200 beside T100 to T103, the timers' words from 0x0400; its
    // faults wait for the S5's reply frame.
    UnusedCode s5{onSerial("S5", "s5_as511_drv", "S5 AS511", "s5/s5device.py", {}, 0, {"T%1", "T"}, "T200"),
                  {},
                  {QByteArray::fromHex("04C804")},
                  {},
                  {QByteArray::fromHex("046404")},
                  {}};
    s5.faultStep = {{"step", "reply"}};
    rows.append(s5);
    return rows;
}

namespace {

// Whether the logged request (its hexadecimal text) holds all of `bytes`.
bool holdsAll(const QString &logged, const RequestBytes &bytes)
{
    const QByteArray request = QByteArray::fromHex(logged.toLatin1());
    return std::all_of(bytes.begin(), bytes.end(), [&](const QByteArray &b) { return request.contains(b); });
}

} // namespace

int requestsHolding(ScriptedDevice &device, const RequestBytes &bytes)
{
    const QStringList requests = device.requests();
    return int(std::count_if(requests.begin(), requests.end(),
                             [&](const QString &logged) { return holdsAll(logged, bytes); }));
}

RequestPlace firstPlaceHolding(ScriptedDevice &device, const RequestBytes &bytes)
{
    const QStringList requests = device.requests();
    for (int k = 0; k < requests.size(); ++k) {
        if (holdsAll(requests.at(k), bytes))
            return {k, bytes.isEmpty() ? 0 : int(QByteArray::fromHex(requests.at(k).toLatin1()).indexOf(bytes.last()))};
    }
    return {};
}

void expectEachPluginOnce(const std::vector<std::string> &rowPlugins,
                          std::initializer_list<const PluginReasons *> lists)
{
    std::map<std::string, int> rows;
    for (const std::string &plugin : rowPlugins)
        ++rows[plugin];
    std::set<std::string> plugins;
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        plugins.insert(plugin.library);
        int places = rows[plugin.library];
        for (const PluginReasons *list : lists)
            places += int(list->count(plugin.library));
        EXPECT_EQ(places, 1) << plugin.library << ": give it one row, or a reason";
    }
    for (const auto &entry : rows)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    for (const PluginReasons *list : lists) {
        for (const auto &entry : *list)
            EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    }
}
