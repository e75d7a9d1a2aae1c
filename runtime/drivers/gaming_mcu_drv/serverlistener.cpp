/*
 * Keeps the TCP connection to the back-office server and passes data between it, the board and the
 * driver. The poll thread and the board listener's thread call in; sockets and the check timer
 * live on the link's own thread, and signals carry messages for the server over to it. Server
 * bytes are cut into messages, which change the member buffers under m_lock or are reported to the
 * driver. Once a second checkConnection reconnects, resends unanswered requests and watches for
 * silence. A separate listening port takes two-byte carousel orders from permitted peers.
 */
#include "serverlistener.h"

#include "apppaths.h"
#include "clock.h"
#include "commandrunner.h"
#include "driverecmmcu.h"
#include "driverthread.h"
#include "seriallistener.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace {

const int HeaderLength = 8;
const int ConnectWaitMs = 100;
const int CheckIntervalMs = 1000;
const int PauseAfterSendMs = 10;
const qint64 ReceiveTimeoutMs = 5000;
const qint64 EgmLifeTimeoutMs = 5000;
const qint64 LogoutResendMs = 2000;
// Compared before the count is raised, so a logout is resent four times, after about 2, 4, 6 and 8
// seconds, and the member is dropped after 10.
const int LogoutResendLimit = 3;
const qint64 ServiceCallResendMs = 3000;
// Counted like the logout: three resends, after about 3, 6 and 9 seconds, and the call is given up
// after 12.
const int ServiceCallResendLimit = 2;
const qint64 ActiveCallMs = 10000;
const quint16 UnrecognisedMessage = 0x02FF;
// A carousel order: the mark and the order's byte.
const char CarouselMark = '\xE0';
const int CarouselOrderSize = 2;
const int CarouselLoggedBytes = 16;

const char SignedIn = '\x00';
const char NotSignedIn = '\x01';

// The error kind of a server message: its class and code.
quint16 kindOf(const QByteArray &body)
{
    // The body has at least two bytes here, since analysisResponseType names a class 2 type only
    // then. A body that starts 02 06 gives 0x0206.
    return quint16(0x0200 | quint8(body.at(1)));
}

QByteArray gpioFrame(bool on)
{
    // A bare header whose last byte is the output state. Byte 6 is 00, while the board's input
    // reports have 01 there.
    return QByteArray::fromHex(on ? "e1e2e3e400000001" : "e1e2e3e400000000");
}

} // namespace

QString ServerListener::Settings::fileName()
{
    return AppPaths::filePath(QStringLiteral("gaming_mcu.ini"));
}

ServerListener::Settings ServerListener::Settings::load()
{
    Settings settings;
    const QSettings file(fileName(), QSettings::IniFormat);
    settings.serviceCardMarker = file.value(QStringLiteral("service_card_marker")).toString().toLatin1().left(3);
    const QHostAddress carouselAddress(file.value(QStringLiteral("carousel_address")).toString());
    // A missing or unreadable address leaves the default in place.
    if (!carouselAddress.isNull())
        settings.carouselAddress = carouselAddress;
    settings.carouselPort = quint16(file.value(QStringLiteral("carousel_port"), settings.carouselPort).toUInt());
    settings.carouselPeers = ListedPeers::fromSetting(file, QStringLiteral("carousel_peers"));
    return settings;
}

// Sets up the buffers and the board listener but starts no thread and opens no port;
// setDeviceInterface does that. The marker is passed on here because the listener wants it before
// its loop runs.
ServerListener::ServerListener(DriverEcmMcu *driver, const Settings &settings)
    : m_driver(driver)
    , m_settings(settings)
    , m_serial(std::make_unique<SerialListener>())
    , m_emptyHead(generatechoHeader(0))
{
    ProtocolController::initProtocolInfo(m_member);
    m_serial->setServiceCardMarker(settings.serviceCardMarker);
    resetBuffer();
}

ServerListener::~ServerListener()
{
    // The board listener reports here: its loop ends first. The link's
    // thread may still write to the board until it has ended too.
    m_serial->stop();
    if (m_thread) {
        // Sockets and timer must be deleted on the thread they live on, so the call waits for
        // that. It would never return if the destructor ran on the link's own thread.
        QMetaObject::invokeMethod(this, &ServerListener::shutDown, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

QString ServerListener::setDeviceInterface(AbstractDeviceInterface *device)
{
    Q_ASSERT(!m_thread);
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("gaming server link"));
    // Moved only onto a thread that runs: the calls below wait for it.
    const QString failure = DriverThread::start(thread.get(), QStringLiteral("server link"));
    if (!failure.isEmpty())
        return failure;
    // Ownership passes to the plain pointer only now; on the failure above the unique_ptr deletes
    // the thread and this object stays where it was.
    m_thread = thread.release();
    moveToThread(m_thread);
    // Waits until the carousel port has been set up on the link's thread. The board listener
    // starts last because it reports to this object from its first frame on.
    QMetaObject::invokeMethod(this, &ServerListener::createTcpSocketServer, Qt::BlockingQueuedConnection);
    return m_serial->setDeviceInterface(device, &m_protocol, this);
}

void ServerListener::shutDown()
{
    delete m_checkTimer;
    m_checkTimer = nullptr;
    // Deleting a connected socket emits disconnected; without this line disconnectedNet would run
    // in the middle of the deletion.
    if (m_socket)
        m_socket->disconnect(this);
    delete m_socket;
    // The carousel connections are children of this server and are deleted with it.
    delete m_carouselServer;
    m_carouselServer = nullptr;
    // Back to the thread that destroys it.
    moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
}

// Gives the time of the last check, server receive or connect and reads the clock itself only when
// there has been none. Stamps and the ages worked out from them use this same wall clock.
qint64 ServerListener::currentTime()
{
    if (m_now == 0)
        m_now = Clock::instance()->wallMs();
    return m_now;
}

// Poll thread -----------------------------------------------------------

bool ServerListener::connectToServer(quint32 address, quint32 port)
{
    // Stored even while connected: mayUseCarousel compares against the address at once, the socket
    // uses both at its next connect.
    m_address = address;
    m_port = port;
    // Blocks the poll thread for the attempt, which waits up to ConnectWaitMs. The pacing may skip
    // the attempt, and then the answer is simply false.
    if (!m_connected && m_thread)
        QMetaObject::invokeMethod(this, &ServerListener::createServerTcpSocket, Qt::BlockingQueuedConnection);
    return m_connected;
}

QByteArray ServerListener::cardInfoBuffer()
{
    // The copy is made under the lock, here and in the three getters below. QByteArray shares its
    // data until one side changes, so the caller's copy stays as it was when a message arrives.
    QMutexLocker lock(&m_lock);
    return m_cardInfo;
}

QByteArray ServerListener::creditConditionBuffer()
{
    QMutexLocker lock(&m_lock);
    return m_creditCondition;
}

QByteArray ServerListener::promotionalInfoBuffer()
{
    QMutexLocker lock(&m_lock);
    return m_promotionalInfo;
}

QByteArray ServerListener::creditWithdrawDepositBuffer()
{
    QMutexLocker lock(&m_lock);
    return m_creditWithdrawDeposit;
}

void ServerListener::changeCardInfo(const std::function<void(QByteArray &)> &change)
{
    QMutexLocker lock(&m_lock);
    // The callback runs with m_lock held, so it must not call a method that takes the lock, such
    // as startLogout or resetBuffer.
    change(m_cardInfo);
}

bool ServerListener::getGPIOInStatus() const
{
    QMutexLocker lock(&m_lock);
    return m_gpioIn;
}

void ServerListener::serviceCall(bool call)
{
    // Emitted on the caller's thread and run by serviceCallSlot on the link's thread. The two are
    // connected at the first successful connect; a call before that has no receiver.
    emit serviceCallSignal(call);
}

void ServerListener::sendEGMEnablePoll(bool enable)
{
    QByteArray request;
    m_protocol.generateEGMEnsablePollInquery(request, enable);
    emit sendData2ServerSignal(request);
}

void ServerListener::sendQRCode(const QByteArray &code)
{
    QByteArray request;
    m_protocol.generateQRCodePoll(request, code);
    emit sendData2ServerSignal(request);
}

void ServerListener::sendGPIOOut(bool on)
{
    // Needs no signal: writeData takes its own lock, so the frame goes out from the calling
    // thread, with or without a server.
    sendToBoard(gpioFrame(on));
}

void ServerListener::setPageInfo(int page)
{
    m_serial->setPageInfo(page);
}

// The buffer is one action byte followed by an 8-byte little-endian amount, and a tag may write it
// in pieces. The action decides which field of the request carries the amount. Without send the
// bytes are only stored.
void ServerListener::updateCreditWithdrawDepositBuffer(const QByteArray &data, int offset, int length, bool send)
{
    QMutexLocker lock(&m_lock);
    // A tag reaching past the request changes what lies inside it.
    if (offset >= 0 && offset < m_creditWithdrawDeposit.size()) {
        // Eight bytes written at offset 5 are cut to 9 - 5 = 4, so the buffer keeps its nine
        // bytes.
        const int count = qMin(qMin(length, data.size()), m_creditWithdrawDeposit.size() - offset);
        m_creditWithdrawDeposit.replace(offset, count, data.left(count));
    }
    int action = quint8(m_creditWithdrawDeposit.at(0));
    const QByteArray amount = m_creditWithdrawDeposit.mid(1, 8);
    const QByteArray none(8, '\0');
    QByteArray cashable = none;
    QByteArray nonRestricted = none;
    // Action 4 moves no credit: it asks for the machine's credit, and the answer arrives as
    // EgmCredit.
    if (action == 4) {
        if (send && m_connected) {
            QByteArray inquiry;
            m_protocol.generateEGMCreditInquery(inquiry);
            emit sendData2ServerSignal(inquiry);
        }
        return;
    }
    if (action == 1 || action == 2) {
        cashable = amount;
        qDebug() << " cashableCredit: " << qFromLittleEndian<qint64>(amount.constData());
    } else if (action == 3) {
        // Action 3 exists only in the buffer. With amount 500 it goes out as action 1, the first
        // amount zero and the second F4 01 00 00 00 00 00 00.
        action = 1;
        nonRestricted = amount;
        qDebug() << " nonRestrictedCredit: " << qFromLittleEndian<qint64>(amount.constData());
    }
    // Copied under the lock, since a sign-in on the link's thread can replace the identity while
    // the request is being built.
    const ProtocolInfo member = m_member;
    lock.unlock();
    if (!send)
        return;
    QByteArray request;
    m_protocol.generateCreditWithdrawDepositQuery(request, member, action, cashable, nonRestricted, none);
    // With no connection the request is not kept for later; only the buffer holds what was
    // written.
    if (m_connected) {
        qDebug() << "1.setCreditWithdrawDepositBuffer:";
        emit sendData2ServerSignal(request);
    }
}

// Board listener's thread -----------------------------------------------

void ServerListener::updateEGMLIFE_Timestamp()
{
    QMutexLocker lock(&m_lock);
    // A time other than zero arms the silence check in checkEgmLife.
    m_egmLifeTime = currentTime();
    m_egmAlive = true;
}

void ServerListener::pushSendData(const QByteArray &frame)
{
    // Comes from the board listener's thread, so the slot is queued and the socket is used only on
    // its own.
    emit sendData2ServerSignal(frame);
}

void ServerListener::setGPIOIn(bool on)
{
    QMutexLocker lock(&m_lock);
    m_gpioIn = on;
}

void ServerListener::startLogout(const QByteArray &frame)
{
    QMutexLocker lock(&m_lock);
    // A time other than zero marks a logout as pending. checkLogout sends the stored frame again
    // until a sign-in or sign-out answer clears the time.
    m_logoutTime = currentTime();
    m_logoutRequest = frame;
}

void ServerListener::updateErrorCode(quint16 code, quint16 detail)
{
    m_driver->updateErrorCode(code, detail);
}

void ServerListener::resetBuffer()
{
    // Takes the lock itself, so a caller must have released it first.
    QMutexLocker lock(&m_lock);
    m_cardInfo = QByteArray(ProtocolController::CardInfoSize, '\0');
    // Zero in this byte would mean signed in, so the cleared buffer needs it set.
    m_cardInfo[1] = NotSignedIn;
    m_creditCondition = QByteArray(ProtocolController::CreditConditionSize, '\0');
    m_promotionalInfo = QByteArray(ProtocolController::PromotionalInfoSize, '\0');
    m_creditWithdrawDeposit = QByteArray(ProtocolController::CreditWithdrawDepositSize, '\0');
    qDebug() << "finish resetBuffer";
}

// Link's thread ---------------------------------------------------------

void ServerListener::sendToBoard(const QByteArray &frame)
{
    m_serial->writeData(frame);
}

// Makes one paced attempt on the link's thread and sets up the connection's state when it
// succeeds. Both the poll thread's request and the periodic check end up here, so a second caller
// finds m_connected set and leaves.
void ServerListener::createServerTcpSocket()
{
    if (m_connected)
        return;
    // The check retries a server that is away, whoever tried first.
    startCheckTimer();
    const qint64 now = Clock::instance()->monotonicMs();
    if (!m_connectPacing.mayTry(now))
        return;
    // Created here so that its events arrive on the link's thread. A failed attempt keeps the
    // socket for the next one; a lost connection gets a new one.
    if (!m_socket) {
        m_socket = new QTcpSocket;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    ++m_connectAttempts;
    m_socket->connectToHost(QHostAddress(quint32(m_address)), quint16(m_port), QIODevice::ReadWrite);
    m_connected = m_socket->waitForConnected(ConnectWaitMs);
    if (!m_connected) {
        qDebug().noquote() << "gaming server link: no connection to"
                           << QHostAddress(quint32(m_address)).toString() + QLatin1Char(':') + QString::number(m_port)
                           << "(" + m_socket->errorString() + ")";
        // Returns the socket to the unconnected state, from which the next connectToHost can
        // start.
        m_socket->abort();
        // The clock is read again because the wait above has used up to 100 ms.
        m_connectPacing.failed(Clock::instance()->monotonicMs());
        return;
    }
    m_connectPacing.succeeded();
    qDebug() << "connectToHost successfullyl";
    // What an earlier connection left unfinished is no part of this one.
    m_serverFrames.lineFellSilent();
    // Silence counts from the connection, not from before it.
    m_now = Clock::instance()->wallMs();
    m_lastReceiveTime = m_now;
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerListener::disconnectedNet, Qt::UniqueConnection);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerListener::readyReadFromServer, Qt::UniqueConnection);
    // The signals belong to this object and outlive a socket. Connecting them again after each
    // reconnect would send every message twice.
    if (!m_relayConnected) {
        m_relayConnected = true;
        connect(this, &ServerListener::sendData2ServerSignal, this, &ServerListener::sendData2Server);
        connect(this, &ServerListener::serviceCallSignal, this, &ServerListener::serviceCallSlot);
    }
    startCheckTimer();
}

void ServerListener::startCheckTimer()
{
    if (!m_checkTimer) {
        m_checkTimer = new ClockTimer;
        connect(m_checkTimer, &ClockTimer::timeout, this, &ServerListener::checkConnection);
    }
    m_checkTimer->start(CheckIntervalMs);
}

void ServerListener::sendData2Server(QByteArray data)
{
    // A message that finds no connection is dropped, not queued. Logout and service call survive
    // this because the check sends them again.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        qDebug() << "gaming server link: not connected, dropped a message of" << data.size() << "bytes";
        return;
    }
    m_socket->write(data);
    m_socket->flush();
    // Holds the link's thread, so successive messages are at least 10 ms apart.
    Clock::instance()->sleepMs(PauseAfterSendMs);
}

QList<QByteArray> ServerListener::takeServerMessages(FrameFinder &frames, const QByteArray &read)
{
    frames.append(read);
    QList<QByteArray> messages;
    QByteArray message;
    while (frames.takeFrame(message)) {
        // A bare header has no body to classify and is left out. A message split over two reads
        // stays in the finder until its rest arrives.
        if (message.size() > HeaderLength)
            messages.append(message);
    }
    return messages;
}

void ServerListener::readyReadFromServer()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    // A read of 8 bytes or fewer does not count as a sign of life, so a lone bare header leaves
    // the receive timeout running.
    if (data.size() > HeaderLength) {
        m_now = Clock::instance()->wallMs();
        m_lastReceiveTime = m_now;
    }
    for (const QByteArray &message : takeServerMessages(m_serverFrames, data))
        processDetailResponse(message);
}

// Acts on one whole server message. Cases that break share the error report at the end; those that
// return have dealt with their own errors or have none to report.
void ServerListener::processDetailResponse(const QByteArray &message)
{
    const QByteArray body = message.mid(HeaderLength);
    // Counts the header too: a promotion message with a body of 100 bytes is reported as kind
    // 0x0203, detail 108.
    const int detail = message.size();
    bool analysed = true;
    switch (ProtocolController::analysisResponseType(body)) {
    case ProtocolController::EgmData:
        sendToBoard(message);
        return;
    case ProtocolController::MemberSignInOut:
        applySignInOut(body, detail);
        return;
    case ProtocolController::MemberProfile: {
        QMutexLocker lock(&m_lock);
        analysed = m_protocol.analysisLCD_MemberProfile_Response(body, m_cardInfo, m_creditCondition,
                                                                 m_promotionalInfo);
        break;
    }
    case ProtocolController::MemberPromotion: {
        QMutexLocker lock(&m_lock);
        analysed = m_protocol.analysisLCD_MemberPromotion_Response(body, m_promotionalInfo);
        break;
    }
    case ProtocolController::CreditWithdrawDeposit: {
        QMutexLocker lock(&m_lock);
        int count = 0;
        bool accepted = false;
        // Also fails when the answer repeats an identity other than the signed-in member's, and
        // then no result reaches the driver.
        analysed = m_protocol.analysisCreditWithdrawDepositResponse(body, m_member, m_creditCondition, count,
                                                                    accepted);
        if (analysed)
            m_driver->updateServerResult(accepted ? 1 : -1);
        break;
    }
    case ProtocolController::ServiceCallPoll:
        applyServiceCallResponse(body, detail);
        return;
    case ProtocolController::EgmCredit: {
        QMutexLocker lock(&m_lock);
        analysed = m_protocol.analysisEGMCreditInqueryResponse(body, m_creditCondition);
        // The answer to action 4 uses the same result value as an accepted withdraw or deposit.
        if (analysed)
            m_driver->updateServerResult(1);
        break;
    }
    case ProtocolController::EgmEnablePoll: {
        bool enabled = false;
        analysed = m_protocol.analysisEGMDisablePollInqueryResponse(body, enabled);
        if (analysed)
            m_driver->updateEgmDisableEnableResult(enabled ? 1 : -1);
        break;
    }
    case ProtocolController::Reserve:
        // 00 sets the reserve and clears the member buffers, 01 only lifts it, and other values
        // change nothing.
        if (body.size() >= 3 && body.at(2) == '\x00') {
            m_driver->updateReserve(true);
            resetBuffer();
        } else if (body.size() >= 3 && body.at(2) == '\x01') {
            m_driver->updateReserve(false);
        }
        return;
    case ProtocolController::QrCode:
        m_driver->updateQRCode(body.mid(2));
        return;
    // These types are handled where the board's line is read; from the server they are ignored
    // without an error.
    case ProtocolController::EgmLife:
    case ProtocolController::CardReader:
        return;
    default:
        m_driver->updateErrorCode(UnrecognisedMessage, 0);
        return;
    }
    if (!analysed)
        m_driver->updateErrorCode(kindOf(body), quint16(detail));
}

void ServerListener::applySignInOut(const QByteArray &body, int detail)
{
    QMutexLocker lock(&m_lock);
    if (!m_protocol.analysisLCD_MemberSignInOut_Response(body, m_member, m_cardInfo, m_promotionalInfo)) {
        lock.unlock();
        m_driver->updateErrorCode(kindOf(body), quint16(detail));
        return;
    }
    // The analysis has just copied the server's result byte here. A value other than the two below
    // leaves a pending logout running.
    const char result = m_cardInfo.at(1);
    if (result == SignedIn) {
        m_logoutResends = 0;
        m_logoutTime = 0;
        // Stops the silence check until the board is heard again, so an old stamp cannot log out
        // the member who has just signed in.
        m_egmLifeTime = 0;
        // Released before the serial writes, so that a slow line does not hold up threads that
        // read the buffers.
        lock.unlock();
        sendToBoard(m_emptyHead);
        sendToBoard(m_emptyHead);
        // A new member starts with no call pending and with sequence number 1, whatever the
        // previous one left behind.
        m_serviceCallSeqNum = 1;
        m_serviceCallActiveTime = 0;
        m_serviceCallRequestTime = 0;
        m_serviceCallResends = 0;
        m_driver->updateServiceCallEnable(true);
        m_driver->updateServiceCallResult(false);
        sendToBoard(m_emptyHead);
    } else if (result == NotSignedIn) {
        m_logoutResends = 0;
        m_logoutTime = 0;
        // dropMember takes the lock again, so it has to be free here.
        lock.unlock();
        dropMember();
    }
}

void ServerListener::dropMember()
{
    resetBuffer();
    QMutexLocker lock(&m_lock);
    // Set after the reset, which would otherwise zero it.
    m_cardInfo[0] = '\x02';
}

// Replaces a request still waiting for its answer. The sequence number stays the same until an
// answer or the last timeout raises it, and the built request is kept so that resends are
// identical.
void ServerListener::serviceCallSlot(bool call)
{
    m_serviceCall = call;
    qDebug() << "=================> Req SC " << " m_serviceCallSeqNum " << m_serviceCallSeqNum << " call "
             << (call ? "true" : "false");
    m_protocol.generateServiceCallPollInquery(m_serviceCallRequest, call, m_serviceCallSeqNum);
    m_serviceCallResends = 0;
    m_serviceCallRequestTime = currentTime();
    m_serviceCallActiveTime = 0;
    sendData2Server(m_serviceCallRequest);
}

void ServerListener::applyServiceCallResponse(const QByteArray &body, int detail)
{
    bool acknowledged = false;
    unsigned char sequence = 0;
    if (!m_protocol.analysisServiceCallPollResponse(body, acknowledged, sequence)) {
        m_driver->updateErrorCode(kindOf(body), quint16(detail));
        return;
    }
    // With number 5 outstanding, a late answer to 4 changes nothing. A refusal is passed over as
    // well, so the request is sent again until its resends run out.
    if (sequence != m_serviceCallSeqNum || !acknowledged)
        return;
    qDebug() << " =================================> Rsp SC " << " seqNum " << sequence << " serviceCallAckFlag "
             << "true";
    // An acknowledged call reports true, blocks further calls and starts the 10-second period; an
    // acknowledged cancel reports false and allows calls at once.
    m_driver->updateServiceCallResult(m_serviceCall);
    m_driver->updateServiceCallEnable(!m_serviceCall);
    m_serviceCallActiveTime = m_serviceCall ? currentTime() : 0;
    m_serviceCallRequestTime = 0;
    m_serviceCallResends = 0;
    ++m_serviceCallSeqNum;
}

void ServerListener::checkConnection()
{
    // Started first, so that the checks go on whichever way this run ends.
    m_checkTimer->start(CheckIntervalMs);
    m_now = Clock::instance()->wallMs();
    const qint64 now = m_now;
    if (m_connected) {
        checkLogout();
        checkServiceCall();
        // Ten seconds after its acknowledgement a call no longer blocks a new one. The reported
        // call result is left as it is.
        if (m_serviceCallActiveTime != 0 && now - m_serviceCallActiveTime > ActiveCallMs) {
            m_driver->updateServiceCallEnable(true);
            m_serviceCallActiveTime = 0;
        }
        checkEgmLife(true);
        if (now - m_lastReceiveTime > ReceiveTimeoutMs && m_socket) {
            qDebug() << "timeout for ping to disconnect";
            // m_connected stays true until the socket reports the disconnect and disconnectedNet
            // clears it.
            m_socket->disconnectFromHost();
        }
        return;
    }

    {
        QMutexLocker lock(&m_lock);
        // With the server gone no answer to the logout can come, so the member is dropped here
        // without one.
        if (m_logoutTime != 0) {
            m_logoutResends = 0;
            m_logoutTime = 0;
            lock.unlock();
            dropMember();
        }
    }
    createServerTcpSocket();
    // connectToServer returns the result to its caller; a reconnect found by this check has to be
    // reported to the driver.
    if (m_connected)
        m_driver->connectedNet();
    checkEgmLife(false);
}

// Each resend lengthens the wait by 2 seconds, counted from the start of the logout: with one
// resend made, the next is due after more than 2000 * 2 = 4000 ms.
void ServerListener::checkLogout()
{
    QMutexLocker lock(&m_lock);
    if (m_logoutTime == 0 || m_now - m_logoutTime <= LogoutResendMs * (m_logoutResends + 1))
        return;
    if (m_logoutResends > LogoutResendLimit) {
        m_logoutTime = 0;
        m_logoutResends = 0;
        lock.unlock();
        dropMember();
        return;
    }
    ++m_logoutResends;
    // Copied under the lock because the board listener may store a new logout frame at the same
    // time.
    const QByteArray request = m_logoutRequest;
    lock.unlock();
    sendData2Server(request);
}

void ServerListener::checkServiceCall()
{
    const qint64 elapsed = m_now - m_serviceCallRequestTime;
    if (m_serviceCallRequestTime == 0 || elapsed <= ServiceCallResendMs * (m_serviceCallResends + 1))
        return;
    if (m_serviceCallResends > ServiceCallResendLimit) {
        m_driver->updateServiceCallEnable(true);
        m_serviceCallResends = 0;
        m_serviceCallRequestTime = 0;
        m_serviceCallActiveTime = 0;
        // A late answer to the abandoned request then carries an old number and is ignored.
        ++m_serviceCallSeqNum;
        return;
    }
    ++m_serviceCallResends;
    qDebug() << "=================> Req SC " << " m_serviceCallSeqNum " << m_serviceCallSeqNum << " call "
             << (m_serviceCall ? "true" : "false") << " diff " << elapsed;
    sendData2Server(m_serviceCallRequest);
}

void ServerListener::checkEgmLife(bool connected)
{
    QMutexLocker lock(&m_lock);
    // Zero means that the board has not been heard since the start or the last sign-in, and then
    // silence is no timeout.
    if (m_egmLifeTime == 0 || m_now - m_egmLifeTime <= EgmLifeTimeoutMs)
        return;
    m_egmAlive = false;
    if (!connected) {
        qDebug() << "timeout for egm when disconnecting server";
        return;
    }
    const char signIn = m_cardInfo.at(1);
    lock.unlock();
    qDebug() << "timeout for egm when connecting server:" << int(signIn);
    if (signIn == SignedIn) {
        // Sends the card withdrawal the silent board cannot send. The stamp is not cleared, so
        // each check repeats it until the board is heard or the member is signed out.
        sendData2Server(m_protocol.cardWithdrawData());
        qDebug() << "timeout for egm to disconnect and logout";
    }
}

void ServerListener::disconnectedNet()
{
    m_driver->disconnectedNet();
    m_connected = false;
    if (m_socket) {
        m_socket->close();
        // This runs inside the socket's own signal, so the object must outlive the call. The null
        // pointer makes the next attempt create a new socket.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Member data does not outlive the connection it came from.
    resetBuffer();
    qDebug() << "ServerListener::disconnectedNet";
}

// The carousel port -----------------------------------------------------

void ServerListener::createTcpSocketServer()
{
    m_carouselServer = new QTcpServer;
    const bool listening = m_carouselServer->listen(m_settings.carouselAddress, m_settings.carouselPort);
    // serverPort() gives the port really in use, which differs from the setting when that is 0. A
    // recorded 0 means not listening.
    m_carouselPort = listening ? m_carouselServer->serverPort() : 0;
    qDebug() << " createTcpSocketServer " << (listening ? "true" : "false");
    connect(m_carouselServer, &QTcpServer::newConnection, this, &ServerListener::createCarouselTcpServerConnection);
}

bool ServerListener::mayUseCarousel(const QHostAddress &peer) const
{
    const QHostAddress v4(peer.toIPv4Address());
    // toIPv4Address() gives 0 for a peer without an IPv4 form; without the test for 0 such a peer
    // would match a server address not yet set.
    return (m_address != 0 && v4 == QHostAddress(quint32(m_address))) || m_settings.carouselPeers.contains(peer);
}

void ServerListener::createCarouselTcpServerConnection()
{
    QTcpSocket *connection = m_carouselServer->nextPendingConnection();
    if (!connection)
        return;
    // Checked before a handler is attached, so nothing a refused peer sends is read as an order.
    if (!mayUseCarousel(connection->peerAddress())) {
        qDebug() << "carousel port: refused" << connection->peerAddress().toString();
        connection->abort();
        connection->deleteLater();
        return;
    }
    qDebug() << " =============================================== createCarouselTcpServer ";
    connection->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // An accepted connection deletes itself when it closes; no list of connections is kept.
    connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
    // The connection's bytes not yet an order; they go with the connection.
    auto orders = std::make_shared<FrameFinder>(carouselOrderFinder());
    connect(connection, &QTcpSocket::readyRead, this,
            [this, connection, orders] { receieveCarouselSocketData(connection, *orders); });
}

FrameFinder ServerListener::carouselOrderFinder()
{
    return FrameFinder(CarouselOrderSize, [](const char *bytes, int size) -> FrameFinder::Scan {
        // Needs at least one byte. For 05 E0 01 the answer at 05 is NoFrame and at E0 a frame of
        // two bytes; a lone E0 waits for its second byte.
        if (bytes[0] != CarouselMark)
            return {FrameFinder::Verdict::NoFrame};
        if (size < CarouselOrderSize)
            return {FrameFinder::Verdict::NeedMore};
        return {FrameFinder::Verdict::Frame, CarouselOrderSize};
    });
}

QList<QByteArray> ServerListener::takeCarouselOrders(FrameFinder &orders, const QByteArray &read)
{
    orders.append(read);
    QList<QByteArray> taken;
    QByteArray order;
    // One read may bring several orders, and they are returned in the order they came. Half an
    // order stays in the finder for the next read.
    while (orders.takeFrame(order))
        taken.append(order);
    return taken;
}

void ServerListener::receieveCarouselSocketData(QTcpSocket *connection, FrameFinder &orders)
{
    const QByteArray data = connection->readAll();
    // A client that floods the port does not flood the log.
    qDebug() << " receieveCarouselSocketData " << data.left(CarouselLoggedBytes).toHex() << data.size() << "bytes";
    for (const QByteArray &order : takeCarouselOrders(orders, data))
        runCarouselOrder(connection, order);
}

// Answers with the mark, the order's byte and 01, then runs the command. An order byte other than
// 00 or 01 gets no answer.
void ServerListener::runCarouselOrder(QTcpSocket *connection, const QByteArray &order)
{
    if (order.at(1) == '\x01') {
        connection->write(QByteArray::fromHex("e00101"));
        connection->flush();
        qDebug() << " sync ";
        CommandRunner::instance()->run(QStringLiteral("sync"), {});
    } else if (order.at(1) == '\x00') {
        connection->write(QByteArray::fromHex("e00001"));
        // Pushes the answer out before the reboot starts, which could otherwise cut it off.
        connection->flush();
        qDebug() << " reboot ";
        CommandRunner::instance()->run(QStringLiteral("reboot"), {});
    }
}
