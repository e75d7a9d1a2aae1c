// The host end to end on links whose device or driver refuses some
// addresses, against the families' scripted devices: an address the driver
// does not send (Q5 on the A-series computer link) and addresses the device
// answers with its error reply fail alone, beside twenty good tags that
// read and write in the same run. One table holds a row for every plug-in
// of the identity table whose device refuses an address with a reply of
// its protocol, of its own or, for a device that refuses none, for one
// request its scripted device is told to refuse; a guard names the others
// with their reasons. The computer link's NAK beside a driver's refusal and
// Modbus exception 2 from the libmodbus slave have tests of their own. A
// device that drops every connection is connected again once a second, not
// at the poll rate.
#include "deviceonport.h"
#include "hostrun.h"
#include "modbustestslave.h"
#include "pluginidentityrows.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr int goodCount = 20;

QString dWord(int i)
{
    return QStringLiteral("D%1").arg(100 + i);
}

QString firstValue(int i)
{
    return QString::number(1000 + i);
}

QString writtenValue(int i)
{
    return QString::number(2000 + i);
}

void setGoodWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    for (int i = 0; i < goodCount; ++i)
        ASSERT_TRUE(device.set(area, 100 + i, {1000 + i}));
}

void expectWrittenWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    EXPECT_EQ(device.get(area, 100, goodCount), [] {
        QList<int> values;
        for (int i = 0; i < goodCount; ++i)
            values << 2000 + i;
        return values;
    }());
}

// One TCP family: its plug-in, its model and how its device starts.
struct TcpFamily
{
    const char *name;
    const char *driver;
    const char *model;
    const char *script;
    QStringList arguments;
    int station;
    const char *wordArea;       // "D100" is word 100 of "D"
    const char *refusedAddress; // one the device answers with an error
};

void PrintTo(const TcpFamily &family, std::ostream *os)
{
    *os << family.name;
}

class PanelHostTcpFamily : public ::testing::TestWithParam<TcpFamily>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    }

    QString word(int i) const { return QLatin1String(GetParam().wordArea) + QString::number(100 + i); }

    ScriptedDevice device{QLatin1String(GetParam().script), GetParam().arguments};
};

using PanelHostReconnectPacing = PanelHostTcpFamily;

std::string familyName(const ::testing::TestParamInfo<TcpFamily> &info)
{
    return info.param.name;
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

// Where a family's good words lie: the i-th at address `form` with
// 100 + step * i, element 100 + step * i of the device's `area`; in an area
// of bytes (`bytes`) a word is two elements, high byte first.
struct WordPlace
{
    const char *form;
    const char *area;
    int step = 1;
    bool bytes = false;
    // The device's element of address number n is n + offset.
    int offset = 0;
    // The first good word's number.
    int first = 100;
};

// A family whose device refuses an address with an error reply of its
// protocol: its plug-in and device, on TCP or on COM1 (a pty pair), the
// place of its good words and the address its device refuses.
struct RefusingFamily
{
    std::string name;
    QString driver;
    QString model;
    QString script;
    QStringList arguments;
    bool serial;
    int station;
    WordPlace words;
    QString refusedAddress;
    // How long the host runs: a serial line takes longer for 21 reads and
    // 20 writes.
    QString seconds = QStringLiteral("3");
    // A fault the device gets before the run (its "mode" and parameters),
    // for a refusal the device makes of one request only.
    QJsonObject fault = {};
    // How many good words: as many as the device has in one run.
    int count = goodCount;
    // Off the serial line, datagrams rather than a TCP connection.
    bool udp = false;
};

void PrintTo(const RefusingFamily &family, std::ostream *os)
{
    *os << family.name;
}

RefusingFamily onTcp(const TcpFamily &family)
{
    return {family.name,      family.driver,  family.model,   family.script, family.arguments, false,
            family.station,   {"", family.wordArea}, family.refusedAddress};
}

RefusingFamily onSerial(const char *name, const char *driver, const char *model, const char *script,
                        const QStringList &arguments, int station, const WordPlace &words, const char *refusedAddress,
                        const QJsonObject &fault = {}, int count = goodCount)
{
    return {name,  driver, model, script, arguments, true, station, words, refusedAddress, QStringLiteral("5"),
            fault, count};
}

// The bytes of `text` as the hexadecimal digits a fault's "match" takes.
QString requestText(const QByteArray &text)
{
    return QString::fromLatin1(text.toHex());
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

RefusingFamily onLoopback(RefusingFamily family)
{
    family.serial = false;
    family.seconds = QStringLiteral("3");
    return family;
}

QList<RefusingFamily> refusingFamilies()
{
    return {
        onTcp(fins),
        onTcp(mcBinary),
        onTcp(mcAscii),
        onTcp(slmp),
        onTcp(mc1e),
        onTcp(kv5000),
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

std::string refusingFamilyName(const ::testing::TestParamInfo<RefusingFamily> &info)
{
    return info.param.name;
}

// Bytes a request holds, all of them.
using RequestBytes = QList<QByteArray>;

// A family's row with, for the table of error answers of codes no driver
// knows, the faults that answer one address's read and write with such a
// code, the bytes of those requests and of the first good word's read,
// and the text of the code in the reason told.
struct UnusedCode
{
    RefusingFamily family;
    QList<QJsonObject> faults;
    RequestBytes refusedRead, refusedWrite, goodRead;
    QString codeText;
};

void PrintTo(const UnusedCode &row, std::ostream *os)
{
    *os << row.family.name;
}

const RefusingFamily &familyOf(const RefusingFamily &family)
{
    return family;
}

const RefusingFamily &familyOf(const UnusedCode &row)
{
    return row.family;
}

// A row's device on its line or port, its good words and its project.
template <typename Row>
class RefusingDeviceTest : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        if (family().serial) {
            ASSERT_TRUE(m_root.isValid());
            ASSERT_NO_FATAL_FAILURE(m_line.start(m_root.path(), "ttyO0"));
        } else {
            ASSERT_TRUE(family().udp ? m_line.device.startUdp() : m_line.device.startTcp())
                << qPrintable(m_line.device.lastError());
        }
    }

    const RefusingFamily &family() const { return familyOf(this->GetParam()); }
    ScriptedDevice &device() { return m_line.device; }

    int number(int i) const { return family().words.first + family().words.step * i; }
    int element(int i) const { return number(i) + family().words.offset; }
    QString address(int i) const
    {
        const WordPlace &words = family().words;
        const QString form = *words.form ? QLatin1String(words.form) : QLatin1String(words.area) + QLatin1String("%1");
        return form.arg(number(i));
    }
    QList<int> elements(int value) const
    {
        return family().words.bytes ? QList<int>{value >> 8, value & 0xFF} : QList<int>{value};
    }
    void setWord(int i, int value)
    {
        ASSERT_TRUE(device().set(QLatin1String(family().words.area), element(i), elements(value)));
    }
    QList<int> word(int i)
    {
        return device().get(QLatin1String(family().words.area), element(i), elements(0).size());
    }
    // Orders `fault` ("mode" and its parameters) for every request it waits for.
    void orderFault(const QJsonObject &fault)
    {
        QJsonObject parameters = fault;
        parameters.remove(QStringLiteral("mode"));
        ASSERT_TRUE(device().fault(fault.value(QStringLiteral("mode")).toString(), 1000000, parameters))
            << qPrintable(device().lastError());
    }
    // The good words, 1000 + i in the device, and the tag "refused" at the
    // family's refused address, on the family's link; the project's path.
    QString buildProject()
    {
        for (int i = 0; i < family().count; ++i) {
            setWord(i, 1000 + i);
            if (this->HasFatalFailure())
                return QString();
        }
        QJsonArray tags = RefusedNeighbours::goodTags(family().count, 4, [this](int i) { return address(i); });
        tags.append(RefusedNeighbours::tag(101, "refused", 4, family().refusedAddress));
        QString error;
        if (family().serial) {
            m_serialProject.reset(
                new SerialLinkProject({{family().driver, family().model, 19200, family().station}}, tags));
            error = m_serialProject->error();
            m_hostRoot.reset(new HostRootFolder(m_root.path()));
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            return error.isEmpty() ? m_serialProject->path() : QString();
        }
        m_tcpProject.reset(
            new EthernetLinkProject(family().driver, family().model,
                                    family().udp ? device().udpPort() : device().tcpPort(), family().station, tags));
        error = m_tcpProject->error();
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return error.isEmpty() ? m_tcpProject->path() : QString();
    }

private:
    QTemporaryDir m_root;
    DeviceOnPort m_line{family().script, family().arguments};
    std::unique_ptr<EthernetLinkProject> m_tcpProject;
    std::unique_ptr<SerialLinkProject> m_serialProject;
    std::unique_ptr<HostRootFolder> m_hostRoot;
};

using PanelHostRefusedAddresses = RefusingDeviceTest<RefusingFamily>;
using PanelHostUnusedErrorCode = RefusingDeviceTest<UnusedCode>;

} // namespace

TEST_P(PanelHostRefusedAddresses, AnAddressTheDeviceRefusesFailsAloneBesideTwentyGoodTags)
{
    const RefusingFamily &family = GetParam();
    if (!family.fault.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(orderFault(family.fault));
    }
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());

    const HostRun run = RefusedNeighbours::run(path, family.count, {"refused"}, writtenValue, family.seconds);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, family.count, {"refused"}, firstValue));
    for (int i = 0; i < family.count; ++i)
        EXPECT_EQ(word(i), elements(2000 + i)) << qPrintable(address(i));
    if (!family.serial) {
        EXPECT_EQ(device().acceptedConnections(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostRefusedAddresses, ::testing::ValuesIn(refusingFamilies()),
                         refusingFamilyName);

namespace {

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

// The family's row of refusingFamilies() named `name`.
RefusingFamily refusingFamily(const std::string &name)
{
    for (const RefusingFamily &family : refusingFamilies()) {
        if (family.name == name)
            return family;
    }
    return {};
}

// Every family whose protocol answers with an error code, its device
// answering one address with a code none of its drivers knows: Modbus
// exception 0x0C, the FR-A700's NAK "9", PBA VarCom's ERR 9, the MR-J4's
// error code G, the computer links' NAK 7F, the KV host link's E9, FA-M3's
// ER 7F, FINS end code 3F3F, MC end code 7F7F, MEWTOCOL's 99, PCCC STS E0,
// the FBs error character 3, CPL end code 77, the Hitachi status 7F, the
// Vigor VS status 7F and ASCII error 7F, Host Link C mode's end code 7F.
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
    ctc.family = onSerial("Ctc", "ctc_bin_drv", "CTC Binary", "ctc/ctcdevice.py", {}, 0, {"NR%1", "NR"}, "NR5000");
    rows.append(ctc);
    // The S7-200's item return code 7F for the read (function 04) and the
    // write (05) of VW500: area 84, bit address 4000 (000FA0).
    rows.append(textRow("S7_200Ppi", "VW500", QByteArray::fromHex("84000FA0"), "return_code", 0x7F,
                        {QByteArray::fromHex("0401")}, {QByteArray::fromHex("0501")},
                        {QByteArray::fromHex("0401"), QByteArray::fromHex("84000320")}, "7F"));
    // The serial Hitachi PLC's NAK 9 for the read (40) and write (42) of
    // TC500: area 0D, the number in six decimal digits.
    rows.append(textRow("HitachiSerial", "TC500", "0D000500", "error", "9", {"400D000500"}, {"420D000500"},
                        {"400D000100"}, "9"));
    // Host Link C mode's end code 7F for RD and WD of DM5000.
    for (const char *family : {"HostLinkCMode", "HostLinkDpa"})
        rows.append(textRow(family, "DM5000", "D5000", "link_end_code", "7F", {"@00R"}, {"@00W"}, {"RD0100"}, "7F"));
    const RefusingFamily vigorVs = onSerial("VigorVs", "vigor_bin_drv", "VS Series", "vigor/vsdevice.py",
                                            {"--station", "1"}, 1, {"D%1", "D"}, "D5000");
    RefusingFamily vigorTcp = vigorVs;
    vigorTcp.name = "VigorVsTcp";
    vigorTcp.driver = QStringLiteral("vigor_bin_tcp_drv");
    vigorTcp.model = QStringLiteral("VS TCP");
    vigorTcp = onLoopback(vigorTcp);
    RefusingFamily vigorUdp = vigorTcp;
    vigorUdp.name = "VigorVsUdp";
    vigorUdp.driver = QStringLiteral("vigor_bin_udp_drv");
    vigorUdp.model = QStringLiteral("VS UDP");
    vigorUdp.udp = true;
    const RefusingFamily vigorAscii = onSerial("VigorAscii", "vigor_ascii_drv", "VB/VH/M Series", "vigor/asciidevice.py",
                                               {"--station", "1"}, 1, {"D%1", "D"}, "D5000");
    // The VS status 7F for the word read (20) and write (28) of D5000,
    // device A0 and the number in BCD, low byte first; the ASCII protocol's
    // error 7F for the read (51) and write (61) of its byte address 4310.
    const QByteArray vsD5000 = QByteArray::fromHex("A00050");
    for (const RefusingFamily &family : {vigorVs, vigorTcp, vigorUdp})
        rows.append({family, {{{"mode", "status"}, {"code", 0x7F}, {"match", requestText(vsD5000)}}},
                     {QByteArray::fromHex("20") + vsD5000}, {QByteArray::fromHex("28") + vsD5000},
                     {QByteArray::fromHex("20A00001")}, "7F"});
    rows.append({vigorAscii, {{{"mode", "error"}, {"code", "7F"}, {"match", requestText("4310")}}}, {"01514310"},
                 {"01614310"}, {"01511CC8"}, "7F"});
    for (UnusedCode &row : rows)
        row.family.fault = {};
    return rows;
}

std::string unusedCodeName(const ::testing::TestParamInfo<UnusedCode> &info)
{
    return info.param.family.name;
}

// The requests of the device's log that hold all of `bytes`.
int requestsHolding(ScriptedDevice &device, const RequestBytes &bytes)
{
    int count = 0;
    for (const QString &logged : device.requests()) {
        const QByteArray request = QByteArray::fromHex(logged.toLatin1());
        count += std::all_of(bytes.begin(), bytes.end(), [&](const QByteArray &b) { return request.contains(b); });
    }
    return count;
}

} // namespace

// Watched beside the good words, four of them written and the refused
// address written once: the good words show their values first and the
// writes land, the station stays Normal, the error answer is told once
// with its code, and the device is asked the refused address no more than
// once a poll and its write once.
TEST_P(PanelHostUnusedErrorCode, AnErrorAnswerOfACodeTheDriverDoesNotKnowFailsItsCommandAlone)
{
    const UnusedCode &row = GetParam();
    for (const QJsonObject &fault : row.faults)
        ASSERT_NO_FATAL_FAILURE(orderFault(fault));
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());
    QStringList watched{"refused"};
    QStringList arguments{"--project", path, "--write", "refused=5"};
    for (int i = 0; i < family().count; ++i) {
        watched.prepend(RefusedNeighbours::goodName(i));
        if (i < 4)
            arguments << "--write" << RefusedNeighbours::goodName(i) + "=" + writtenValue(i);
    }
    const HostRun run = runHost(arguments + QStringList{"--watch", watched.join(','), "--duration", family().seconds});
    ASSERT_TRUE(run.finished);
    // A written word may show its written value first when the write comes
    // in the same round as its first read (a loaded machine).
    for (int i = 0; i < family().count; ++i) {
        const QString first = run.values(RefusedNeighbours::goodName(i)).value(0);
        EXPECT_TRUE(first == firstValue(i) || (i < 4 && first == writtenValue(i)))
            << i << ": " << qPrintable(first) << "\n" << qPrintable(run.err);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(word(i), elements(2000 + i)) << qPrintable(address(i));
    EXPECT_TRUE(run.values("refused").isEmpty()) << "the fault missed its requests:\n"
                                                  << qPrintable(device().requests().join('\n'));
    EXPECT_FALSE(run.err.contains(QStringLiteral(" in error"))) << qPrintable(run.err);
    const QStringList told = run.err.split('\n').filter(QRegularExpression(QStringLiteral("\\brefused (failed|refused): ")));
    ASSERT_EQ(told.size(), 1) << qPrintable(run.err);
    EXPECT_TRUE(told.first().contains(row.codeText)) << qPrintable(told.first());
    const int polls = requestsHolding(device(), row.goodRead);
    EXPECT_GT(polls, 1);
    EXPECT_LE(requestsHolding(device(), row.refusedRead), polls) << qPrintable(device().requests().join('\n'));
    EXPECT_EQ(requestsHolding(device(), row.refusedWrite), 1) << qPrintable(device().requests().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostUnusedErrorCode, ::testing::ValuesIn(unusedCodes()), unusedCodeName);

namespace {

// The plug-ins of the identity table whose protocol's error reply carries
// no code, each with why.
const std::map<std::string, const char *> &pluginsWithoutErrorCodes()
{
    static const char bareNak[] = "its device answers a refusal with a bare NAK, without a code";
    static const char noReason[] =
        "its device's only refusal is a bare NAK, a \"?\", a refusal frame without a reason or silence";
    static const char notAsked[] = "its device is not asked for addresses";
    static const std::map<std::string, const char *> reasons = {
        {"s7_300_mpi_drv", "it reads and writes the MPI adapter's image and never sees the PLC's answer"},
        {"s5_as511_drv", "the AS511 refusal is a bare DLE NAK"},
        {"fx2n_progport_drv", bareNak}, {"fx_progport_drv", bareNak}, {"fx3u_progport_drv", bareNak},
        {"winmo_plc_b_drv", bareNak}, {"winmo_plc_c_drv", bareNak}, {"winmo_plc_d_drv", bareNak},
        {"winmo_plc_e_drv", bareNak}, {"winmo_plc_f_drv", bareNak}, {"koyo_directnet_drv", bareNak},
        {"lust_servo_drv", bareNak},
        {"tecoasciiservo", noReason}, {"animatics_motor_drv", noReason}, {"mkscontroller", noReason},
        {"agilent_gauge_drv", noReason}, {"optex_disp5_drv", noReason}, {"optex_disp33_drv", noReason},
        {"scale", noReason}, {"ledpanel", noReason}, {"sir_ctl_drv", noReason}, {"zr420", noReason},
        {"hust_controller_drv", noReason},
        {"estic_handy_drv", notAsked}, {"labelPrinter", notAsked}, {"rgblamp", notAsked}, {"barcode", notAsked},
        {"kovrin", notAsked}, {"vehiclediag", notAsked}, {"offine", notAsked},
    };
    return reasons;
}

// Not yet covered: plug-ins whose protocol answers with an error code but
// that have no row yet, each with what stands in the way. They are work
// left (docs/not-done.md lists them), not reasons: each is to get its row.
const std::map<std::string, const char *> &pluginsNotYetCovered()
{
    static const std::map<std::string, const char *> missing = {
        {"s7_iso_tcp_drv", "its test peer, the snap7 server, answers no chosen return code"},
        {"compactlogix_eip_drv",
         "the row's bench does not fit it: it reads its tags' types from the project database first"},
        {"micro800_eip_drv",
         "the row's bench does not fit it: it reads its tags' types from the project database first"},
        {"yamatakesdc",
         "it reads every word of its link in one random-read request (RU), so one word's end code answers them "
         "all: the row's good words cannot read beside it"},
        {"yamatakedcp", "its words are the reads of the SDC plug-in it loads: with yamatakesdc"},
        {"yamatake_dmc_drv",
         "no row written yet: it plans its controllers' table from the project and polls them on a thread of its "
         "own"},
        {"toshibalink", "no row written yet"},
        {"ipp_link_drv", "no scripted ZUD-Oviv device"},
    };
    return missing;
}

} // namespace

// Every plug-in whose protocol answers with an error code has its row;
// the others are named with their reason, or as not yet covered.
TEST(PanelHostUnusedErrorCodeCoverage, EveryPluginWithErrorCodesHasItsRow)
{
    std::map<std::string, int> rows;
    for (const UnusedCode &row : unusedCodes())
        ++rows[row.family.driver.toStdString()];
    const auto &reasons = pluginsWithoutErrorCodes();
    const auto &notYet = pluginsNotYetCovered();
    std::set<std::string> plugins;
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        plugins.insert(plugin.library);
        EXPECT_EQ(rows[plugin.library] + int(reasons.count(plugin.library)) + int(notYet.count(plugin.library)), 1)
            << plugin.library << ": give it one row, or a reason";
    }
    for (const auto &entry : rows)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    for (const auto &entry : reasons)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    for (const auto &entry : notYet)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
}

namespace {

// The plug-ins of the identity table without a row above, each with why
// (docs/drivers.md gives the same).
const std::map<std::string, const char *> &refusalsElsewhereOrNone()
{
    static const char bareNak[] = "its device answers a wrong sum and a wrong address with the same bare NAK";
    static const char controllersCodes[] = "its protocol leaves its status codes and error texts to the controller";
    static const char meaningless[] = "its protocol gives its error and exception codes no meaning";
    static const char noReason[] =
        "its device's only refusal is a bare NAK, a \"?\", a refusal frame without a reason or silence";
    static const char notAsked[] = "its device is not asked for addresses";
    static const std::map<std::string, const char *> reasons = {
        {"melsec_aj71_drv", "PanelHostComplinkRefusals below: an address the driver refuses beside NAK 06"},
        {"s7_iso_tcp_drv", "the snap7 server's refusals: tst_panelhosts7.cpp"},
        {"compactlogix_eip_drv", "tst_panelhostlogixrefusals.cpp"},
        {"micro800_eip_drv", "tst_panelhostlogixrefusals.cpp"},
        {"yamatake_dmc_drv", "its end codes refuse the registers of its run: tst_panelhostmultidrop.cpp"},
        {"yamatakedcp",
         "its words are the reads of the SDC plug-in it loads (the YamatakeSdc row); its own controller's end code "
         "42 in tst_panelhostmultidrop.cpp"},
        {"s7_300_mpi_drv", "it reads and writes the MPI adapter's image and never sees the PLC's answer"},
        {"s5_as511_drv", "the AS511 refusal is a bare DLE NAK"},
        {"fx2n_progport_drv", bareNak}, {"fx_progport_drv", bareNak}, {"fx3u_progport_drv", bareNak},
        {"winmo_plc_b_drv", bareNak}, {"winmo_plc_c_drv", bareNak}, {"winmo_plc_d_drv", bareNak},
        {"winmo_plc_e_drv", bareNak}, {"winmo_plc_f_drv", bareNak}, {"koyo_directnet_drv", bareNak},
        {"vigor_bin_drv", controllersCodes}, {"vigor_bin_udp_drv", controllersCodes},
        {"vigor_bin_tcp_drv", controllersCodes}, {"vigor_ascii_drv", controllersCodes},
        {"toshibalink", controllersCodes},
        {"ctc_bin_drv", meaningless}, {"ipp_link_drv", meaningless},
        {"tecoasciiservo", noReason}, {"animatics_motor_drv", noReason}, {"mkscontroller", noReason},
        {"agilent_gauge_drv", noReason}, {"optex_disp5_drv", noReason}, {"optex_disp33_drv", noReason},
        {"scale", noReason}, {"ledpanel", noReason}, {"sir_ctl_drv", noReason}, {"zr420", noReason},
        {"hust_controller_drv", noReason},
        {"estic_handy_drv", notAsked}, {"labelPrinter", notAsked}, {"rgblamp", notAsked}, {"barcode", notAsked},
        {"kovrin", notAsked}, {"vehiclediag", notAsked}, {"offine", notAsked},
    };
    return reasons;
}

} // namespace

// A new plug-in joins the table with its row or the list of those without
// one, with its reason; neither names a plug-in the identity table lacks.
TEST(PanelHostRefusedAddressesCoverage, EveryPluginHasItsRowOrAReason)
{
    std::map<std::string, int> rows;
    for (const RefusingFamily &family : refusingFamilies())
        ++rows[family.driver.toStdString()];
    const auto &reasons = refusalsElsewhereOrNone();
    std::set<std::string> plugins;
    for (const PluginAnswers &plugin : pluginIdentityRows()) {
        plugins.insert(plugin.library);
        EXPECT_EQ(rows[plugin.library] + int(reasons.count(plugin.library)), 1)
            << plugin.library << ": give it one row, or a reason";
    }
    for (const auto &entry : rows)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
    for (const auto &entry : reasons)
        EXPECT_TRUE(plugins.count(entry.first)) << entry.first << " is no plug-in of the identity table";
}

TEST_P(PanelHostReconnectPacing, ADeviceThatDropsEveryConnectionIsConnectedAgainOnceASecond)
{
    ASSERT_TRUE(device.fault("drop", 100000));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(2, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0,good1", "--duration", "4"});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.values("good0").isEmpty()) << qPrintable(run.out.join('\n'));
    // A read a second, each of the node's two attempts on a connection of
    // its own; room for one more read of a slow start.
    const int connections = device.acceptedConnections();
    EXPECT_GE(connections, 2);
    EXPECT_LE(connections, 12) << "connections in 4 s";
    EXPECT_EQ(run.err.count(QStringLiteral("station %1 in error").arg(GetParam().station)), 1)
        << qPrintable(run.err);
}

// The host tells the station's error when it comes and when it goes.
TEST_P(PanelHostReconnectPacing, TheStationsErrorIsToldWhenItComesAndWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(setGoodWords(device, QLatin1String(GetParam().wordArea)));
    ASSERT_TRUE(device.fault("drop", 2));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(1, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0", "--duration", "4"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("good0"), QStringList{"1000"}) << qPrintable(run.out.join('\n'));
    const QString station = QStringLiteral("link 1 station %1 ").arg(GetParam().station);
    const int failed = run.err.indexOf(station + QStringLiteral("in error: "));
    const int answered = run.err.indexOf(station + QStringLiteral("answers again"));
    EXPECT_GE(failed, 0) << qPrintable(run.err);
    EXPECT_GT(answered, failed) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostReconnectPacing, ::testing::Values(fins, mcBinary, mcAscii, kv5000),
                         familyName);

// The A-series computer link on a pty pair: Q5 is no address the link
// carries, D9300 lies past the PLC's D area (NAK 06).
TEST(PanelHostComplinkRefusals, AnAddressTheDriverOrThePlcRefusesFailsAloneBesideTwentyGoodTags)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    DeviceOnPort line{QStringLiteral("melsec_complink/complinkdevice.py"),
                      {QStringLiteral("--line"), QStringLiteral("a"), QStringLiteral("--format"), QStringLiteral("1")}};
    ASSERT_NO_FATAL_FAILURE(line.start(root.path(), "ttyO0"));
    ASSERT_NO_FATAL_FAILURE(setGoodWords(line.device));
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, dWord);
    tags.append(RefusedNeighbours::tag(101, "q5", 4, "Q5"));
    tags.append(RefusedNeighbours::tag(102, "d9300", 4, "D9300"));
    const SerialLinkProject project({{"melsec_aj71_drv", "Mitsubishi AJ71", 19200}}, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QStringList refused{"q5", "d9300"};
    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, refused, writtenValue, "4");
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, refused, firstValue));
    expectWrittenWords(line.device);
}

// HR20000 lies past the slave's 10000 holding registers: exception 2. HR100
// is the slave's register 99.
TEST(PanelHostModbusRefusals, ARegisterTheSlaveDoesNotHaveFailsAloneBesideTwentyGoodTags)
{
    QStringList sets;
    for (int i = 0; i < goodCount; ++i)
        sets << QStringLiteral("HR:%1=%2").arg(99 + i).arg(1000 + i);
    ModbusTestSlave slave(sets);
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, [](int i) { return QStringLiteral("HR%1").arg(100 + i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, "HR20000"));
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP"), slave.port(), 1,
                                      tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, {"refused"}, writtenValue);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, {"refused"}, firstValue));
    QVector<quint16> written;
    for (int i = 0; i < goodCount; ++i)
        written << quint16(2000 + i);
    EXPECT_EQ(slave.readRegisters(99, goodCount), written);
}
