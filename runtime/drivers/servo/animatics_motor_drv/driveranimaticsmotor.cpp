/*
 * Serves tag reads and writes by sending the motor one text line and waiting for the CR that ends
 * its answer. read() and write() choose a bit path or a byte path; these test access and bit
 * numbers before anything is sent, then meet in report() or command(), which pair one send() with
 * one receive(). No answer is kept between calls: a number comes back through a reference
 * parameter, and a failure as the error set through fail() plus an empty or false result.
 */
#include "driveranimaticsmotor.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "smartmotorcommands.h"
#include "stationframes.h"

using namespace SmartMotor;

namespace {

const DriverIdentity smartMotorIdentity = {
    "SmartMotor D-style RS232", "ANIMATICS", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,NONE,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

// A bit command is served one bit a byte, a status word has 16.
constexpr int BitsOfACommand = 8;
constexpr int StatusWordBits = 16;

} // namespace

DriverAnimaticsMotor::DriverAnimaticsMotor()
    : DriverBase(smartMotorIdentity)
{
}

QByteArray DriverAnimaticsMotor::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const bool bit = isBitUnitCommand(command);
    if (!bit && !isWordUnitCommand(command)) {
        // An unsupported unit gives empty data and no error; one left by an earlier call is
        // cleared so that it isn't taken for this one's.
        clearError();
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] { result = bit ? readBit(channel, command) : readBytes(channel, command); });
    return hasError() ? QByteArray() : result;
}

bool DriverAnimaticsMotor::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    // One attempt: a command that moves the motor is not repeated.
    waitCommandDelay(channel);
    // The false result and the error have to tell of the same write, so whatever an earlier call
    // left goes first.
    clearError();
    if (command.dataType == CommunicatorCommand::BitType) {
        if (command.length > BitsOfACommand) {
            fail(command.address, ": more than 8 bits");
            return false;
        }
        if (data.isEmpty()) {
            fail(command.address, ": no data");
            return false;
        }
        // A nonzero first byte means on; further bytes are not looked at.
        return writeBit(channel, command.address, data.at(0) != 0);
    }
    if (isWordUnitCommand(command) || command.dataType == CommunicatorCommand::QWordType)
        return writeBytes(channel, command.address, data);
    fail(command.address, ": doesn't support writing");
    return false;
}

QByteArray DriverAnimaticsMotor::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (isWriteOnly(command.address))
        return QByteArray(command.getDataSize(), '\0');
    QString number;
    if (!report(channel, command.address, reportText(command.address), number))
        return QByteArray();
    QByteArray value;
    if (!valueBytes(valueTypeOf(command.address), number, value)) {
        // Stands for every refusal of valueBytes: an address without a type, a fraction such as
        // "12.5", or a number out of range, such as 40000 for a 16-bit variable.
        fail(command.address, ": unknown data type");
        return QByteArray();
    }
    return ToSafeData(command, value);
}

QByteArray DriverAnimaticsMotor::readBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    if (command.length > BitsOfACommand) {
        fail(address, ": more than 8 bits");
        return QByteArray();
    }
    if (isWriteOnly(address))
        return QByteArray(1, '\0');
    QString word;
    int bit = 0;
    QString number;
    // A status bit has no report of its own, so the whole word is fetched and the bit cut out of
    // it.
    if (statusWordBit(address, word, bit)) {
        if (bit >= StatusWordBits) {
            fail(address, ": bit number above 15");
            return QByteArray();
        }
        if (!report(channel, address, reportText(word), number))
            return QByteArray();
        bool ok = false;
        // The word is taken as 0 to 65535, so a negative number is refused. For "W3.4" a reported
        // 16 gives (16 >> 4) & 1 = 1, and 15 gives 0.
        const ushort value = number.toUShort(&ok);
        if (!ok) {
            fail(address, ": invalid response");
            return QByteArray();
        }
        return QByteArray(1, char((value >> bit) & 1));
    }
    if (!report(channel, address, 'R' + nameOf(address), number))
        return QByteArray();
    // Just the exact text "1" reads as on; another number, such as "2", reads as off.
    return QByteArray(1, number == QLatin1String("1") ? '\1' : '\0');
}

bool DriverAnimaticsMotor::writeBit(AbstractDeviceInterface *channel, const QString &address, bool on)
{
    if (isReadOnly(address)) {
        fail(address, ": read-only");
        return false;
    }
    QString word;
    int bit = 0;
    if (statusWordBit(address, word, bit) && bit >= StatusWordBits) {
        fail(address, ": bit number above 15");
        return false;
    }
    if (isWriteOnly(address)) {
        // A command runs when its bit is set; clearing it does nothing.
        return !on || command(channel, address, nameOf(address));
    }
    return command(channel, address, nameOf(address) + '=' + (on ? '1' : '0'));
}

bool DriverAnimaticsMotor::writeBytes(AbstractDeviceInterface *channel, const QString &address,
                                      const QByteArray &data)
{
    if (isReadOnly(address)) {
        fail(address, ": read-only");
        return false;
    }
    QByteArray text;
    if (!assignmentText(address, data, text)) {
        fail(address, ": unknown data type");
        return false;
    }
    return command(channel, address, text);
}

bool DriverAnimaticsMotor::report(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text,
                                  QString &number)
{
    return send(channel, address, text)
        && receive(channel, address, [&number](const QByteArray &answer) { return reportedNumber(answer, number); });
}

bool DriverAnimaticsMotor::command(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text)
{
    // receive() offers only bytes ending in CR, so this test accepts the first CR that comes,
    // whatever stands before it.
    return send(channel, address, text)
        && receive(channel, address, [](const QByteArray &answer) { return answer.endsWith(Cr); });
}

bool DriverAnimaticsMotor::send(AbstractDeviceInterface *channel, const QString &address, const QByteArray &text)
{
    QByteArray bytes = frame(channel->getStationId(), text);
    if (bytes.isEmpty()) {
        fail(address, ": command too long");
        return false;
    }
    if (!clearLineForRequest(channel))
        return false;
    // A frame the line did not take shows as a missing answer.
    channel->write(bytes.data(), bytes.size());
    return true;
}

// Gathers the reads in `held` and offers its start, up to each CR in turn, to `complete`. If
// "RPA", CR, "1000", CR comes in for a report, the first CR is passed over, as no number stands
// before it, and the second ends the answer.
template <typename Complete>
bool DriverAnimaticsMotor::receive(AbstractDeviceInterface *channel, const QString &address, Complete complete)
{
    QByteArray held;
    char buffer[BufferSize];
    while (held.size() < BufferSize) {
        // A read asks for no more than the room left, so `held` can't outgrow the buffer and the
        // loop ends even if no CR completes the answer.
        const int room = BufferSize - held.size();
        const int got = channel->readSome(buffer, room);
        if (got <= 0)
            break;
        // CRs before this position were tested in an earlier round. The bytes offered still begin
        // at the start of `held`, so an answer split over several reads is seen whole.
        const int checked = held.size();
        held.append(buffer, qMin(got, room));
        // The answer ends at the first CR that completes it: a line behind
        // it in the same read (a late reply, a motor program's print) is no
        // part of it.
        for (int end = held.indexOf(Cr, checked); end >= 0; end = held.indexOf(Cr, end + 1)) {
            const StationFrame answer{held.left(end + 1), held.size() > end + 1};
            if (complete(answer.bytes)) {
                takeAnswer(answer);
                return true;
            }
        }
    }
    // The second text also covers a report answered by lines that do end in CR but hold no number
    // in the expected place.
    fail(address, held.isEmpty() ? ": SmartMotor no response" : ": invalid response, doesn't end with 0DH");
    return false;
}

void DriverAnimaticsMotor::fail(const QString &address, const char *reason)
{
    setCommError(address + QLatin1String(reason));
}
