#include "driversirubasewing.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "keywordaddress.h"
#include "seriallistener.h"

#include <QLoggingCategory>
#include <QMutexLocker>

namespace {

Q_LOGGING_CATEGORY(sewingDriver, "hmi.drivers.siruba.sewing", QtInfoMsg)

const DriverIdentity sewingIdentity = {
    "Siruba Sewing", "Siruba", "1.0.0", DEVICE_RS232,
    "RS232,115200,NONE,8,1",
    {DEVICE_RS232, "COM1", 115200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

const char writeOverRange[] = "Write address is over then the range of buffer";
const char readOverRange[] = "Read address is over then the range of buffer";
const char noSuchAddress[] = "no such address";

quint8 firstByte(const QByteArray &data)
{
    return data.isEmpty() ? 0 : quint8(data.at(0));
}

} // namespace

// Each buffer starts at its length, so that it has a size to keep before
// the project sets one.
DriverSirubaSewing::DriverSirubaSewing()
    : DriverBase(sewingIdentity)
    , m_writeBuffer(m_writeBufLength, '\0')
    , m_readBuffer(m_readBufLength, '\0')
    , m_listener(std::make_unique<SerialListener>())
{
}

// The listener goes first: its thread hands blocks to this driver.
DriverSirubaSewing::~DriverSirubaSewing()
{
    m_listener.reset();
}

bool DriverSirubaSewing::initialize(AbstractDeviceInterface *channel)
{
    listen(channel);
    return true;
}

bool DriverSirubaSewing::validation(const QString &)
{
    return true;
}

void DriverSirubaSewing::releaseChannel(AbstractDeviceInterface *)
{
    m_listener->stop();
}

void DriverSirubaSewing::listen(AbstractDeviceInterface *channel)
{
    if (channel && !m_listener->isListeningTo(channel))
        setThreadFailure(QStringLiteral("listener"), m_listener->setDeviceInterface(this, channel));
}

void DriverSirubaSewing::updateReadBufer(const QByteArray &block)
{
    qCDebug(sewingDriver) << " updateReadBufer " << block.toHex();
    QMutexLocker locker(&m_mutex);
    m_readBuffer = block;
}

DriverSirubaSewing::BufferPlace DriverSirubaSewing::placeOf(const QString &text, const char *keyword)
{
    const QString rest = QString(text).remove(QLatin1String(keyword)).trimmed();
    BufferPlace place;
    const int point = rest.indexOf(QLatin1Char('.'));
    // No number at all is offset 0; anything else that is not one is no place.
    const QString offset = rest.left(point);
    bool ok = false;
    place.offset = offset.toInt(&ok);
    if (!ok)
        place.offset = offset.isEmpty() ? 0 : -1;
    if (point >= 0) {
        place.bit = rest.mid(point + 1).toInt(&ok);
        if (!ok || place.bit > 7)
            place.bit = 8;
    }
    return place;
}

QByteArray DriverSirubaSewing::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    listen(channel);
    const QString &text = command.address;
    if (text.contains(QLatin1String("writeBufLen"))) {
        clearError();
        return QByteArray(1, char(m_writeBufLength));
    }
    if (text.contains(QLatin1String("readBufLen"))) {
        clearError();
        return QByteArray(1, char(m_readBufLength));
    }
    if (text.contains(QLatin1String("writeBuffer")))
        return readBufferBytes(m_writeBuffer, placeOf(text, "writeBuffer"), command, writeOverRange);
    if (text.contains(QLatin1String("readBuffer"))) {
        QMutexLocker locker(&m_mutex);
        return readBufferBytes(m_readBuffer, placeOf(text, "readBuffer"), command, readOverRange);
    }
    if (text.contains(QLatin1String("ControlMode"))) {
        clearError();
        return QByteArray(1, '\0');
    }
    if (text.contains(QLatin1String("sendWriteBuf"))) {
        clearError();
        return QByteArray(1, char(m_sendState));
    }
    if (text.contains(QLatin1String("MonitorData"))) {
        // Nothing fills monitor data: there is no value to give.
        setAddressRefused(QStringLiteral("Monitor data is not received from the controller"));
        return QByteArray();
    }
    setAddressRefused(QLatin1String(noSuchAddress));
    return QByteArray();
}

QByteArray DriverSirubaSewing::readBufferBytes(const QByteArray &buffer, const BufferPlace &place,
                                               const CommunicatorCommand &command, const char *overRange)
{
    if (place.offset < 0 || place.offset >= buffer.size() || place.bit > 7) {
        setAddressRefused(QLatin1String(overRange));
        return QByteArray();
    }
    clearError();
    if (place.bit >= 0)
        return QByteArray(1, char(getBit(quint8(buffer.at(place.offset)), quint16(place.bit)) ? 1 : 0));
    return buffer.mid(place.offset, command.getDataSize());
}

bool DriverSirubaSewing::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    listen(channel);
    clearError();
    const QString &text = command.address;
    if (text.contains(QLatin1String("writeBufLen"))) {
        m_writeBufLength = firstByte(data);
        if (m_writeBufLength != 0)
            m_writeBuffer = QByteArray(m_writeBufLength, '\0');
        return true;
    }
    if (text.contains(QLatin1String("readBufLen"))) {
        m_readBufLength = firstByte(data);
        m_listener->setReadBufLength(m_readBufLength);
        if (m_readBufLength != 0) {
            QMutexLocker locker(&m_mutex);
            m_readBuffer = QByteArray(m_readBufLength, '\0');
        }
        return true;
    }
    if (text.startsWith(QLatin1String("sendWriteBuf"))) {
        if (firstByte(data) != 1) {
            m_sendState = 0;
            return true;
        }
        return sendWriteBuffer(channel);
    }
    if (text.contains(QLatin1String("writeBuffer")))
        return writeBufferBytes(m_writeBuffer, placeOf(text, "writeBuffer"), command, data, writeOverRange);
    if (text.contains(QLatin1String("readBuffer"))) {
        QMutexLocker locker(&m_mutex);
        return writeBufferBytes(m_readBuffer, placeOf(text, "readBuffer"), command, data, readOverRange);
    }
    // The controller's mode is not the panel's to set; the write changes nothing.
    if (text.contains(QLatin1String("ControlMode")))
        return true;
    setAddressRefused(QLatin1String(noSuchAddress));
    return false;
}

bool DriverSirubaSewing::writeBufferBytes(QByteArray &buffer, const BufferPlace &place,
                                          const CommunicatorCommand &command, const QByteArray &data,
                                          const char *overRange)
{
    if (place.offset < 0 || place.offset >= buffer.size() || place.bit > 7) {
        setAddressRefused(QLatin1String(overRange));
        return false;
    }
    if (isBitCommand(command)) {
        const int bit = place.bit < 0 ? 0 : place.bit;
        QByteArray byte = buffer.mid(place.offset, 1);
        setBit(byte, bit, firstByte(data) == 1);
        buffer[place.offset] = byte.at(0);
        return true;
    }
    if (!replaceInBuffer(buffer, place.offset, ToSafeData(command, data))) {
        setAddressRefused(QLatin1String(overRange));
        return false;
    }
    return true;
}

bool DriverSirubaSewing::sendWriteBuffer(AbstractDeviceInterface *channel)
{
    // What the controller sent and nobody read would pass for its answer.
    channel->configure(IOCTL_FLUSH, QVariant());
    if (!m_listener->writeData(m_writeBuffer, SerialListener::acknowledgement())) {
        setCommError(QStringLiteral("The write buffer did not go out whole"));
        return false;
    }
    m_sendState = 1;
    return true;
}
