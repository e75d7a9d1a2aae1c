// Every request/response plug-in on a serial line or a datagram socket,
// loaded as link control loads it, against its family's scripted device
// (the Modbus plug-ins against pymodbus, their values written first)
// through the misbehaving line of linerelay.py: a reply later than the
// time-out (with and without retries) never shows as any tag's value and
// the next read after the line is quiet is right; a reply in pieces of 1 to
// 5 bytes is read whole; noise before a reply gives no wrong value and the
// next read is right.
#include "devicesetting.h"
#include "drivercommand.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "interface.h"
#include "latenesses.h"
#include "linerelay.h"
#include "peerprocess.h"
#include "pluginidentityrows.h"
#include "privateloopback.h"
#include "readsresume.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The Toshiba link binds its controller's UDP port number for itself
// alone: a loopback of this run's own keeps the number free for it.
const PrivateLoopback ownLoopback;

using Type = CommunicatorCommand::DataType;

constexpr int timeoutMs = 300;
// Well after the time-out, and after the read that gave up on it.
constexpr int lateMs = 550;

// Where the device and the relay serve a datagram link on one port number.
const QString deviceHost = QStringLiteral("127.0.0.2");
const QString relayHost = QStringLiteral("127.0.0.3");

// A value the device holds and the driver reads.
struct Cell
{
    const char *address;
    Type type;
    const char *area;
    int element;
    // Set at `element` of `area` on the control port; nothing when empty.
    QJsonArray memory;
    const char *value; // hex, as the driver delivers it
    int length = 1;    // of the command
};

// The ports of a datagram link: any free ones, or one port number that
// the driver binds and sends to, for a controller that answers to its own
// port number (the device and the relay then serve it on loopback
// addresses of their own).
enum class DatagramPorts { Free, OneNumber };

struct Family
{
    const char *name;
    const char *library;
    const char *className;
    // A scripted device of testing/devices with its options, or none for a
    // pymodbus slave whose framer the options name.
    const char *script;
    QStringList arguments;
    bool udp;
    int baud;
    int station;
    Cell first;
    Cell second;
    DatagramPorts ports = DatagramPorts::Free;
};

void PrintTo(const Family &family, std::ostream *out)
{
    *out << family.name;
}

const Family families[] = {
    {"Mewtocol", "panasonic_plc_drv", "DriverPanasonicPlc", "panasonic/mewtocoldevice.py", {"--stations", "1"},
     false, 9600, 1,
     {"DT100", Type::WordType, "DT@1", 100, {0x1234}, "3412"},
     {"DT200", Type::WordType, "DT@1", 200, {0x0001}, "0100"}},
    {"FenmarFb", "fenmar", "DriverFenmar", "fenmar/fbdevice.py", {"--stations", "1"}, false, 9600, 1,
     {"R0", Type::WordType, "1:R", 0, {0x0A0B}, "0b0a"},
     {"R10", Type::WordType, "1:R", 10, {0x1234}, "3412"}},
    {"FenmarFbs", "fenmar_fbs_drv", "DriverFenmarV2", "fenmar/fbdevice.py", {"--stations", "1"}, false, 9600, 1,
     {"R0", Type::WordType, "1:R", 0, {0x0A0B}, "0b0a"},
     {"R10", Type::WordType, "1:R", 10, {0x1234}, "3412"}},
    {"CtcBinary", "ctc_bin_drv", "DriverCtcBin", "ctc/ctcdevice.py", {}, false, 9600, 0,
     {"NR100", Type::DWordType, "NR", 100, {10000}, "10270000"},
     {"NR102", Type::DWordType, "NR", 102, {0x1234}, "34120000"}},
    {"VigorAscii", "vigor_ascii_drv", "DriverVigorAscii", "vigor/asciidevice.py", {}, false, 9600, 1,
     {"D100", Type::WordType, "D", 100, {0x1234}, "3412"},
     {"D9000", Type::WordType, "D", 9000, {0x0102}, "0201"}},
    {"VigorVsSerial", "vigor_bin_drv", "DriverVigorBin", "vigor/vsdevice.py", {}, false, 19200, 1,
     {"D100", Type::WordType, "D", 100, {0x1234}, "3412"},
     {"D2345", Type::WordType, "D", 2345, {0x0400}, "0004"}},
    {"VigorVsUdp", "vigor_bin_udp_drv", "DriverVigorBin_UDP", "vigor/vsdevice.py", {}, true, 0, 1,
     {"D100", Type::WordType, "D", 100, {0x1234}, "3412"},
     {"D2345", Type::WordType, "D", 2345, {0x0400}, "0004"}},
    {"MelsecQSerial", "melsec_q_serial_drv", "DriverMelsecQSerial", "melsec_q_serial/qserialdevice.py", {}, false,
     19200, 0,
     {"D100", Type::WordType, "D", 100, {0x1234}, "3412"},
     {"D200", Type::WordType, "D", 200, {0x0001}, "0100"}},
    {"McSerial3C", "mc_3c_serial_drv", "DriverQJ71C24", "melsec_q/mcdevice.py", {"--frame", "3c", "--station", "3"},
     false, 9600, 3,
     {"D100", Type::WordType, "D", 100, {0x1234}, "3412"},
     {"D200", Type::WordType, "D", 200, {0x0001}, "0100"}},
    {"FxProgrammingPort", "fx2n_progport_drv", "DriverFX2N", "melsec_fx/fx2ndevice.py", {}, false, 9600, 0,
     {"D100", Type::WordType, "D", 100, {0x2A5C}, "5c2a"},
     {"D8000", Type::WordType, "D", 8000, {0xBEEF}, "efbe"}},
    {"OmronHostLinkC", "omron_hostlink_c_drv", "DriverOmronHostLinkC", "omron/finsdevice.py", {"--mode", "run"},
     false, 9600, 0,
     {"DM0100", Type::WordType, "D", 100, {0x0102}, "0201"},
     {"DM0200", Type::WordType, "D", 200, {0x0304}, "0403"}},
    {"OmronFinsHostLink", "omron_fins_hostlink_drv", "DriverOmronFinsHostLink", "omron/finsdevice.py",
     {"--mode", "run"}, false, 9600, 0,
     {"D100", Type::WordType, "D", 100, {0x0102}, "0201"},
     {"D200", Type::WordType, "D", 200, {0x0304}, "0403"}},
    {"KoyoDirectNet", "koyo_directnet_drv", "DriverKoyoDirectNet", "koyo/directnetdevice.py", {"--station", "1"},
     false, 9600, 1,
     {"V2000", Type::WordType, "V", 02000, {0x1234}, "3412"},
     {"V0", Type::WordType, "V", 0, {0x0102}, "0201"}},
    {"ComplinkFx", "fx_complink_drv", "DriverFX_232_485BD", "melsec_complink/complinkdevice.py", {"--line", "fx"},
     false, 19200, 0,
     {"D100", Type::WordType, "D", 100, {0x0001}, "0100"},
     {"D10", Type::WordType, "D", 10, {0x1234}, "3412"}},
    {"ComplinkAj71", "melsec_aj71_drv", "DriverMelsecAJ71", "melsec_complink/complinkdevice.py",
     {"--format", "1", "--line", "a"}, false, 19200, 0,
     {"D100", Type::WordType, "D", 100, {0x0001}, "0100"},
     {"D10", Type::WordType, "D", 10, {0x1234}, "3412"}},
    {"Df1MicroLogix", "micrologix_df1_drv", "DriverMicroLogixDf1", "df1/df1device.py", {}, false, 19200, 1,
     {"N7:10", Type::WordType, "N7", 10, {0x1234}, "3412"},
     {"N7:300", Type::WordType, "N7", 300, {0x7FFF}, "ff7f"}},
    {"Df1Plc5", "plc5_df1_drv", "DriverPlc5Df1Crc", "df1/df1device.py", {}, false, 19200, 1,
     {"N7:10", Type::WordType, "N7", 10, {0x1234}, "3412"},
     {"N7:300", Type::WordType, "N7", 300, {0x7FFF}, "ff7f"}},
    {"HitachiSerial", "hitachi_plc_drv", "DriverHitachiPlc", "hitachi/hitachidevice.py", {}, false, 9600, 0,
     {"WX10", Type::WordType, "WX", 0x10, {0x1234}, "3412"},
     {"WR0010", Type::WordType, "WR", 0x10, {0x12AB}, "ab12"}},
    {"S7200Ppi", "s7_200_ppi_drv", "DriverS7_200_PPI", "ppi/ppidevice.py", {}, false, 9600, 2,
     {"VW100", Type::WordType, "V", 100, {0x12, 0x34}, "3412"},
     {"VW300", Type::WordType, "V", 300, {0x56, 0x78}, "7856"}},
    {"KeyenceL20V", "keyence_l20v_drv", "DriverKV_L20V_HostLink", "keyence/kvdevice.py",
     {"--unit", "kv-l20v", "--station", "1"}, false, 9600, 1,
     {"DM100", Type::WordType, "DM", 100, {1000}, "e803"},
     {"EM7", Type::WordType, "EM", 7, {0xABCD}, "cdab"}},
    {"KeyenceKv1000", "kv1k_serial_drv", "DriverKv1k", "keyence/kvdevice.py", {"--unit", "kv-1000", "--station", "1"},
     false, 9600, 1,
     {"DM100", Type::WordType, "DM", 100, {1000}, "e803"},
     {"EM7", Type::WordType, "EM", 7, {0xABCD}, "cdab"}},
    {"FrA700", "fr_a700_inverter_drv", "DriverFR_A700", "fr_a700/fra700device.py", {"--stations", "0"}, false, 9600, 0,
     {"Pr.302", Type::WordType, "Pr@0", 302, {7}, "0700"},
     {"Pr.160", Type::WordType, "Pr@0", 160, {9999}, "0f27"}},
    {"YamatakeSdc", "yamatakesdc", "DriverYamatakeSdc", "yamatake/cplcontroller.py", {"--model", "sdc", "--station", "1"},
     false, 9600, 1,
     {"RAM100", Type::WordType, "W", 100, {1234}, "d204"},
     {"RAM200", Type::WordType, "W", 200, {0x0102}, "0201"}},
    {"YamatakeNx", "yamatake_nx_drv", "DriverYamatakeNx", "yamatake/cplcontroller.py", {"--model", "nx", "--station", "1"},
     false, 9600, 1,
     {"20", Type::WordType, "W", 20, {1234}, "d204"},
     {"30", Type::WordType, "W", 30, {0x0102}, "0201"}},
    {"MrJ4Servo", "mr_j4_servo_drv", "DriverMR_J4_A", "mr_j4/mrj4device.py", {"--stations", "0"}, false, 9600, 0,
     {"ALM0", Type::WordType, "ALARM@0", 0, {0x0016}, "1600"},
     {"ALM200", Type::WordType, "AHIST@0", 0, {0x0031}, "3100"}},
    {"OptexCd33", "optex_disp33_drv", "DriverOptexDisp33", "optex/optexsensor.py", {"--model", "cd33"}, false, 9600, 0,
     {"MODE", Type::ByteType, "MODE", 0, {3}, "03"},
     {"SENSE", Type::ByteType, "SENSE", 0, {150}, "96"}},
    {"TecoAsciiServo", "tecoasciiservo", "DriverTecoAsciiServo", "servo/tecodrive.py", {}, false, 9600, 0,
     {"W21", Type::WordType, "P", 0x21, {300}, "2c01"},
     {"W10", Type::WordType, "P", 0x10, {0x1234}, "3412"}},
    {"OptexCd5", "optex_disp5_drv", "DriverOptexDisp5", "optex/optexsensor.py", {"--model", "cd5"}, false, 9600, 0,
     {"A", Type::ByteType, "A", 0, {7}, "07"},
     {"C", Type::ByteType, "C", 0, {3}, "03"}},
    {"Sir", "sir_ctl_drv", "DriverSirCtl", "sir/sirdevice.py", {}, false, 19200, 0,
     {"SIR_PARAM0", Type::WordType, "PARAM", 0, {0x0A, 0x0B}, "0a0b"},
     {"SIR_PARAM4", Type::WordType, "PARAM", 4, {0x34, 0x12}, "3412"}},
    {"LedPanel", "ledpanel", "DriverLedPanel", "ledpanel/ledcontroller.py", {}, false, 19200, 0,
     {"ControllerInfo0", Type::BlockType, "CONTROLLER", 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
      "1122443355667788", 8},
     {"EnergyInfo16", Type::BlockType, "ENERGY", 0, {0, 0, 0, 0, 16384}, "0000003f", 4}},
    {"MksMc700", "mkscontroller", "DriverMksController", "instruments/mc700device.py", {}, false, 9600, 11,
     {"PV1A", Type::WordType, "P", 0x1A, {250}, "fa00"},
     {"PVFFFF", Type::DWordType, "P", 0xFFFF, {-7}, "f9ffffff"}},
    {"AnimaticsSmartMotor", "animatics_motor_drv", "DriverAnimaticsMotor", "servo/smartmotor.py", {}, false, 9600, 1,
     {"PA0", Type::DWordType, "PA", 0, {-250}, "06ffffff"},
     {"T0", Type::WordType, "T", 0, {-2}, "feff"}},
    {"Lust", "lust_servo_drv", "DriverLustBusServoCCDE", "servo/lustdrive.py", {}, false, 57600, 1,
     {"INT16:5", Type::WordType, "P5", 0, {300}, "2c01"},
     {"USIGN32:31", Type::DWordType, "P31", 0, {123456}, "40e20100"}},
    {"PbaVarCom", "pba_varcom_drv", "DriverPbaVarCom", "pba/maxtunedrive.py", {"--station", "5"}, false, 9600, 5,
     {"PFB0", Type::QWordType, "PFB", 0, {1500.25}, "0000000000719740"},
     {"KCP0", Type::QWordType, "KCP", 0, {1.5}, "000000000000f83f"}},
    {"AgilentXgs600", "agilent_gauge_drv", "DriverAgilentGauge", "instruments/xgs600device.py", {}, false, 9600, 0,
     {"D0", Type::QWordType, "GAUGE", 0, {"1.2E-03"}, "613255302aa9533f"},
     {"B0", Type::ByteType, "UNIT", 0, {2}, "02"}},
    // Both cells are of the one measurement a request asks for.
    {"Zr420", "zr420", "DriverZR420", "zr420/zr420device.py", {}, false, 9600, 0,
     {"A1Buf0", Type::ByteType, "MEASUREMENT", 0, {0x05, 0x41}, "05"},
     {"A1Buf4", Type::WordType, "MEASUREMENT", 2, {0x02, 0x58, 0x85, 0x67}, "5802"}},
    // The weight is the one value the board is asked for on every read, so
    // both cells are its line.
    {"ScaleWeight", "scale", "DriverScale", "scale/scaledevice.py", {}, false, 115200, 0,
     {"currentWeight0", Type::BlockType, "WEIGHT", 0, {1234}, "3132333467200d", 19},
     {"currentWeight0", Type::BlockType, nullptr, 0, {}, "31323334", 4}},
    {"ToshibaUdp", "toshibalink", "DriverToshibaLink", "instruments/toshibacontroller.py",
     {"--io", "16", "--gio", "12", "--pio", "128"}, true, 0, 0,
     {"IO1", Type::BitRunType, "IO", 0, {1, 0, 1}, "05", 3},
     {"GIO9", Type::ByteType, "GIO", 8, {1, 1, 0, 1}, "0b"}, DatagramPorts::OneNumber},
    {"ModbusRtu", "safe_mb_rtu_slave_drv", "DriverSafeMbRTUSlave", nullptr, {"rtu"}, false, 9600, 1,
     {"HR101", Type::WordType, nullptr, 0, {}, "3412"},
     {"HR201", Type::WordType, nullptr, 0, {}, "0100"}},
    {"ModbusAscii", "safe_mb_ascii_slave_drv", "DriverSafeMbAsciiSlave", nullptr, {"ascii"}, false, 9600, 1,
     {"HR101", Type::WordType, nullptr, 0, {}, "3412"},
     {"HR201", Type::WordType, nullptr, 0, {}, "0100"}},
    {"TecoModbusServo", "teco_modbus_servo_drv", "DriverTecoModbusServo", nullptr, {"rtu"}, false, 9600, 1,
     {"HR101", Type::WordType, nullptr, 0, {}, "3412"},
     {"HR201", Type::WordType, nullptr, 0, {}, "0100"}},
    {"DvpModbusAscii", "dvp_modbus_ascii_drv", "DriverDvpModbusAscii", nullptr, {"ascii"}, false, 9600, 1,
     {"HR101", Type::WordType, nullptr, 0, {}, "3412"},
     {"HR201", Type::WordType, nullptr, 0, {}, "0100"}},
    {"ComplinkAj71AnA", "melsec_aj71_ana_drv", "DriverMelsecAJ71AnA", "melsec_complink/complinkdevice.py",
     {"--format", "1", "--line", "a"}, false, 19200, 0,
     {"D100", Type::WordType, "D", 100, {0x0001}, "0100"},
     {"D10", Type::WordType, "D", 10, {0x1234}, "3412"}},
    {"ComplinkAj71Format4", "melsec_aj71_format4_drv", "DriverMelsecAJ71Format4", "melsec_complink/complinkdevice.py",
     {"--format", "4", "--line", "a"}, false, 19200, 0,
     {"D100", Type::WordType, "D", 100, {0x0001}, "0100"},
     {"D10", Type::WordType, "D", 10, {0x1234}, "3412"}},
    {"ComplinkFx3u", "fx3u_complink_drv", "DriverFX3U_232_485BD", "melsec_complink/complinkdevice.py", {"--line", "fx"},
     false, 19200, 0,
     {"D100", Type::WordType, "D", 100, {0x0001}, "0100"},
     {"D10", Type::WordType, "D", 10, {0x1234}, "3412"}},
    {"FxProgrammingPortFx", "fx_progport_drv", "DriverDpc", "melsec_fx/fx2ndevice.py", {"--line", "fx"}, false, 9600, 0,
     {"D100", Type::WordType, "D", 100, {0x2A5C}, "5c2a"},
     {"D10", Type::WordType, "D", 10, {0xBEEF}, "efbe"}},
    {"FxProgrammingPortFx3u", "fx3u_progport_drv", "DriverDpe", "melsec_fx/fx2ndevice.py", {"--line", "fx3u"}, false,
     9600, 0,
     {"D100", Type::WordType, "D", 100, {0x2A5C}, "5c2a"},
     {"D10", Type::WordType, "D", 10, {0xBEEF}, "efbe"}},
    {"WinmoDpd", "winmo_plc_d_drv", "DriverDpd", "melsec_fx/fx2ndevice.py", {}, false, 9600, 0,
     {"D100", Type::WordType, "D", 100, {0x2A5C}, "5c2a"},
     {"D8000", Type::WordType, "D", 8000, {0xBEEF}, "efbe"}},
    {"WinmoDpa", "winmo_plc_a_drv", "DriverDpa", "omron/finsdevice.py", {"--mode", "run"}, false, 9600, 0,
     {"DM0100", Type::WordType, "D", 100, {0x0102}, "0201"},
     {"DM0200", Type::WordType, "D", 200, {0x0304}, "0403"}},
};

// The other parameter of a test that takes more than the family.
const Family &familyOf(const Family &family)
{
    return family;
}
template <typename Other>
const Family &familyOf(const std::tuple<Family, Other> &param)
{
    return std::get<0>(param);
}

template <typename Param>
class LateReplyLink : public ::testing::TestWithParam<Param>
{
protected:
    const Family &family() const { return familyOf(this->GetParam()); }

    void SetUp() override
    {
        const Family &family = this->family();
        if (!family.script) {
            ASSERT_NO_FATAL_FAILURE(startModbusSlave(family));
            return;
        }
        device = std::make_unique<ScriptedDevice>(QLatin1String(family.script), family.arguments);
        if (family.udp) {
            ASSERT_NO_FATAL_FAILURE(startDatagramLink(family));
        } else {
            ASSERT_TRUE(relay.startSerial()) << qPrintable(relay.lastError());
            ASSERT_TRUE(device->startSerial(relay.deviceSide())) << qPrintable(device->lastError());
            ASSERT_NO_FATAL_FAILURE(openSerialChannel(family));
        }
        for (const Cell *cell : {&family.first, &family.second}) {
            if (cell->memory.isEmpty())
                continue;
            const QJsonObject order{{"op", "set"}, {"area", cell->area}, {"start", cell->element},
                                    {"values", cell->memory}};
            ASSERT_TRUE(device->control(order).value(QStringLiteral("ok")).toBool()) << cell->address;
        }
        ASSERT_NO_FATAL_FAILURE(loadDriver(family));
    }

    void startDatagramLink(const Family &family)
    {
        if (family.ports == DatagramPorts::Free) {
            ASSERT_TRUE(device->startUdp()) << qPrintable(device->lastError());
            ASSERT_TRUE(relay.startUdp(device->udpPort())) << qPrintable(relay.lastError());
            openDatagramChannel(QStringLiteral("127.0.0.1"), relay.udpPort());
            return;
        }
        ASSERT_TRUE(device->startUdp(deviceHost)) << qPrintable(device->lastError());
        const quint16 port = device->udpPort();
        ASSERT_TRUE(relay.startUdp(port, deviceHost, relayHost, port)) << qPrintable(relay.lastError());
        openDatagramChannel(relayHost, port);
    }

    void openDatagramChannel(const QString &host, quint16 port)
    {
        line = std::make_unique<DeviceSetting>(DEVICE_UDP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
        line->setSocketData({{host, QString::number(port)}});
        ASSERT_NO_FATAL_FAILURE(openChannel());
    }

    // 8N1 for every family, those of seven data bits and parity too: a pty
    // keeps eight data bits whatever it is told and refuses seven.
    void openSerialChannel(const Family &family)
    {
        line = std::make_unique<DeviceSetting>(DEVICE_RS232, relay.driverSide(), family.baud, 8, 0, 0);
        ASSERT_NO_FATAL_FAILURE(openChannel());
    }

    void openChannel()
    {
        station = std::make_unique<DriverSetting>(stationTimeoutMs, 0, family().station, 0);
        link = std::make_unique<Interface>();
        ASSERT_TRUE(link->init(line.get(), station.get()));
        channel = link.get();
        ASSERT_TRUE(channel->connect()) << qPrintable(channel->getLastError());
    }

    void loadDriver(const Family &family)
    {
        ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(family.library), family.className, driver));
        ASSERT_TRUE(driver->initialize(channel)) << qPrintable(driver->getLastError());
    }

    // pymodbus on the device's end of the relay, its two registers written
    // by the driver (its tables start all zero).
    void startModbusSlave(const Family &family)
    {
        ASSERT_TRUE(relay.startSerial()) << qPrintable(relay.lastError());
        modbusSlave = std::make_unique<PeerProcess>(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(HMI_PYMODBUS_SLAVE), "--port", relay.deviceSide(), "--framer",
                        family.arguments.value(0)});
        modbusSlave->setReadyLine(QRegularExpression("^ready "));
        modbusSlave->setStartTimeout(15000);
        ASSERT_TRUE(modbusSlave->start()) << qPrintable(modbusSlave->lastError());
        ASSERT_NO_FATAL_FAILURE(openSerialChannel(family));
        ASSERT_NO_FATAL_FAILURE(loadDriver(family));
        for (const Cell *cell : {&family.first, &family.second})
            ASSERT_TRUE(driver->write(channel, command(*cell),
                                      QByteArray::fromHex(cell->value)))
                << cell->address << ": " << qPrintable(driver->getLastError());
    }

    void useRetries(int retries)
    {
        DriverSetting *setting = channel->getDriverSetting();
        setting->retry = retries;
        channel->applyConfig(setting);
    }

    static CommunicatorCommand command(const Cell &cell)
    {
        return driverCommand(cell.address, cell.type, cell.length);
    }
    QByteArray read(const Cell &cell) { return driver->read(channel, command(cell)); }

    // The cell's value, without error.
    void expectRight(const Cell &cell)
    {
        EXPECT_EQ(read(cell).toHex(), QByteArray(cell.value))
            << cell.address << ": " << qPrintable(driver->getLastError());
        EXPECT_FALSE(driver->hasError()) << cell.address << ": " << qPrintable(driver->getLastError());
    }
    // No value, and the error says so.
    void expectFailed(const Cell &cell)
    {
        EXPECT_EQ(read(cell).toHex(), QByteArray()) << cell.address;
        EXPECT_TRUE(driver->hasError()) << cell.address;
    }

    int stationTimeoutMs = timeoutMs;
    // The files a driver keeps beside the program (an Optex sensor's
    // settings, named by its port) in a folder of this test's own.
    TempAppDir app;
    LineRelay relay;
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<PeerProcess> modbusSlave;
    std::unique_ptr<DeviceSetting> line;
    std::unique_ptr<DriverSetting> station;
    std::unique_ptr<Interface> link;
    AbstractDeviceInterface *channel = nullptr;
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
};

using LateReplies = LateReplyLink<Family>;

// The replies that come late, and the reads made meanwhile: three more, so
// that the last late reply has reads to be taken for.
constexpr int lateReplies = 3;
constexpr int readsWhileLate = lateReplies + 3;

// The cells read while the replies are late, in the order first, second,
// second, first: a late reply taken one, two or three reads after its own
// is then the other cell's for some read, whatever the lateness.
const Cell &cellOfRead(const Family &family, int read)
{
    return (read + 1) / 2 % 2 ? family.second : family.first;
}

class SlowReplies : public LateReplyLink<std::tuple<Family, double>>
{
protected:
    SlowReplies() { stationTimeoutMs = shortTimeoutMs; }

    static constexpr int shortTimeoutMs = 200;

    int lateMs() const { return int(std::get<1>(GetParam()) * shortTimeoutMs); }

    // The device's next replies come late: it sleeps before each, the
    // requests that come meanwhile waiting their turn, as a busy controller
    // answers; the pymodbus slaves' replies are held by the relay.
    void makeRepliesLate()
    {
        if (family().script)
            ASSERT_TRUE(device->fault(QStringLiteral("slow"), lateReplies, {{"ms", lateMs()}}));
        else
            ASSERT_TRUE(relay.shape({lateReplies, lateMs()}));
    }
};

std::string slowRepliesName(const ::testing::TestParamInfo<std::tuple<Family, double>> &info)
{
    return std::string(std::get<0>(info.param).name) + latenessName(std::get<1>(info.param));
}

// The plug-ins for serial lines or datagram sockets that the table leaves
// out, with why (docs/drivers.md says more of each):
const char *const leftOut[] = {
    // Modbus masters that load their link's valid bit addresses from the
    // project's database, which this link has none of, before any read;
    // their transports are those of the rows' Modbus RTU and ASCII masters.
    "mb_rtu_slave_drv", "mb_ascii_slave_drv", "teco_plc_drv",
    // The driver classes of fx_progport_drv and fx3u_progport_drv, each
    // under another identity alone.
    "winmo_plc_b_drv", "winmo_plc_c_drv", "winmo_plc_e_drv", "winmo_plc_f_drv",
    // A handshake of their own on every exchange: the AS511 and MPI adapters.
    "s5_as511_drv", "s7_300_mpi_drv",
    // Their own polling threads, tested in their folders: the DMC50 and the
    // DCP file transfers.
    "yamatake_dmc_drv", "yamatakedcp",
    // Devices that push their frames or are only sent to, and the offline
    // simulation: no reply to a request to be late.
    "hust_controller_drv", "kovrin", "rgblamp", "labelPrinter", "barcode", "estic_handy_drv", "offine",
    "gaming_mcu_drv", "siruba_mes_drv", "siruba_sewing_drv", "torque_tool_drv",
    // The BACnet bridge server's client: its MS/TP line is the server's.
    "bacnet_bridge_drv",
};

} // namespace

TEST_P(LateReplies, AReplyAfterTheTimeOutIsNoValueAndTheNextReadIsRight)
{
    const Family &family = GetParam();
    expectRight(family.first);
    ASSERT_TRUE(relay.shape({1, lateMs}));
    expectFailed(family.first);
    // The late reply comes while the line is drained for this read.
    expectRight(family.second);
    expectRight(family.first);
}

TEST_P(LateReplies, LateRepliesToEveryAttemptAreNoValueAndTheReadsResumeOnceTheyAreOnTime)
{
    const Family &family = GetParam();
    useRetries(1);
    ASSERT_TRUE(relay.shape({-1, lateMs}));
    for (const Cell *cell : {&family.first, &family.second, &family.first})
        expectFailed(*cell);
    ASSERT_TRUE(relay.clear());
    expectRight(family.second);
    expectRight(family.first);
}

TEST_P(LateReplies, NoiseBeforeAReplyGivesNoWrongValueAndTheNextReadIsRight)
{
    const Family &family = GetParam();
    for (const QByteArray &noise : {QByteArray::fromHex("00"), QByteArray::fromHex("ff55aa0d0a"),
                                    QByteArray::fromHex("02033a2540")}) {
        ASSERT_TRUE(relay.shape({1, 0, 0, 0, 0, noise}));
        const QByteArray got = read(family.first);
        EXPECT_TRUE(got.isEmpty() || got.toHex() == family.first.value)
            << noise.toHex().constData() << " gave " << got.toHex().constData();
        expectRight(family.second);
    }
}

TEST_P(LateReplies, AReplyInPiecesOfOneToFiveBytesIsReadWhole)
{
    const Family &family = GetParam();
    if (family.udp)
        GTEST_SKIP() << "a datagram is never split";
    ASSERT_TRUE(relay.shape({-1, 0, 1, 5, 3}));
    expectRight(family.first);
    expectRight(family.second);
    expectRight(family.first);
}

INSTANTIATE_TEST_SUITE_P(SerialAndDatagramFamilies, LateReplies, ::testing::ValuesIn(families),
                         [](const ::testing::TestParamInfo<Family> &info) { return info.param.name; });

TEST_P(SlowReplies, NoLateReplyIsAnotherReadsValueAndTheReadsResume)
{
    const Family &family = this->family();
    ASSERT_NO_FATAL_FAILURE(makeRepliesLate());
    for (int read = 0; read < readsWhileLate; ++read) {
        const Cell &cell = cellOfRead(family, read);
        // A read that fails gives no value, whatever bytes it returns: the
        // link drops them.
        const QByteArray got = this->read(cell);
        EXPECT_TRUE(driver->hasError() || got.toHex() == cell.value)
            << cell.address << " gave " << got.toHex().constData() << " with replies " << lateMs() << " ms late";
    }
    for (const Cell *cell : {&family.second, &family.first})
        EXPECT_TRUE(readsResume(*driver, *channel, command(*cell), QByteArray::fromHex(cell->value))) << cell->address;
}

INSTANTIATE_TEST_SUITE_P(SerialAndDatagramFamilies, SlowReplies,
                         ::testing::Combine(::testing::ValuesIn(families), ::testing::ValuesIn(Latenesses)),
                         slowRepliesName);

namespace {

// A backlog the device works off at once after failed reads of the second
// cell: its replies held back ("hold" until the request `until` later),
// the late ones then coming in one write with the replies behind them.
struct Backlog
{
    struct Hold
    {
        int count;
        int until;
    };
    const char *name;
    int failedReads;
    QList<Hold> holds;
};

void PrintTo(const Backlog &backlog, std::ostream *out)
{
    *out << backlog.name;
}

const Backlog backlogs[] = {
    // The late reply comes as the answer to the read of the first cell, the
    // reply to that read right behind it.
    {"LateReplyAndTheNextAsTheFirstAnswer", 1, {{1, 1}}},
    // The first late reply comes alone as that answer, the read's reply
    // held; the second comes as the answer to the read asked again to
    // confirm it, both replies to the read right behind it.
    {"LateReplyAndTheNextAsTheRepeatsAnswer", 2, {{2, 2}, {1, 1}}},
};

// The families whose replies run from a start byte to an end byte and name
// their station, read by receiveStationFrame (the computer link's in its
// format 4 only, the VS frames between DLE pairs, LustBus's located by
// their fields); Modbus ASCII on the kit's scripted slave, which can hold
// its replies back; and families whose replies name no station, each read
// to its frame's end and no further: the MC700's, the MaxTune's, the
// XGS-600's, the Optex sensors', the SmartMotor's line and the TECO
// drive's length. The Q series' frames are read so too, but its driver
// greets the CPU again after reads that heard nothing, and that start-up
// exchange meets the held replies: its driver's tests read one behind a
// failed attempt that heard something.
std::vector<Family> stationFrameFamilies()
{
    static const std::set<std::string> names{
        "Mewtocol",   "FenmarFb",      "FenmarFbs", "VigorAscii",    "McSerial3C", "OmronHostLinkC",
        "OmronFinsHostLink", "WinmoDpa", "FrA700", "YamatakeSdc",    "YamatakeNx", "MrJ4Servo",
        "ComplinkAj71Format4", "VigorVsSerial", "VigorVsUdp", "Lust", "AnimaticsSmartMotor", "TecoAsciiServo",
        "MksMc700",   "PbaVarCom",     "AgilentXgs600", "OptexCd33", "OptexCd5"};
    std::vector<Family> rows;
    for (const Family &family : families) {
        if (names.count(family.name))
            rows.push_back(family);
    }
    rows.push_back({"ModbusAsciiScripted", "safe_mb_ascii_slave_drv", "DriverSafeMbAsciiSlave", "modbus/modbusdevice.py",
                    {"--framing", "ascii"}, false, 9600, 1,
                    {"HR101", Type::WordType, "HR", 100, {0x1234}, "3412"},
                    {"HR201", Type::WordType, "HR", 200, {0x0001}, "0100"}});
    return rows;
}

} // namespace

// Replies the device worked off at once after failed reads come in one
// write with the ones behind them, so that the reader takes the late one
// and the next with it, leaving nothing on the line for a silence to meet:
// the read of the first cell never gives the second cell's value (nor any
// but its own), and the reads resume.
class FollowedReplies : public LateReplyLink<std::tuple<Family, Backlog>>
{
protected:
    const Backlog &backlog() const { return std::get<1>(GetParam()); }
};

TEST_P(FollowedReplies, ALateReplyReadTogetherWithTheNextIsNoValue)
{
    const Family &family = this->family();
    expectRight(family.first);
    for (const Backlog::Hold &hold : backlog().holds)
        ASSERT_TRUE(device->fault(QStringLiteral("hold"), hold.count, {{"until", hold.until}}));
    for (int i = 0; i < backlog().failedReads; ++i)
        expectFailed(family.second);
    const QByteArray got = read(family.first);
    EXPECT_TRUE(driver->hasError() || got.toHex() == family.first.value)
        << family.first.address << " gave " << got.toHex().constData() << ", " << family.second.address << " holds "
        << family.second.value;
    for (const Cell *cell : {&family.second, &family.first})
        EXPECT_TRUE(readsResume(*driver, *channel, command(*cell), QByteArray::fromHex(cell->value))) << cell->address;
}

INSTANTIATE_TEST_SUITE_P(StationFrameFamilies, FollowedReplies,
                         ::testing::Combine(::testing::ValuesIn(stationFrameFamilies()), ::testing::ValuesIn(backlogs)),
                         [](const ::testing::TestParamInfo<std::tuple<Family, Backlog>> &info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A new plug-in for serial lines or datagram sockets joins the table or the
// list of those left out, with its reason.
TEST(LateReplyCoverage, EveryPluginForSerialLinesOrDatagramsIsInTheTableOrLeftOutForAReason)
{
    std::set<std::string> tested;
    for (const Family &family : families)
        tested.insert(family.library);
    const std::set<std::string> left(std::begin(leftOut), std::end(leftOut));
    std::set<std::string> plugins;
    for (const PluginAnswers &row : pluginIdentityRows()) {
        if (!(row.communicationFlags & (DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485 | DEVICE_UDP)))
            continue;
        plugins.insert(row.library);
        EXPECT_NE(tested.count(row.library), left.count(row.library)) << row.library;
    }
    for (const std::string &name : tested)
        EXPECT_TRUE(plugins.count(name)) << name << " is no serial or datagram plug-in of the identity table";
    for (const std::string &name : left)
        EXPECT_TRUE(plugins.count(name)) << name << " is no serial or datagram plug-in of the identity table";
}
