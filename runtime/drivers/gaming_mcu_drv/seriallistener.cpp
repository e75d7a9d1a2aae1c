/*
 * Runs the receive loop on the board's line and sorts what it brings. Each pass feeds the
 * FrameFinder and takes out the whole frames: bare headers can carry the GPIO input, the others
 * are told apart by their payload type and handed to the peer. Card messages change the card info
 * under the peer's lock before anything is sent. Writing is separate from the loop and may come
 * from other threads.
 */
#include "seriallistener.h"

#include "abstractdeviceinterface.h"
#include "boardlinkpeer.h"
#include "cardmessage.h"
#include "clock.h"
#include "driverthread.h"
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

QString SerialListener::setDeviceInterface(AbstractDeviceInterface *device, const ProtocolController *protocol,
                                        BoardLinkPeer *peer)
{
    Q_ASSERT(device && protocol && peer && !m_thread);
    m_device = device;
    m_protocol = protocol;
    m_peer = peer;
    // Writes from the other threads come unasked: a read must not wait for
    // their answer.
    m_device->configure(IOCTL_AWAIT_REPLIES, false);
    // The loop uses the three pointers at once, so they are set before the thread exists.
    m_thread = QThread::create([this] { checkFPGA(); });
    m_thread->setObjectName(QStringLiteral("gaming board link"));
    return DriverThread::start(m_thread, QStringLiteral("board link"));
}

void SerialListener::stop()
{
    if (!m_thread)
        return;
    // The flag is not cleared again, so the loop cannot be restarted. m_device stays set, and
    // writeData still works after the stop.
    m_stopping = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void SerialListener::writeData(const QByteArray &frame)
{
    if (!m_device || frame.isEmpty())
        return;
    // Held for the whole write, so that frames from two threads cannot mix on the line.
    QMutexLocker whole(&m_writeLock);
    QByteArray bytes = frame;
    m_device->write(bytes.data(), bytes.size());
}

void SerialListener::checkFPGA()
{
    while (!m_stopping)
        receiveOnce();
}

void SerialListener::receiveOnce()
{
    if (!m_frames.readFrom(m_device)) {
        m_frames.lineFellSilent();
        Clock::instance()->sleepMs(PauseMs);
        return;
    }
    QByteArray frame;
    while (m_frames.takeFrame(frame)) {
        if (frame.size() == HeaderLength) {
            takeHeaderOnly(frame);
            continue;
        }
        // Bytes 6-7 of the length are not the board's to set.
        frame[6] = '\0';
        frame[7] = '\0';
        processDetailResponse(frame);
    }
}

void SerialListener::takeHeaderOnly(const QByteArray &header)
{
    // Byte 6 must be 01 and byte 7 carries the input: 00 00 01 01 after the magic means on. Other
    // bare headers are ignored.
    if (header.startsWith(m_protocol->magic() + QByteArray("\x00\x00\x01", 3))
        && (header.at(7) == '\x00' || header.at(7) == '\x01'))
        m_peer->setGPIOIn(header.at(7) == '\x01');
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
    // The outcome is only noted here and acted on below, because startLogout takes the buffer lock
    // itself. It also comes before the send, so the logout is on record when the request goes out.
    m_peer->changeCardInfo([&](QByteArray &cardInfo) {
        outcome = applyCardMessage(cardInfo, message, m_pageIndex, m_serviceMarker);
    });
    if (outcome.startLogout)
        m_peer->startLogout(frame);
    if (outcome.sendToServer)
        m_peer->pushSendData(frame);
}
