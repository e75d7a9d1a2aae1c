#include "instrumentrows.h"

namespace {

// A row of `family` whose failing tag is `address`, read with a request
// holding `failingRead`, its first good word's read holding `goodRead`.
UnusedCode instrumentRow(RefusingFamily family, const char *address, const QByteArray &failingRead,
                         const QByteArray &goodRead)
{
    family.refusedAddress = QLatin1String(address);
    return {family, {}, {failingRead}, {}, {goodRead}, {}};
}

} // namespace

QList<UnusedCode> instrumentRows()
{
    // The TECO drive's and the MC700's parameter numbers are hexadecimal:
    // W10 to W13 and PV10 to PV13 are parameters 16 to 19.
    const RefusingFamily teco = onSerial("TecoAsciiServo", "tecoasciiservo", "AC Servo TSDA Series",
                                         "servo/tecodrive.py", {}, 0, {"W%1", "P", 1, false, 6, 10}, "");
    const RefusingFamily smartMotor = onSerial("SmartMotor", "animatics_motor_drv", "SmartMotor D-style RS232",
                                               "servo/smartmotor.py", {}, 1, {"aw%1", "aw", 1, false, 0, 10}, "");
    const RefusingFamily mks = onSerial("MksMc700", "mkscontroller", "MKS MC700", "instruments/mc700device.py", {},
                                        11, {"PV%1", "P", 1, false, 6, 10}, "");
    return {
        // R5, the parameter; the drive's answer has no station to tell.
        instrumentRow(teco, "W50", "R550", "R510"),
        // The report of the array element.
        instrumentRow(smartMotor, "aw50", "Raw[50]\r", "Raw[10]\r"),
        // The poll: EOT, station 11, "!", the parameter, "00", ENQ.
        instrumentRow(mks, "PV50", "\x04" "11!005000\x05", "\x04" "11!001000\x05"),
    };
}
