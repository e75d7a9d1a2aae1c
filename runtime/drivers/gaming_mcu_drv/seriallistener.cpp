#include "seriallistener.h"

#include "abstractdeviceinterface.h"
#include "boardlinkpeer.h"
#include "cardmessage.h"
#include "clock.h"
#include "protocolcontroller.h"

#include <QThread>

namespace {

const int HeaderLength = 8;
const int PauseMs = 5;
const quint16 CardReaderError = 0x0301;

} // namespace

SerialListener::SerialListener(QObject *parent)
    : QObject(parent)
{
}

SerialListener::~SerialListener()
{
    stop();
}

void SerialListener::setDeviceInterface(AbstractDeviceInterface *device, const ProtocolController *protocol,
                                        BoardLinkPeer *peer)
{
    Q_ASSERT(device && protocol && peer && !m_thread);
    m_device = device;
    m_protocol = protocol;
    m_peer = peer;
    // Writes from the other threads come unasked: a read must not wait for
    // their answer.
    m_device->configure(IOCTL_AWAIT_REPLIES, false);
    m_thread = QThread::create([this] { checkFPGA(); });
    m_thread->setObjectName(QStringLiteral("gaming board link"));
    m_thread->start(QThread::InheritPriority);
}

void SerialListener::stop()
{
    if (!m_thread)
        return;
    m_stopping = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void SerialListener::writeData(const QByteArray &frame)
{
    if (!m_device || frame.isEmpty())
        return;
    QMutexLocker whole(&m_writeLock);
    QByteArray bytes = frame;
    m_device->write(bytes.data(), bytes.size());
}

void SerialListener::checkFPGA()
{
    while (!m_stopping)
        receiveOnce();
}

QByteArray SerialListener::readExactly(int count)
{
    QByteArray bytes(count, '\0');
    const int got = m_device->read(bytes.data(), count);
    bytes.resize(qBound(0, got, count));
    return bytes;
}

void SerialListener::receiveOnce()
{
    Clock::instance()->sleepMs(PauseMs);
    const QByteArray chunk = readExactly(HeaderLength);
    if (chunk.size() != HeaderLength)
        return;
    m_buffer.append(chunk);

    const QByteArray magic = m_protocol->magic();
    const int at = m_buffer.lastIndexOf(magic);
    if (at < 0) {
        // Only the tail can begin a magic that the next read completes.
        m_buffer = m_buffer.right(magic.size() - 1);
        return;
    }
    m_buffer.remove(0, at);
    // The header kept for a payload that did not come is searched again
    // with each later read; what follows it is not part of its frame.
    if (m_buffer.size() > ProtocolController::MaximumFrameSize)
        m_buffer.truncate(HeaderLength);
    if (m_buffer.size() < HeaderLength) {
        const QByteArray rest = readExactly(HeaderLength - m_buffer.size());
        if (rest.size() != HeaderLength - m_buffer.size())
            return;
        m_buffer.append(rest);
    }

    int length = 0;
    m_protocol->checkEchoHeader(m_buffer, length);
    if (length == 0) {
        if (m_buffer.startsWith(magic + QByteArray("\x00\x00\x01", 3))
            && (m_buffer.at(7) == '\x00' || m_buffer.at(7) == '\x01'))
            m_peer->setGPIOIn(m_buffer.at(7) == '\x01');
        return;
    }
    const QByteArray payload = readExactly(length);
    if (payload.size() != length)
        return;
    const QByteArray frame = m_buffer.left(6) + QByteArray(2, '\0') + payload;
    m_buffer.clear();
    processDetailResponse(frame);
}

void SerialListener::processDetailResponse(const QByteArray &frame)
{
    switch (ProtocolController::analysisResponseType(frame.mid(HeaderLength))) {
    case ProtocolController::EgmLife:
        m_peer->updateEGMLIFE_Timestamp();
        break;
    case ProtocolController::EgmData:
        m_peer->updateEGMLIFE_Timestamp();
        m_peer->pushSendData(frame);
        break;
    case ProtocolController::CardReader:
        takeCardMessage(frame);
        break;
    default:
        break;
    }
}

void SerialListener::takeCardMessage(const QByteArray &frame)
{
    CardMessage message;
    if (!m_protocol->analysisCardReaderResponse(frame.mid(HeaderLength), message.status, message.identity,
                                                message.cardId)) {
        m_peer->updateErrorCode(CardReaderError, quint16(frame.size()));
        return;
    }
    CardOutcome outcome;
    m_peer->changeCardInfo([&](QByteArray &cardInfo) {
        outcome = applyCardMessage(cardInfo, message, m_pageIndex, m_serviceMarker);
    });
    if (outcome.startLogout)
        m_peer->startLogout(frame);
    if (outcome.sendToServer)
        m_peer->pushSendData(frame);
}
