// What every driver plug-in answers as link control loads it, a row a
// plug-in. A new plug-in adds a row.
#include "pluginidentityrows.h"
#include "testnames.h"

namespace {

// Holds the answers expected of the driver plug-ins as one constant table and hands it to
// value-parameterised GoogleTest cases. pluginIdentityRows() gives the tests the rows,
// pluginRowName() makes a row's library name into the name of its test case, and PrintTo() shows
// that same name when a row is printed. The library name is thus what identifies a row in the test
// output. The table is filled once, when this unit's static objects are constructed, and is only
// read afterwards.
const std::vector<PluginAnswers> plugins = {
    // Siemens
    {"s5_as511_drv", "DriverS5_PG_Port", "S5 AS511 Drv", "Siemens", 16, "RS232,9600,EVEN,8,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "DB10.DBW4"},
    {"s7_200_ppi_drv", "DriverS7_200_PPI", "S7-200 PPI Drv", "Siemens", 0x70, "RS485,9600,EVEN,8,1", 32, 32, 12250,
     {DEVICE_RS485, "COM2", 9600, 8, 0, 2}, {500, 3, 2, 0}, "VW100"},
    {"s7_300_mpi_drv", "DriverS7_300_MPI", "S7-300 MPI Drv", "Siemens", 96, "RS485,187500,EVEN,8,1", 1024, 1024,
     1024, {DEVICE_RS485, "COM2", 187500, 8, 0, 2}, {1000, 3, 2, 0}, "MW10", false, true},
    {"s7_iso_tcp_drv", "DriverS7_300_Ethernet", "ISO on TCP", "Siemens", 256, "102", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {1000, 3, 0, 0}, "MW10", false, false},
    // Modbus: the serial masters, the ASCII masters and the TCP ones.
    {"mb_rtu_slave_drv", "DriverMbRTUSlave", "Modbus RTU Devices", "Modbus", 112, "RS485,9600,EVEN,8,1", 125, 2000,
     0x44000, {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {500, 3, 1, 0}, "HR1"},
    {"safe_mb_rtu_slave_drv", "DriverSafeMbRTUSlave", "Modbus RTU Devices (Not Optimized)", "Modbus", 112,
     "RS485,9600,EVEN,8,1", 125, 2000, 0x44000, {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {500, 3, 1, 0}, "HR1"},
    {"teco_modbus_servo_drv", "DriverTecoModbusServo", "Teco Modbus Servo", "Modbus", 112, "RS485,9600,NONE,8,2",
     125, 2000, 0x44000, {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {500, 3, 1, 0}, "HR1"},
    {"teco_plc_drv", "DriverTecoPlc", "TECO PLC", "TECO", 112, "RS485,19200,NONE,8,2", 125, 2000, 0x44000,
     {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {500, 3, 1, 0}, "HR1"},
    {"mb_ascii_slave_drv", "DriverMbAsciiSlave", "Modbus ASCII Devices", "Modbus", 112, "RS485,9600,NONE,8,1", 1024,
     1024, 1024, {DEVICE_RS485, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "HR1"},
    {"safe_mb_ascii_slave_drv", "DriverSafeMbAsciiSlave", "Modbus ASCII Devices (Not Optimized)", "Modbus", 112,
     "RS485,9600,NONE,8,1", 1024, 1024, 1024, {DEVICE_RS485, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "HR1"},
    {"dvp_modbus_ascii_drv", "DriverDvpModbusAscii", "DVP Modbus ASCII", "Delta", 112, "RS232,9600,EVEN,7,1", 1024,
     1024, 1024, {DEVICE_RS485, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "HR1"},
    {"mb_rtu_over_tcp_drv", "DriverMbRtuSlaveOverTcp", "Modbus RTU Devices over TCP", "Modbus", 256, "23", 125, 2000,
     0x44000, {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {3000, 3, 1, 0}, "HR1"},
    {"safe_mb_rtu_over_tcp_drv", "DriverSafeMbRtuSlaveOverTcp", "Modbus RTU Devices over TCP (Not Optimized)",
     "Modbus", 256, "23", 125, 2000, 0x44000, {DEVICE_RS232, "COM2", 9600, 8, 0, 2}, {500, 3, 1, 0}, "HR1"},
    {"mb_tcp_slave_drv", "DriverMbTcpSlave", "Modbus TCP Devices", "Modbus", 256, "502", 125, 2000, 0x44000,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 1, 0}, "HR1"},
    {"safe_mb_tcp_slave_drv", "DriverSafeMbTcpSlave", "Modbus TCP Devices (Not Optimized)", "Modbus", 256, "502",
     125, 2000, 0x44000, {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 1, 0}, "HR1"},
    // Mitsubishi
    {"melsec_q_serial_drv", "DriverMelsecQSerial", "Mitsubishi Q Series", "Mitsubishi", 112, "RS232,19200,ODD,8,1",
     1, 1, 2215072, {DEVICE_RS232, "COM1", 19200, 8, 0, 1}, {500, 3, 1, 0}, "D100"},
    {"fr_a700_inverter_drv", "DriverFR_A700", "Mitsubishi FR-A700", "Mitsubishi", 64, "RS485,9600,EVEN,8,2", 1024,
     1024, 1024, {DEVICE_RS485, "COM2", 9600, 8, 2, 2}, {500, 3, 0, 0}, "Pr.1"},
    {"mr_j4_servo_drv", "DriverMR_J4_A", "Servo Amplifier MR-J4-A", "Mitsubishi", 112, "RS422,9600,EVEN,8,1", 1024,
     1024, 1024, {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "ALM0"},
    // The FX programming ports: 62 bytes or 496 bits a request. The FX line's
    // three models propose no port.
    {"fx2n_progport_drv", "DriverFX2N", "Mitsubishi FX2N Series", "Mitsubishi", 112, "RS422,9600,EVEN,7,1", 62, 496,
     86998, {DEVICE_RS422, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"winmo_plc_d_drv", "DriverDpd", "WINMO DPD", "WINMO", 48, "RS422,9600,EVEN,7,1", 62, 496, 86998,
     {DEVICE_RS422, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"winmo_plc_c_drv", "DriverDpc", "WINMO DPC", "WINMO", 48, "RS422,9600,EVEN,7,1", 62, 496, 3117, {},
     {500, 3, 0, 0}, "D100", false, std::nullopt, true, {}, "1.0.1", false},
    {"winmo_plc_b_drv", "DriverDpc", "WINMO DPB", "WINMO", 48, "RS422,9600,EVEN,7,1", 62, 496, 3117, {},
     {500, 3, 0, 0}, "D100", false, std::nullopt, true, {}, "1.0.1", false},
    {"fx_progport_drv", "DriverDpc", "Mitsubishi FX Series", "Mitsubishi", 112, "RS422,9600,EVEN,7,1", 62, 496, 3117,
     {}, {500, 3, 0, 0}, "D100", false, std::nullopt, true, {}, "1.0.1", false},
    {"winmo_plc_e_drv", "DriverDpe", "WINMO DPE", "WINMO", 48, "RS422,9600,EVEN,7,1", 62, 496, 86998,
     {DEVICE_RS422, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"winmo_plc_f_drv", "DriverDpe", "WINMO DPF", "WINMO", 48, "RS422,9600,EVEN,7,1", 62, 496, 86998,
     {DEVICE_RS422, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"fx3u_progport_drv", "DriverDpe", "Mitsubishi FX3U Series", "Mitsubishi", 112, "RS422,9600,EVEN,7,1", 62, 496,
     86998, {DEVICE_RS422, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"melsec_aj71_drv", "DriverMelsecAJ71", "Mitsubishi AJ71", "Mitsubishi", 112, "RS232,19200,ODD,8,1", 1024, 1024,
     1024, {DEVICE_RS422, "COM2", 19200, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    {"melsec_aj71_ana_drv", "DriverMelsecAJ71AnA", "Mitsubishi AJ71 for AnA/AnU", "Mitsubishi", 112,
     "RS232,19200,ODD,8,1", 1024, 1024, 1024, {DEVICE_RS422, "COM2", 19200, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    {"melsec_aj71_format4_drv", "DriverMelsecAJ71Format4", "Mitsubishi AJ71 Format4", "Mitsubishi", 112,
     "RS232,19200,ODD,8,1", 1024, 1024, 1024, {DEVICE_RS422, "COM2", 19200, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    {"fx3u_complink_drv", "DriverFX3U_232_485BD", "Mitsubishi FX3U Series 232/485BD", "Mitsubishi", 112,
     "RS232,9600,EVEN,7,1", 1024, 1024, 1024, {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"fx_complink_drv", "DriverFX_232_485BD", "Mitsubishi FX/FX2N Series 232/485BD", "Mitsubishi", 112,
     "RS232,9600,EVEN,7,1", 1024, 1024, 1024, {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"fx3u_eth_adapter_drv", "DriverFX3U_ETH_ADAPTER", "FX3U-ENET-ADP", "Mitsubishi", 256, "5001", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    {"fx5u_builtin_eth_drv", "DriverFx5uBuiltinEth", "FX5U Ethernet", "Mitsubishi", 256, "2000", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    {"mc_3e_binary_drv", "DriverQJ71E71", "Mitsubishi QJ71E71 Series", "Mitsubishi", 256, "5002", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 1, 0}, "D100"},
    {"mc_3e_ascii_drv", "DriverQJ71E71Ascii", "Mitsubishi QJ71E71 Series(ASCII)", "Mitsubishi", 256, "1025", 1024,
     1024, 1024, {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"mc_3c_serial_drv", "DriverQJ71C24", "Mitsubishi QJ71C24 Series", "Mitsubishi", 112, "RS232,19200,ODD,8,1",
     1024, 1024, 1024, {DEVICE_RS422, "COM2", 19200, 8, 1, 0}, {500, 3, 0, 0}, "D100"},
    // Keyence
    {"kv5k_ethernet_drv", "DriverKV5kEth", "KEYENCE KV-5000", "KEYENCE", 256, "8501", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "DM100"},
    {"kv8k_ethernet_drv", "DriverKV8kEth", "KEYENCE KV-8000/7500/7300", "KEYENCE", 256, "8501", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "DM100"},
    {"keyence_l20v_drv", "DriverKV_L20V_HostLink", "KEYENCE KV-L20V Host Link", "KEYENCE", 112,
     "RS232,9600,EVEN,8,1", 1024, 1024, 1024, {DEVICE_RS422, "COM2", 9600, 8, 0, 2}, {500, 3, 0, 0}, "DM100"},
    {"kv1k_serial_drv", "DriverKv1k", "KEYENCE KV-1000", "KEYENCE", 112, "RS232,9600,EVEN,8,1", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 2}, {500, 3, 0, 0}, "DM100"},
    // Omron and WINMO
    {"omron_fins_eth_drv", "DriverOmronFinsEth", "Omron FINS TCP", "Omron", 256, "9600", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "D100"},
    // The Host Link line defaults differ in the stop bits,
    // one in the port, two in the text.
    {"omron_fins_hostlink_drv", "DriverOmronFinsHostLink", "Omron CS/CJ", "Omron", 112, "RS232,9600,EVEN,7,2", 1024,
     1024, 1024, {DEVICE_RS422, "COM2", 9600, 7, 2, 2}, {500, 3, 0, 0}, "D100"},
    {"omron_hostlink_c_drv", "DriverOmronHostLinkC", "Omron C", "Omron", 112, "RS232,9600,EVEN,7,2", 128, 256, 15744,
     {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    {"winmo_plc_a_drv", "DriverDpa", "WINMO DPA", "WINMO", 112, "RS232,9600,EVEN,7,2", 128, 256, 15744,
     {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 0, 0}, "D100"},
    // Fenmar
    {"fenmar", "DriverFenmar", "Fenmar FB", "Fenmar", 112, "RS232,9600,EVEN,7,1", 128, 255, 440716,
     {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 1, 0}, "R100"},
    {"fenmar_fbs_drv", "DriverFenmarV2", "FBs/FBe", "Fenmar", 112, "RS232,9600,EVEN,7,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 1, 0}, "R10"},
    {"fenmar_fbs_tcp_drv", "DriverFenmarTCP", "FBs/FBe TCP", "Fenmar", 256, "500", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "R10"},
    // Vigor
    {"vigor_bin_drv", "DriverVigorBin", "VS Series", "Vigor", 112, "RS485,19200,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS485, "COM2", 19200, 8, 0, 0}, {500, 3, 0, 0}, "D0"},
    {"vigor_bin_udp_drv", "DriverVigorBin_UDP", "VS UDP", "Vigor", 512, "230", 1024, 1024, 1024,
     {DEVICE_UDP, "COM2", 9600, 8, 0, 2}, {500, 3, 0, 0}, "D0"},
    {"vigor_bin_tcp_drv", "DriverVigorBin_TCP", "VS TCP", "Vigor", 256, "230", 1024, 1024, 1024,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {500, 3, 0, 0}, "D0"},
    {"vigor_ascii_drv", "DriverVigorAscii", "VB/VH/M Series", "Vigor", 112, "RS232,19200,EVEN,7,1", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "D0"},
    // Yamatake
    // Besides the entry points only the linker's own markers of the data
    // segment, which the widget libraries of the runtime core (DMC) and of
    // the CSV classes (DCP) bring along.
    {"yamatake_dmc_drv", "DriverYamatakeDmc", "YamatakeDmc", "Yamatake", 112, "RS485,38400,EVEN,8,1", 1024, 1024,
     1024, {DEVICE_RS485, "COM2", 38400, 8, 0, 2}, {9000, 1, 1, 20}, "PA0011000", false, true, true},
    {"yamatakedcp", "DriverYamatakeDcp", "YamatakeDcp", "Yamatake", 64, "RS485,9600,EVEN,8,1", 0, 0, 65535,
     {DEVICE_RS485, "COM1", 9600, 8, 0, 2}, {500, 3, 1, 0}, "anything", true, false, true},
    {"yamatake_nx_drv", "DriverYamatakeNx", "NX-D15/25", "Yamatake", 112, "RS485,38400,EVEN,8,1", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "R10.1", false, false},
    {"yamatakesdc", "DriverYamatakeSdc", "YamatakeSdc", "Yamatake", 64, "RS232,9600,EVEN,7,1", 0, 0, 65535,
     {DEVICE_RS485, "COM2", 19200, 8, 0, 2}, {500, 3, 0, 0}, "D100", true, true},
    // Allen-Bradley: the DF1 serial drivers (one request carries 39 timer
    // elements, 236 bytes) and the Logix ones by tag name over EtherNet/IP,
    // which export the linker's markers of the data segment too.
    {"micrologix_df1_drv", "DriverMicroLogixDf1", "MicroLogix DF1 RS232", "Allen Bradley", 16, "RS232,19200,NONE,8,1",
     39, 39, 1024, {DEVICE_RS232, "COM2", 19200, 8, 0, 0}, {500, 3, 1, 0}, "anything"},
    {"plc5_df1_drv", "DriverPlc5Df1Crc", "PLC5 DF1 CRC", "Allen Bradley", 16, "RS232,19200,NONE,8,1", 39, 39, 1024,
     {DEVICE_RS232, "COM2", 19200, 8, 0, 0}, {500, 3, 1, 0}, "anything"},
    {"compactlogix_eip_drv", "DriverABCompactLogixEth", "CompactLogix Ethernet", "Allen Bradley", 256, "44818", 1024,
     1024, 1024, {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 0, 0}, "DINT0:Speed", false, true, true},
    {"micro800_eip_drv", "DriverABMicro800Eth", "Micro800 Ethernet", "Allen Bradley", 256, "44818", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {3000, 3, 0, 0}, "DINT0:Speed", false, true, true},
    // Other controllers
    {"hitachi_plc_drv", "DriverHitachiPlc", "Hitachi PLC", "Hitachi", 112, "RS232,38400,EVEN,7,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM1", 38400, 7, 0, 2}, {3000, 3, 0, 0}, "WR0010", true, false},
    {"hitachi_plc_eth_drv", "DriverHitachiPlc_ETH", "Hitachi PLC ETH", "Hitachi", 256, "RS232,115200,EVEN,7,1", 1024,
     1024, 1024, {DEVICE_TCP, "COM1", 115200, 7, 1, 1}, {3000, 3, 0, 0}, "WR0010", true},
    // The markers of the data segment, which the widget libraries of the
    // overflow box bring along.
    {"hust_controller_drv", "DriverHustController", "Hust CNC Controller", "Hust", 16, "RS232,38400,EVEN,7,2", 0, 0,
     1024, {DEVICE_RS232, "COM1", 38400, 7, 2, 2}, {0, 0, 0, 0}, "anything", true, true, true},
    {"koyo_directnet_drv", "DriverKoyoDirectNet", "Koyo DirectNet Series", "Koyo", 112, "RS232,9600,ODD,8,1", 1024,
     1024, 1024, {DEVICE_RS422, "COM2", 9600, 8, 0, 1}, {500, 3, 1, 0}, "V2000"},
    {"panasonic_plc_drv", "DriverPanasonicPlc", "Panasonic PLC Series", "Panasonic", 112, "RS232,9600,ODD,8,1", 1024,
     1024, 1024, {DEVICE_RS232, "COM2", 9600, 8, 0, 1}, {500, 3, 238, 0}, "DT100"},
    {"fam3_pclink_tcp_drv", "DriverFA_M3_TCP", "FA-M3 Series TCP", "YOKOGAWA", 256, "12289", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "D00001"},
    {"toshibalink", "DriverToshibaLink", "ToshibaLink", "Toshiba", 512, "50001", 1024, 1024, 1024,
     {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "IO1"},
    {"ctc_bin_drv", "DriverCtcBin", "CTC Binary", "CTC", 112, "RS232,19200,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM1", 19200, 8, 0, 0}, {500, 3, 0, 0}, "NR100"},
    {"kovrin", "DriverKovrin", "Kovrin Controller", "Kovrin", 16, "RS232,9600,EVEN,7,1", 0, 0, 39000,
     {DEVICE_RS232, "COM1", 9600, 8, 0, 0}, {500, 3, 0, 0}, "anything", true},
    {"sir_ctl_drv", "DriverSirCtl", "SIR Ctl", "iBase", 16, "RS232,19200,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM1", 19200, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true},
    // Drives and servos
    {"tecoasciiservo", "DriverTecoAsciiServo", "AC Servo TSDA Series", "TECO", 112, "RS232,9600,NONE,8,1", 1024,
     1024, 1024, {DEVICE_RS232, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "W21"},
    {"lust_servo_drv", "DriverLustBusServoCCDE", "LustBus ServoC/CDE Series", "Lust", 112, "RS485,57600,EVEN,7,1",
     1024, 1024, 1024, {DEVICE_RS485, "COM2", 57600, 8, 0, 0}, {500, 3, 1, 0}, "INT16:5"},
    {"animatics_motor_drv", "DriverAnimaticsMotor", "SmartMotor D-style RS232", "ANIMATICS", 112,
     "RS232,9600,NONE,8,1", 1024, 1024, 1024, {DEVICE_RS232, "COM2", 9600, 8, 0, 0}, {500, 3, 1, 0}, "PA0"},
    {"pba_varcom_drv", "DriverPbaVarCom", "MaxTune VarCom with checksum", "PBA Systems", 16, "RS232,115200,NONE,8,1",
     1024, 1024, 1024, {DEVICE_RS232, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "KCP0"},
    // Instruments, sensors and readers
    {"vehiclediag", "DriverVehicleDiag", "VehicleDiag", "Dudezov", 256, "502", 1024, 1024, 2048,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 1, 0}, "CurrentData20", true, false},
    {"mkscontroller", "DriverMksController", "MKS MC700", "MKS", 80, "RS232,9600,EVEN,7,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM2", 9600, 7, 0, 2}, {500, 3, 11, 0}, "PV1A"},
    {"agilent_gauge_drv", "DriverAgilentGauge", "XGS-600 Gauge Controller", "Agilent", 112, "RS232,9600,NONE,8,1",
     1024, 1024, 1024, {DEVICE_RS485, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "D0"},
    {"optex_disp5_drv", "DriverOptexDisp5", "OPTEX CD5 Series Sensor", "OPTEX", 32, "RS422,115200,NONE,8,1", 1024,
     1024, 1024, {DEVICE_RS422, "COM2", 115200, 8, 0, 0}, {500, 3, 0, 0}, "M"},
    {"optex_disp33_drv", "DriverOptexDisp33", "OPTEX CD33 Series Sensor", "OPTEX", 112, "RS422,9600,NONE,8,1", 1024,
     1024, 1024, {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "MEASURE"},
    {"zr420", "DriverZR420", "ZR420", "QUENITH", 64, "RS485,9600,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS485, "COM1", 9600, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true},
    // The numeric default is the line its text names: one stop bit, even parity.
    {"scale", "DriverScale", "Scale", "Misc", 80, "RS232,115200,EVEN,7,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM1", 115200, 7, 0, 2}, {3000, 3, 0, 0}, "anything", true},
    {"ledpanel", "DriverLedPanel", "LedPanel", "Misc", 64, "RS485,19200,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS485, "COM1", 19200, 8, 0, 0}, {3000, 3, 0, 0}, "Speed", true},
    // Its line is a real one, though initialize() refuses without a channel.
    {"rgblamp", "RgbLamp", "RGB LAMP", "RGB", 64, "RS485,9600,EVEN,8,1", 1024, 1024, 259,
     {DEVICE_RS485, "COM1", 9600, 8, 0, 2}, {500, 3, 0, 0}, "anything", true, std::nullopt, false},
    // The text default as a port setting: one stop bit, even parity. Besides
    // the entry points only the linker's markers, which the widget
    // libraries the file dialog needs bring along.
    {"labelPrinter", "LabelPrinter", "LabelPrinter", "Barcode", 112, "RS232,9600,EVEN,7,1", 1024, 1024, 259,
     {DEVICE_RS232, "COM1", 9600, 7, 0, 2}, {500, 3, 0, 0}, "anything", true, std::nullopt, false},
    // Stands in for every device while the application simulates: takes
    // every address text, proposes the line its text names, with no port name.
    {"offine", "OfflineDriver", "Offline simulation driver", "Quenith", 368, "RS232,9600,EVEN,7,1", 0, 0, 2097152,
     {DEVICE_RS232, "", 9600, 7, 0, 2}, {3000, 0, 0, 0}, "anything", true},
    // Loaded outside the panel runtime, as here, it serves no address kind.
    // Its extra entry point hands it the recipe macros' source.
    {"ipp_link_drv", "DriverIppLink", "ZUD-Oviv", "Zevediduv", 256, "5001", 1000, 1000, 1000,
     {DEVICE_TCP, "COM2", 9600, 8, 0, 2}, {3000, 3, 0, 0}, "DO1", false, std::nullopt, true,
     {QStringLiteral("SetRecipeMacroSource")}},
    // One stop bit: the channel's code 0.
    {"barcode", "DriverBarcode", "Barcode Reader", "Barcode", 16, "RS232,9600,NONE,8,1", 0, 0, 0,
     {DEVICE_RS232, "COM1", 9600, 8, 0, 0}, {100, 3, 0, 0}, "anything", true},
    {"estic_handy_drv", "DriverHandy2kType4", "Handy2000 Type4", "ESTIC", 112, "RS232,9600,NONE,8,1", 1024, 1024,
     1024, {DEVICE_RS232, "COM2", 9600, 8, 0, 0}, {500, 3, 0, 0}, "REGF0"},
    // The listeners: they take every address text, and initialize() starts
    // what hears the line (and the gaming board's server link), so it is not
    // asked here. The torque tool's curve panels bring the linker's markers.
    {"gaming_mcu_drv", "DriverEcmMcu", "EGM", "iBase", 16, "RS232,115200,NONE,8,1", 1024, 1024, 1024,
     {DEVICE_RS232, "COM1", 115200, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true, std::nullopt, std::nullopt},
    {"siruba_mes_drv", "DriverSirubaMesLink", "Siruba Mes Link", "Siruba", 16, "RS232,115200,NONE,8,1", 1024, 1024,
     1024, {DEVICE_RS232, "COM1", 115200, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true, std::nullopt, std::nullopt},
    {"siruba_sewing_drv", "DriverSirubaSewing", "Siruba Sewing", "Siruba", 16, "RS232,115200,NONE,8,1", 1024, 1024,
     1024, {DEVICE_RS232, "COM1", 115200, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true, std::nullopt, std::nullopt},
    {"torque_tool_drv", "cpcTorqueController", "cpcTorqueController", "CPC", 16, "RS232,115200,NONE,8,1", 1024, 1024,
     1024, {DEVICE_RS232, "COM1", 115200, 8, 0, 0}, {3000, 3, 0, 0}, "anything", true, std::nullopt, std::nullopt},
    // The BACnet bridge server's client: its MS/TP line belongs to the
    // server, reached over a local socket of its own.
    {"bacnet_bridge_drv", "DriverBacnetBridgeClient", "BELIMO T24-V42BAC", "BACnet", 112, "RS485,38400,NONE,8,1",
     1024, 1024, 1024, {DEVICE_RS422, "COM2", 9600, 8, 0, 0}, {500, 3, 112, 0}, "AV.3.85", false, true, true},
    // The panel's own memory: no line, no port and no station; its four
    // address forms are validated.
    {"internal", "DriverInternal", "Internal Memory", "Quenith", 0, "RS232,9600,EVEN,7,1", 0, 0, 256002, {}, {},
     "@400", true, false, true, {}, "1.0.0", false, false},
};

} // namespace

// Gives access to the table, which is itself hidden in the unnamed namespace. The vector is
// constructed during the static initialisation of this unit, so a static initialiser in another
// unit must not call this: the order between units is not fixed, and the vector might not exist
// yet. A generator in INSTANTIATE_TEST_SUITE_P may call it, because GoogleTest evaluates that one
// only when it registers the parameterised tests, after main() has begun.
const std::vector<PluginAnswers> &pluginIdentityRows()
{
    // A reference, not a copy: it stays valid until the static objects are destroyed at exit, and
    // the caller can neither change nor extend the rows through it.
    return plugins;
}

// The name generator for INSTANTIATE_TEST_SUITE_P, which calls it once for each row. Naming the
// cases by library instead of by index keeps a case's name the same when rows are added or moved,
// so a test filter written for one plug-in goes on selecting it.
std::string pluginRowName(const ::testing::TestParamInfo<PluginAnswers> &info)
{
    // GoogleTest wants these names non-empty, unique and made of ASCII letters and digits, while
    // the library names contain underscores. Two libraries whose names came out alike here would
    // stop the test program when it registers its tests, so a new row's name has to differ in more
    // than its punctuation.
    return lettersAndDigits(info.param.library);
}

// GoogleTest looks this up by the argument's type when it prints a parameter, for instance in a
// failure message or a test listing. It therefore has to stay outside the unnamed namespace above,
// in the namespace of PluginAnswers, with exactly this name and these parameter types. For a type
// without a printer of its own GoogleTest falls back to a dump of the object's bytes, which would
// not tell which plug-in a failure belongs to.
void PrintTo(const PluginAnswers &answers, std::ostream *out)
{
    *out << answers.library;
}
