#ifndef DRIVERCTCBIN_H
#define DRIVERCTCBIN_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// CTC controllers on a serial line with the binary frames of ctcbinframe.h.
// Addresses are an area name and a decimal number: NR (32-bit numeric
// registers; "NR100.3" is bit 3 of NR100), NVAR, FVAR and SVAR variables
// (SVAR5000 is string variable 5), Flag (1 upward), Output and Input (bits,
// 16 to a register from NR 10101 and 11101), Analog_Out, Analog_In,
// Servo_Posn and Servo_Err (registers at their offsets) and Data_Table
// (table × 1000 + index, 16-bit entries).
//
// A reply counts only when its length, checksum, code and size are those of
// the request's reply; anything else is an error, never data. Reads and
// writes are tried 1 + the node's retries times; what the frames cannot
// carry is refused before anything is sent. Unread input is discarded
// before every request.
class DriverCtcBin : public DriverBase
{
    Q_OBJECT

public:
    DriverCtcBin();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    struct Address;

    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    // The register's 4 bytes.
    QByteArray readNR(AbstractDeviceInterface *channel, int nr, const QString &label);
    bool writeNR(AbstractDeviceInterface *channel, int nr, const QByteArray &value, const QString &label);
    QByteArray readVariable(AbstractDeviceInterface *channel, const Address &address, int size);
    bool writeVariable(AbstractDeviceInterface *channel, const Address &address, const QByteArray &data);
    // `count` entries from the address on, table after table.
    QByteArray readDataTable(AbstractDeviceInterface *channel, const Address &address, int count);
    bool writeDataTable(AbstractDeviceInterface *channel, const Address &address, const QByteArray &entries);
    bool writeOutputBits(AbstractDeviceInterface *channel, const Address &address, const QByteArray &bits,
                         int count);
    bool writeNRBit(AbstractDeviceInterface *channel, const QString &address, bool on);

    // One request and its checked reply of `replySize` bytes with the code
    // `replyCode`; empty, with the error set, on any failure.
    QByteArray exchange(AbstractDeviceInterface *channel, const QByteArray &request, const QString &label,
                        quint8 replyCode, int replySize);
    // Gathers the count byte and the bytes it counts.
    QByteArray readRsp(AbstractDeviceInterface *channel);
    bool checkRsp(const QByteArray &reply, const QString &label, quint8 replyCode, int replySize);

    // Sets the error of a command refused before sending; false, for returning.
    bool refuse(const QString &text);
    QByteArray refusedRead(const QString &text);
};

#endif // DRIVERCTCBIN_H
