/*
 * Keeps one table that says, for each listed driver plug-in, how its replies are checked and on
 * what grounds. A row ties a library name to a ReplyCheck value and a short reason, and
 * pluginReplyChecks() hands out the whole table for the caller to walk. The data is a statement
 * about the plug-ins, not derived from them: nothing here loads a driver or looks at a frame, so a
 * driver whose check changes needs its row changed by hand.
 */
#ifndef REPLYCHECKS_H
#define REPLYCHECKS_H

#include <vector>

// How each driver plug-in checks what its device sends before it uses the
// data. Every plug-in of the plug-in identity table
// (runtime/drivers/tests/tst_pluginidentity.cpp) has an entry, so a new
// plug-in must be classified; each whose replies carry a sum or CRC has a
// host case in programs/panel_host/tests/tst_panelhostdamagedreplies.cpp:
// a reply with one data byte changed and its sum kept fails the read.
enum class ReplyCheck {
    // Request and reply on a serial line or a datagram socket, the reply's
    // sum or CRC compared before its data is used.
    SumOrCrc,
    // Frames the device sends unasked, found by the toolkit's FrameFinder,
    // which drops one whose sum or CRC fails.
    ListenedFrames,
    // A serial or datagram frame without a sum or CRC: nothing to compare.
    NoSum,
    // Not a serial or datagram family of its own (TCP, a local socket or
    // an adapter, or no device at all).
    NotSerialOrDatagram,
};

// One row of the table, filled by position: library, check, reason. A new member belongs at the
// end, or the existing rows would put their values in the wrong place. The struct owns nothing;
// its two pointers lead to string literals, which live as long as the program, so a copied row
// stays valid.
struct PluginReplyCheck
{
    // The key to search by. Compare the text, not the pointer, and the whole name with its case:
    // "mb_rtu_slave_drv" is also the tail of "safe_mb_rtu_slave_drv", and "labelPrinter" has a
    // capital. The "_drv" ending cannot be assumed either, as "scale" and "barcode" do without it.
    const char *library;
    // The transport decides before the frame does. "mb_rtu_slave_drv" is SumOrCrc, while
    // "mb_rtu_over_tcp_drv" is NotSerialOrDatagram although it carries RTU frames too, because
    // they travel over TCP. UDP counts as a datagram line, so "vigor_bin_udp_drv" is SumOrCrc and
    // "vigor_bin_tcp_drv" is not. Among frames with a sum, those the device pushes unasked are
    // ListenedFrames, as with "torque_tool_drv".
    ReplyCheck check;
    // What the frame checks, or why nothing does.
    const char *why;
};

// Defined inline so that several sources can include this header and still share one table. The
// vector is built on the first call, which makes the function usable from other static
// initialisers, such as a list of test parameters, whatever order the sources are initialised in.
inline const std::vector<PluginReplyCheck> &pluginReplyChecks()
{
    // Rows stand roughly by protocol family, and the order carries no meaning. A vector does not
    // reject a second row for the same library; a search from the front would stop at the first,
    // so keep names unique. NoSum covers more than bare frames: "rgblamp" has it because nothing
    // ever comes back, and "gaming_mcu_drv" because a magic and a length do not count as a sum.
    // "internal" shows the other edge: with no device at all, the value is NotSerialOrDatagram.
    static const std::vector<PluginReplyCheck> checks = {
        {"s5_as511_drv", ReplyCheck::NoSum, "AS511 frames are DLE-framed with no block check"},
        {"s7_200_ppi_drv", ReplyCheck::SumOrCrc, "PPI frames end in the FCS, the 8-bit sum of the frame body"},
        {"s7_300_mpi_drv", ReplyCheck::NotSerialOrDatagram, "the panel's MPI adapter device, not a line of its own"},
        {"s7_iso_tcp_drv", ReplyCheck::NotSerialOrDatagram, "ISO on TCP"},
        {"mb_rtu_slave_drv", ReplyCheck::SumOrCrc, "Modbus RTU CRC-16"},
        {"safe_mb_rtu_slave_drv", ReplyCheck::SumOrCrc, "Modbus RTU CRC-16"},
        {"teco_modbus_servo_drv", ReplyCheck::SumOrCrc, "Modbus RTU CRC-16"},
        {"teco_plc_drv", ReplyCheck::SumOrCrc, "Modbus RTU CRC-16"},
        {"mb_ascii_slave_drv", ReplyCheck::SumOrCrc, "Modbus ASCII LRC"},
        {"safe_mb_ascii_slave_drv", ReplyCheck::SumOrCrc, "Modbus ASCII LRC"},
        {"dvp_modbus_ascii_drv", ReplyCheck::SumOrCrc, "Modbus ASCII LRC"},
        {"mb_rtu_over_tcp_drv", ReplyCheck::NotSerialOrDatagram, "RTU frames over TCP"},
        {"safe_mb_rtu_over_tcp_drv", ReplyCheck::NotSerialOrDatagram, "RTU frames over TCP"},
        {"mb_tcp_slave_drv", ReplyCheck::NotSerialOrDatagram, "Modbus TCP"},
        {"safe_mb_tcp_slave_drv", ReplyCheck::NotSerialOrDatagram, "Modbus TCP"},
        {"melsec_q_serial_drv", ReplyCheck::SumOrCrc, "the 8-bit sum of the DLE frame as two hexadecimal characters"},
        {"fr_a700_inverter_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"mr_j4_servo_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"fx2n_progport_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"winmo_plc_d_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"winmo_plc_c_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"winmo_plc_b_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"fx_progport_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"winmo_plc_e_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"winmo_plc_f_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"fx3u_progport_drv", ReplyCheck::SumOrCrc, "the FX programming port's 8-bit sum"},
        {"melsec_aj71_drv", ReplyCheck::SumOrCrc, "the computer link's sum check"},
        {"melsec_aj71_ana_drv", ReplyCheck::SumOrCrc, "the computer link's sum check"},
        {"melsec_aj71_format4_drv", ReplyCheck::SumOrCrc, "the computer link's sum check"},
        {"fx3u_complink_drv", ReplyCheck::SumOrCrc, "the computer link's sum check"},
        {"fx_complink_drv", ReplyCheck::SumOrCrc, "the computer link's sum check"},
        {"fx3u_eth_adapter_drv", ReplyCheck::NotSerialOrDatagram, "MC 1E over TCP"},
        {"fx5u_builtin_eth_drv", ReplyCheck::NotSerialOrDatagram, "SLMP over TCP"},
        {"mc_3e_binary_drv", ReplyCheck::NotSerialOrDatagram, "MC 3E over TCP"},
        {"mc_3e_ascii_drv", ReplyCheck::NotSerialOrDatagram, "MC 3E over TCP"},
        {"mc_3c_serial_drv", ReplyCheck::SumOrCrc, "3C format 4 with its sum check"},
        {"kv5k_ethernet_drv", ReplyCheck::NotSerialOrDatagram, "KV host link over TCP"},
        {"kv8k_ethernet_drv", ReplyCheck::NotSerialOrDatagram, "KV host link over TCP"},
        {"keyence_l20v_drv", ReplyCheck::NoSum, "KV host link lines end in CR LF with no sum"},
        {"kv1k_serial_drv", ReplyCheck::NoSum, "KV host link lines end in CR LF with no sum"},
        {"omron_fins_eth_drv", ReplyCheck::NotSerialOrDatagram, "FINS/TCP"},
        {"omron_fins_hostlink_drv", ReplyCheck::SumOrCrc, "the Host Link FCS"},
        {"omron_hostlink_c_drv", ReplyCheck::SumOrCrc, "the Host Link FCS"},
        {"winmo_plc_a_drv", ReplyCheck::SumOrCrc, "the Host Link FCS"},
        {"fenmar", ReplyCheck::SumOrCrc, "the two-character LRC"},
        {"fenmar_fbs_drv", ReplyCheck::SumOrCrc, "the two-character LRC"},
        {"fenmar_fbs_tcp_drv", ReplyCheck::NotSerialOrDatagram, "FBs frames over TCP"},
        {"vigor_bin_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"vigor_bin_udp_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"vigor_bin_tcp_drv", ReplyCheck::NotSerialOrDatagram, "VS frames over TCP"},
        {"vigor_ascii_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"yamatake_dmc_drv", ReplyCheck::SumOrCrc, "the CPL checksum"},
        {"yamatakedcp", ReplyCheck::NoSum,
         "its file commands' frames carry no checksum (its register reads are the SDC plug-in's)"},
        {"yamatake_nx_drv", ReplyCheck::SumOrCrc, "the CPL checksum"},
        {"yamatakesdc", ReplyCheck::SumOrCrc, "the CPL checksum"},
        {"micrologix_df1_drv", ReplyCheck::SumOrCrc, "the DF1 CRC-16"},
        {"plc5_df1_drv", ReplyCheck::SumOrCrc, "the DF1 CRC-16"},
        {"compactlogix_eip_drv", ReplyCheck::NotSerialOrDatagram, "EtherNet/IP"},
        {"micro800_eip_drv", ReplyCheck::NotSerialOrDatagram, "EtherNet/IP"},
        {"hitachi_plc_drv", ReplyCheck::SumOrCrc, "the 8-bit sum as two upper-case hexadecimal characters"},
        {"hitachi_plc_eth_drv", ReplyCheck::NotSerialOrDatagram, "binary frames over TCP"},
        {"hust_controller_drv", ReplyCheck::NoSum, "HUST tape frames (DC2 ... DC4) carry no sum"},
        {"koyo_directnet_drv", ReplyCheck::SumOrCrc, "the DirectNET LRC of header and data block"},
        {"panasonic_plc_drv", ReplyCheck::SumOrCrc, "the MEWTOCOL-COM BCC"},
        {"fam3_pclink_tcp_drv", ReplyCheck::NotSerialOrDatagram, "PC link commands over TCP"},
        {"toshibalink", ReplyCheck::NoSum, "TLT1 datagrams carry a length and no sum"},
        {"ctc_bin_drv", ReplyCheck::SumOrCrc, "the CTC 8-bit checksum"},
        {"kovrin", ReplyCheck::NoSum, "only sent to: no replies"},
        {"sir_ctl_drv", ReplyCheck::SumOrCrc, "the 16-bit sum of the FF EE frame"},
        {"tecoasciiservo", ReplyCheck::SumOrCrc, "the 8-bit sum as two hexadecimal characters"},
        {"lust_servo_drv", ReplyCheck::SumOrCrc, "the LustBus XOR block check"},
        {"animatics_motor_drv", ReplyCheck::NoSum, "SmartMotor answers are text lines without a sum"},
        {"pba_varcom_drv", ReplyCheck::SumOrCrc, "the VarCom checksum field"},
        {"vehiclediag", ReplyCheck::NotSerialOrDatagram, "records from a source interface, nothing on a line"},
        {"mkscontroller", ReplyCheck::SumOrCrc, "the MKS BCC"},
        {"agilent_gauge_drv", ReplyCheck::NoSum, "XGS-600 answers are text lines without a sum"},
        {"optex_disp5_drv", ReplyCheck::SumOrCrc, "the CD5 frame's XOR BCC"},
        {"optex_disp33_drv", ReplyCheck::NoSum, "CD33 text answers (STX text ETX) carry no BCC"},
        {"zr420", ReplyCheck::NoSum,
         "the A1 read's 7-byte answer carries no sum; its SIR writes' replies carry no data"},
        {"scale", ReplyCheck::NoSum,
         "the board answers text lines without a check (a capture's SUM is its total, a value)"},
        {"ledpanel", ReplyCheck::SumOrCrc, "the LED controller frame's 8-bit sum"},
        {"rgblamp", ReplyCheck::NoSum, "only sent to: no replies"},
        {"labelPrinter", ReplyCheck::NoSum, "only sent to: no replies"},
        {"offine", ReplyCheck::NotSerialOrDatagram, "the offline simulation: no device"},
        {"ipp_link_drv", ReplyCheck::NotSerialOrDatagram, "ZUD-Oviv frames over TCP"},
        {"barcode", ReplyCheck::NoSum, "raw codes ended by CR, no sum"},
        {"estic_handy_drv", ReplyCheck::ListenedFrames,
         "pushed result records with an 8-bit sum, found by FrameFinder"},
        {"gaming_mcu_drv", ReplyCheck::NoSum, "the board's frames carry a magic and a length, no sum"},
        {"siruba_mes_drv", ReplyCheck::ListenedFrames, "MES frames with their CRC-32, found by FrameFinder"},
        {"siruba_sewing_drv", ReplyCheck::NoSum, "the controller's blocks carry no start mark and no check"},
        {"torque_tool_drv", ReplyCheck::ListenedFrames, "the tool's frames with their sum, found by FrameFinder"},
        {"bacnet_bridge_drv", ReplyCheck::NotSerialOrDatagram,
         "the bridge server's image over a local socket; the server checks the MS/TP frames' CRCs"},
        {"internal", ReplyCheck::NotSerialOrDatagram, "the panel's own memory: no device"},
    };
    // Every call returns the same object by const reference, so callers may keep references to
    // rows but cannot add or change any at run time.
    return checks;
}

#endif // REPLYCHECKS_H
