/*
 * Builds the request frames for program files in a DCP controller and picks apart the replies;
 * sending is left to the caller. A transfer opens the file for reading or writing, moves blocks by
 * program and segment, and closes it; end code 51 reports a file not yet open. Requests and the
 * station check share address(), so both use the same five characters.
 */
#include "dcpfilecommands.h"

namespace {

// Two upper-case hexadecimal digits, then a fixed "00X": station 10 gives "0A00X".
QByteArray address(quint8 station)
{
    return QByteArray::number(station, 16).toUpper().rightJustified(2, '0') + "00X";
}

// Wraps the fields in STX and ETX, CR LF, without a checksum: station 1 opening program 5 for
// reading sends "0100XFO,5,R,0" between STX and ETX.
QByteArray command(quint8 station, const QByteArray &fields)
{
    return '\x02' + address(station) + fields + "\x03\r\n";
}

} // namespace

namespace DcpFileCommands {

int blockDataOffset(int program, int segment)
{
    // 16 holds for one-digit numbers; a second digit in either moves the data by one, so program
    // 12, segment 3 gives 17. Numbers are expected to stay below 100.
    return 16 + (program > 9 ? 1 : 0) + (segment > 9 ? 1 : 0);
}

QByteArray openForRead(quint8 station, int program)
{
    return command(station, "FO," + QByteArray::number(program) + ",R,0");
}

QByteArray openForWrite(quint8 station, int program)
{
    return command(station, "FO," + QByteArray::number(program) + ",W,0");
}

QByteArray blockRead(quint8 station, int program, int segment)
{
    return command(station, "FR," + QByteArray::number(program) + ',' + QByteArray::number(segment));
}

QByteArray blockWrite(quint8 station, int program, int segment, const QString &block)
{
    return command(station, "FW," + QByteArray::number(program) + ',' + QByteArray::number(segment) + ','
                                + block.toLatin1());
}

QByteArray close(quint8 station, int program)
{
    return command(station, "FC," + QByteArray::number(program));
}

bool isFromStation(const QByteArray &reply, quint8 station)
{
    // Skips the STX. A reply too short to hold the address compares unequal and is rejected.
    return reply.mid(1, 5) == address(station);
}

QByteArray endCode(const QByteArray &reply)
{
    // The code follows STX and the five address characters; a reply of six bytes or fewer gives an
    // empty code, which isNormalEnd() rejects.
    return reply.mid(6, 2);
}

bool isNormalEnd(const QByteArray &code)
{
    // "01" counts as success as well as "00".
    return code == "00" || code == "01";
}

QString endCodeMessage(const QByteArray &code)
{
    static const struct
    {
        const char *code;
        const char *message;
    } messages[] = {
        {"40", "Request message is in error."},
        {"41", "The number of data is over 16. (Including read data count of RS request)."},
        {"42", "The data address is not defined. All of message has been cancelled."},
        {"44", "The value of write data is out of the limit. Processing is continued except for the relevant data "
               "address."},
        {"45", "The data cannot be written according to the status of DCP31/32. (Settings can be changed only READY "
               "mode regarding all of setup items and some of event configuration data) Write is attempted to the "
               "write inhibit data address."},
        {"47", "Mode can not be changed."},
        {"48", "Operation keys of console are operated by an operator. Send the request message after key "
               "operation."},
        {"50", "File is already open."},
        {"51", "File is not open yet."},
        {"52", "Program number or segment number is in error. No program in the segment."},
        {"54", "Attribute of File OPEN is violated."},
        {"57", "Block data of File block WRITE is in error."},
        {"58", "The program being run cannot be deleted."},
        {"59", "File OPEN, File block WRITE and File DELETE are inhibited."},
        {"99", "The command is undefined."},
    };
    for (const auto &entry : messages) {
        if (code == entry.code)
            return QString::fromLatin1(entry.message);
    }
    // A code outside the table, the normal ones included, gives an empty text, so the caller has
    // to show the code itself.
    return QString();
}

} // namespace DcpFileCommands
