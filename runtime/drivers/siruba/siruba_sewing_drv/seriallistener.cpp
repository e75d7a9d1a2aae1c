#include "seriallistener.h"

#include "driversirubasewing.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(sewingLine, "hmi.drivers.siruba.sewing", QtInfoMsg)

} // namespace

SerialListener::SerialListener(QObject *parent)
    : LineListener(parent)
{
}

SerialListener::~SerialListener()
{
    stop();
}

QByteArray SerialListener::acknowledgement()
{
    return QByteArray::fromHex("AA0000000000");
}

void SerialListener::setDeviceInterface(DriverSirubaSewing *driver, AbstractDeviceInterface *device)
{
    stop();
    m_driver = driver;
    start(device, QStringLiteral("SirubaSewingListener"));
}

bool SerialListener::writeData(const QByteArray &block, const QByteArray &ack)
{
    {
        QMutexLocker locker(&m_ackLock);
        m_sentAck = ack;
    }
    return writeFrame(block, SendPauseMs);
}

void SerialListener::setReadBufLength(int length)
{
    m_blockLength = length & 0xFF;
}

void SerialListener::takeBlock(const QByteArray &block)
{
    QByteArray sentAck;
    {
        QMutexLocker locker(&m_ackLock);
        sentAck = m_sentAck;
    }
    if (block == sentAck) {
        qCDebug(sewingLine) << " readACK " << block.toHex() << " ack " << sentAck.toHex();
        return;
    }
    qCDebug(sewingLine) << " checkRecv " << ":" << block.toHex();
    if (!writeFrame(acknowledgement()))
        qCDebug(sewingLine) << "acknowledgement not sent whole";
    if (m_driver)
        m_driver->updateReadBufer(block);
}

void SerialListener::listenOnce()
{
    const int length = m_blockLength;
    if (length == 0) {
        rest(IdleMs);
        return;
    }
    rest(BlockPauseMs);
    const QByteArray block = readUpTo(length);
    // A short block is dropped: the line finds the next whole one.
    if (block.size() == length && !stopRequested())
        takeBlock(block);
}
