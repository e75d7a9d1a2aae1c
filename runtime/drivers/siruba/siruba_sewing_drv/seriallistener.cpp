#include "seriallistener.h"

#include "driversirubasewing.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(sewingLine, "hmi.drivers.siruba.sewing", QtInfoMsg)

// Two of the longest blocks a length byte can set.
constexpr int HeldBytes = 2 * 255;

} // namespace

SerialListener::SerialListener(QObject *parent)
    : LineListener(parent)
    , m_blocks(HeldBytes, [this](const char *, int size) {
        const int length = m_blockLength;
        if (length == 0)
            return FrameFinder::Scan{FrameFinder::Verdict::NoFrame};
        if (size < length)
            return FrameFinder::Scan{FrameFinder::Verdict::NeedMore};
        return FrameFinder::Scan{FrameFinder::Verdict::Frame, length};
    })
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

QString SerialListener::setDeviceInterface(DriverSirubaSewing *driver, AbstractDeviceInterface *device)
{
    stop();
    m_driver = driver;
    return start(device, QStringLiteral("SirubaSewingListener"));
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
    if (m_blockLength == 0) {
        m_blocks.lineFellSilent();
        rest(IdleMs);
        return;
    }
    QElapsedTimer quiet;
    quiet.start();
    const QByteArray bytes = readAvailable();
    // Bytes that came after the line was quiet a while start a block.
    if (bytes.isEmpty() || stopRequested() || quiet.elapsed() >= BlockGapMs)
        m_blocks.lineFellSilent();
    m_blocks.append(bytes);
    QByteArray block;
    while (!stopRequested() && m_blocks.takeFrame(block))
        takeBlock(block);
}
