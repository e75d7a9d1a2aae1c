#include "drivermelsecqserial.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "stationframes.h"

#include <QThread>
#include <QVariant>

#include <cstring>

namespace {

const DriverIdentity qSerialIdentity = {
    "Mitsubishi Q Series", "Mitsubishi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,19200,ODD,8,1",
    {DEVICE_RS232, "COM1", 19200, 8, 0, 1},
    {500, 3, 1, 0},
    1, 1, 2215072,
};

const int startupBaudRate = 9600;
const int startupTries = 10;
const unsigned long startupPauseMs = 50;

// The commands the driver serves: bits, bit runs, bytes, words, double
// words and blocks.
bool isServed(const CommunicatorCommand &command)
{
    return isBitUnitCommand(command) || isWordUnitCommand(command);
}

// The points a command asks for: bit devices count bits, word devices words.
qint64 pointsOf(const CommunicatorCommand &command, const QSerialDevice &device)
{
    const qint64 length = command.length;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return 1;
    case CommunicatorCommand::BitRunType:
        return length;
    case CommunicatorCommand::ByteType:
        return device.isBit ? 8 * length : length;
    case CommunicatorCommand::DWordType:
        return device.isBit ? 32 * length : 2 * length;
    default:
        return device.isBit ? 16 * length : length;
    }
}

// The write request's length field: one data byte for bits and bytes,
// otherwise twice the data's size, as the CPU takes it.
qint64 writeLengthOf(const CommunicatorCommand &command)
{
    if (command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::ByteType)
        return 15;
    return 14 + 2 * qint64(command.getDataSize());
}

// Whether the command's point count and write length fit their 16-bit fields.
bool fitsFrame(const CommunicatorCommand &command, const QSerialDevice &device)
{
    const qint64 points = pointsOf(command, device);
    return points > 0 && points <= 0xFFFF && writeLengthOf(command) <= 0xFFFF;
}

// Sets the line to another baud rate for as long as it lives, then back to
// the rate it had; a line whose rate cannot be read is left alone.
class BaudRateSwitch
{
public:
    BaudRateSwitch(AbstractDeviceInterface *channel, int baudRate)
        : m_channel(channel)
    {
        m_switched = m_channel->query(IOCTL_BAUDRATE, m_saved) && m_channel->configure(IOCTL_BAUDRATE, baudRate);
    }
    ~BaudRateSwitch()
    {
        if (m_switched)
            m_channel->configure(IOCTL_BAUDRATE, m_saved);
    }

    BaudRateSwitch(const BaudRateSwitch &) = delete;
    BaudRateSwitch &operator=(const BaudRateSwitch &) = delete;

private:
    AbstractDeviceInterface *m_channel;
    QVariant m_saved;
    bool m_switched = false;
};

} // namespace

DriverMelsecQSerial::DriverMelsecQSerial()
    : DriverBase(qSerialIdentity)
{
}

QByteArray DriverMelsecQSerial::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QSerialDevice device;
    if (!prepare(channel, command, device))
        return QByteArray();

    const QByteArray request = QSerialReadRequest(device.code, device.number, quint16(pointsOf(command, device)));
    const int size = GetSafeDataLen(command);
    QByteArray values;
    bool heardNothing = false;
    runAttempts(channel, [&] {
        send(channel, request);
        QByteArray reply = receiveReply(channel);
        heardNothing = reply.isEmpty();
        if (heardNothing) {
            setCommError(QStringLiteral("Device not connect.."));
            return;
        }
        const int start = reply.indexOf(QSerialDleStx);
        if (start < 0) {
            setCommError(QStringLiteral("Read command error. "));
            return;
        }
        reply.remove(0, start);
        if (refused(reply))
            return;
        if (!QSerialReadReplyData(reply, values)) {
            setCommError(QStringLiteral("SerialIOError: (CRC)"));
            return;
        }
        // A byte is the low byte of the word the CPU sends.
        if (command.dataType == CommunicatorCommand::ByteType)
            values.remove(1, 1);
        // Missing values must not pass for zeros.
        if (values.size() < size)
            setCommError(QStringLiteral("SerialIOError: (CRC)"));
    });
    // A CPU that stopped answering may have been restarted: greet it again.
    if (heardNothing)
        m_initialised = false;
    if (hasError())
        return QByteArray();
    return values.left(size);
}

bool DriverMelsecQSerial::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    QSerialDevice device;
    if (!prepare(channel, command, device))
        return false;

    QByteArray payload = ToSafeData(command, data);
    // A write carries the points its data fill: bytes and blocks go to a
    // word device as the words they fill, not as one word a byte.
    const int filled = device.isBit ? 8 * payload.size() : (payload.size() + 1) / 2;
    const quint16 points = quint16(qMin(pointsOf(command, device), qint64(filled)));
    if (payload.size() % 2 && (!device.isBit || command.dataType > CommunicatorCommand::ByteType))
        payload.append('\0');
    const QByteArray request =
        QSerialWriteRequest(device.code, device.number, points, quint16(writeLengthOf(command)), payload);
    return runAttempts(channel, [&] {
        send(channel, request);
        const QByteArray reply = receiveReply(channel);
        if (reply.isEmpty())
            setCommError(QStringLiteral("Device not connect.."));
        else if (!QSerialWriteAccepted(reply) && !refused(reply.mid(qMax(0, reply.indexOf(QSerialDleStx)))))
            setCommError(QStringLiteral("SerialIOError: (CRC)"));
    });
}

bool DriverMelsecQSerial::refused(const QByteArray &reply)
{
    quint16 endCode = 0;
    if (!QSerialRefusal(reply, endCode))
        return false;
    setAddressRefused(QString::asprintf("end code: %04X", endCode));
    return true;
}

bool DriverMelsecQSerial::prepare(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  QSerialDevice &device)
{
    clearError();
    if (!isServed(command))
        return false;
    switch (QSerialParseDevice(command.address, device)) {
    case QSerialDevice::NoRow:
        setCommError(QStringLiteral("Get address (%1) error.").arg(command.address));
        return false;
    case QSerialDevice::OutOfRange:
        setCommError(QStringLiteral("Out of range. (%1)").arg(command.address));
        return false;
    case QSerialDevice::Parsed:
        break;
    }
    // Counts cut to 16 bits would read or write less than asked.
    if (!fitsFrame(command, device)) {
        setCommError(QStringLiteral("Out of range. (%1)").arg(command.address));
        return false;
    }
    if (!m_initialised)
        m_initialised = initCom(channel);
    return m_initialised;
}

bool DriverMelsecQSerial::initCom(AbstractDeviceInterface *channel)
{
    m_cpuKind = -1;
    const BaudRateSwitch atStartupRate(channel, startupBaudRate);
    for (int tried = 0; tried < startupTries && m_cpuKind < 0; ++tried) {
        if (tried > 0)
            QThread::msleep(startupPauseMs);
        send(channel, QSerialStartupRequest());
        const QByteArray reply = receiveStartupReply(channel);
        if (reply.size() <= QSerialStartupRequest().size())
            continue;
        m_cpuKind = QSerialCpuKind(uchar(reply.at(QSerialStartupIdAt)));
        if (m_cpuKind < 0)
            setCommError(QStringLiteral("initialize PLC..."));
    }
    if (m_cpuKind < 0) {
        setCommError(QStringLiteral("SerialIOError: (failed to initialize PLC)"));
        return false;
    }
    return true;
}

void DriverMelsecQSerial::send(AbstractDeviceInterface *channel, const QByteArray &request)
{
    if (!clearLineForRequest(channel))
        return;
    channel->write(const_cast<char *>(request.constData()), request.size());
}

QByteArray DriverMelsecQSerial::receiveStartupReply(AbstractDeviceInterface *channel)
{
    std::memset(m_reply, 0, sizeof m_reply);
    int received = 0;
    while (received < QSerialReplySize) {
        const int count = channel->readSome(m_reply + received, QSerialReplySize - received);
        if (count <= 0)
            break;
        received += count;
        if (received >= 2 && QByteArray::fromRawData(m_reply + received - 2, 2) == QSerialDleEtx)
            break;
    }
    return QByteArray(m_reply, received);
}

QByteArray DriverMelsecQSerial::receiveReply(AbstractDeviceInterface *channel)
{
    // The frames name no station: the first whole one is the answer, and
    // what came in front of its DLE STX is none.
    static const StationFrameBounds replyFrames{QSerialDleStx.right(1), QSerialDleEtx.at(1), 2, true};
    return takeAnswer(
        receiveStationFrame(channel, QSerialReplySize, replyFrames, [](const QByteArray &) { return true; }));
}
