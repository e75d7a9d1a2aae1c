#include "eipworker.h"

#include "cipconnection.h"
#include "ciperror.h"
#include "cipplcdrivercallback.h"
#include "connectionpacing.h"
#include "eipencap.h"
#include "pcccstatus.h"
#include "lgxpipe.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>
#include <random>

namespace {

// The connection the worker asks the controller for.
constexpr int controllerType = 3;
constexpr uint8_t priorityTimeTick = 5;
constexpr uint8_t timeoutTicks = 247;
constexpr uint32_t toConnectionId = 0x80FE0001;
constexpr uint16_t connectionSerialNumber = 2;
constexpr uint16_t originatorVendorId = 0x501B;
constexpr uint8_t timeoutMultiplier = 2;
constexpr uint32_t requestedPacketIntervalMs = 2000;

// The longest wait of an idle pass for driver input.
constexpr unsigned long idleWaitMs = 20;
// The wait after a refresh or a direct read, in which commands are taken.
constexpr unsigned long commandWaitMs = 1;

const char *const InvalidArrayElement = "invalid array element";
const char *const InvalidDataSize = "invalid data size";

QString libraryError()
{
    return QString::fromLatin1(cip_err_msg());
}

} // namespace

uint32_t NextOriginatorSerialNumber()
{
    // Two workers started together still differ by the counter; two
    // processes by their random starts.
    static const uint32_t start = std::random_device{}();
    static std::atomic<uint32_t> opened{0};
    return start + opened.fetch_add(1);
}

class EipWorker::Impl
{
public:
    CipPlcDriverCallback *pipes = nullptr;
    QString ip;
    unsigned short port = 0;
    unsigned long timeoutMs = 0;
    std::vector<unsigned char> routePath;

    _Eip_Session *session = nullptr;
    _Eip_Connection *connection = nullptr;
    // The driver's list in its order, and the count of each tag.
    QList<LgxReadCmd> sessionOrder;
    QHash<QString, int> sessionReadList;
    // Where the refresh walk goes on after a lost connection: the tag that
    // failed is not asked first on the next one.
    int nextEntry = 0;
    // Whether the controller answered a request since the last request
    // that went unanswered or came back damaged.
    bool answeredSinceFailure = true;
    std::atomic<bool> stopRequested{false};
    // A controller that refuses or drops the connection is tried again as
    // the links pace their devices, not as fast as it refuses.
    ConnectionPacing pacing;
    QElapsedTimer clock;
    // What connectionIsOpened() says, for the driver's threads.
    std::atomic<bool> opened{false};

    // Error text and flag, the state driver threads read.
    mutable std::mutex errorLock;
    QString errorText;
    bool error = false;
};

EipWorker::EipWorker(CipPlcDriverCallback *pipes, const QString &ip, unsigned short port, unsigned long timeoutMs)
    : EipWorker(pipes, ip, port, timeoutMs, {})
{
}

EipWorker::EipWorker(CipPlcDriverCallback *pipes, const QString &ip, unsigned short port, unsigned long timeoutMs,
                     const std::vector<unsigned char> &routePath)
    : d(new Impl)
{
    d->pipes = pipes;
    d->ip = ip;
    d->port = port;
    d->timeoutMs = timeoutMs;
    d->routePath = routePath;
    d->clock.start();
}

EipWorker::~EipWorker()
{
    DeleteConnection(&d->connection);
    DeleteSession(&d->session);
}

void EipWorker::setCPDC(CipPlcDriverCallback *pipes)
{
    d->pipes = pipes;
}

void EipWorker::stop()
{
    d->stopRequested = true;
}

int EipWorker::sendCmd(int pipe, const char *data, int len)
{
    return d->pipes->sendClientPipe(pipe, data, len);
}

int EipWorker::recvRsp(int pipe, char *buffer, int size, bool *complete)
{
    return d->pipes->recvClientPipeUntilLF(pipe, buffer, size, complete);
}

CipTcpCallback *EipWorker::pipes() const
{
    return d->pipes;
}

bool EipWorker::cacheValue(const QString &key, QByteArray &value) const
{
    return d->pipes->cacheValue(key, value);
}

bool EipWorker::cacheValue(const QString &key, QByteArray &value, int offset) const
{
    return d->pipes->cacheValue(key, value, offset);
}

bool EipWorker::hasErr() const
{
    std::lock_guard<std::mutex> lock(d->errorLock);
    return d->error;
}

QString EipWorker::errStr() const
{
    std::lock_guard<std::mutex> lock(d->errorLock);
    return d->errorText;
}

void EipWorker::setErrStr(const QString &text)
{
    std::lock_guard<std::mutex> lock(d->errorLock);
    d->errorText = text;
    d->error = true;
}

void EipWorker::setRefusalText(const QString &text)
{
    std::lock_guard<std::mutex> lock(d->errorLock);
    d->errorText = text;
}

// The text stays for whoever asks what went wrong last.
void EipWorker::clearErr()
{
    std::lock_guard<std::mutex> lock(d->errorLock);
    d->error = false;
}

void EipWorker::sleep(unsigned long ms)
{
    d->pipes->sleep(ms);
}

bool EipWorker::sessionReadCmdHashContains(const QString &tag) const
{
    return d->sessionReadList.contains(tag);
}

int EipWorker::sessionReadCmdHashValue(const QString &tag) const
{
    return d->sessionReadList.value(tag, 0);
}

bool EipWorker::connectionIsOpened() const
{
    return d->session && d->connection;
}

bool EipWorker::openConnection()
{
    if (!d->pacing.mayTry(d->clock.elapsed())) {
        // The error of the last attempt stands until the next one.
        setErrStr(errStr());
        return false;
    }
    if (tryOpenConnection()) {
        d->opened = true;
        return true;
    }
    d->opened = false;
    d->answeredSinceFailure = false;
    d->pacing.failed(d->clock.elapsed());
    return false;
}

bool EipWorker::isConnected() const
{
    return d->opened;
}

bool EipWorker::tryOpenConnection()
{
    if (!d->pipes->connect(d->ip.toLatin1().constData(), d->port, d->timeoutMs)) {
        setErrStr(d->pipes->lastError());
        return false;
    }
    DeleteSession(&d->session);
    d->session = NewSession(int(d->timeoutMs), d->pipes);
    if (!d->session) {
        setErrStr(QStringLiteral("can't allocate session"));
        d->pipes->disconnect();
        return false;
    }
    if (_RegisterSession(d->session) != 0) {
        setErrStr(libraryError());
        d->pipes->disconnect();
        DeleteSession(&d->session);
        return false;
    }
    DeleteConnection(&d->connection);
    const uint8_t *route = d->routePath.empty() ? nullptr : d->routePath.data();
    d->connection = _ConnectPLCOverCNET2(d->session, controllerType, priorityTimeTick, timeoutTicks, toConnectionId,
                                         connectionSerialNumber, originatorVendorId, NextOriginatorSerialNumber(),
                                         timeoutMultiplier, requestedPacketIntervalMs, _Transport, route,
                                         int(d->routePath.size()));
    if (!d->connection) {
        setErrStr(libraryError());
        _UnRegisterSession(d->session);
        DeleteSession(&d->session);
        d->pipes->disconnect();
        return false;
    }
    return true;
}

void EipWorker::closeConnection()
{
    d->opened = false;
    dropConnection();
}

void EipWorker::dropConnection()
{
    if (d->connection) {
        _Forward_Close(d->connection);
        d->connection = nullptr;
    }
    if (d->session) {
        _UnRegisterSession(d->session);
        DeleteSession(&d->session);
    }
    d->pipes->disconnect();
}

// The controller's refusal of the tag, a value of a type the library
// cannot decode, and a value too long to send concern the tag alone: the
// connection stays, and so does the worker's error state, which is the
// connection's. Anything else leaves the connection in no known state, so
// it is closed. A controller that answered since the last such failure,
// and did not end the connection, left this one request unanswered or
// answered it damaged: a new connection takes the old one's place at once
// (the driver stays connected) and the request fails alone. Two such
// failures with no answer between, a connection the controller ended, or
// a new connection that fails are a controller that is gone: the error
// state rises and the next connection waits for the pacing.
void EipWorker::failed(bool *lost)
{
    if (isTagRefusal()) {
        answered();
        setRefusalText(libraryError());
        return;
    }
    const QString error = libraryError();
    const bool alone = d->answeredSinceFailure && !d->pipes->controllerEnded();
    d->answeredSinceFailure = false;
    dropConnection();
    if (alone && tryOpenConnection()) {
        setRefusalText(QString::fromLatin1(LgxPipe::NoAnswer));
        return;
    }
    // A new connection that failed set its own error.
    if (!alone)
        setErrStr(error);
    closeConnection();
    d->pacing.failed(d->clock.elapsed());
    if (lost)
        *lost = true;
}

void EipWorker::answered()
{
    d->answeredSinceFailure = true;
    d->pacing.succeeded();
}

bool EipWorker::isTagRefusal()
{
    if (cip_err_type() == CIP_ERR_AB)
        return true;
    if (cip_err_type() == CIP_ERR_PCCC)
        return !PcccStatusIsLinkFault(cip_errno());
    if (cip_err_type() != CIP_ERR_INTERNAL)
        return false;
    switch (cip_errno()) {
    case E_UnsupportedDataType:
    case E_LgxReplyEmpty:
    case E_BufferTooSmall: return true;
    default: return false;
    }
}

bool EipWorker::readTag(const QString &tag, int count, QByteArray &value, bool *lost)
{
    if (lost)
        *lost = false;
    _LGX_Read *read = _ReadLgxData(d->session, d->connection, tag.toLatin1().constData(), count);
    if (!read) {
        failed(lost);
        return false;
    }
    value = GetLGXValueAsByteArray(read);
    _FreeLGXRead(read);
    answered();
    return true;
}

QByteArray EipWorker::readFromPLC(const QString &tag, int count, bool *lost)
{
    QByteArray value;
    readTag(tag, count, value, lost);
    return value;
}

// An empty string is a value too: success is the read's, not the size's.
bool EipWorker::updateCache(const QString &tag, int count, bool *lost)
{
    QByteArray value;
    bool dropped = false;
    const bool ok = readTag(tag, count, value, &dropped);
    if (lost)
        *lost = dropped;
    if (ok)
        d->pipes->cacheInsert(LgxDataCache::keyFrom(tag, count), value);
    else if (!dropped)
        d->pipes->cacheRefuse(LgxDataCache::keyFrom(tag, count), errStr());
    sleep(commandWaitMs);
    return ok;
}

bool EipWorker::writeToPLC(const QString &tag, _LGX_Data_Type type, const QByteArray &data, unsigned short count,
                           bool *lost)
{
    if (lost)
        *lost = false;
    if (_WriteLgxData(d->session, d->connection, tag.toLatin1().constData(), type, data.constData(), count) != -1) {
        answered();
        return true;
    }
    failed(lost);
    return false;
}

// One failed access must not fail the driver's later ones when no refresh
// cycle runs to clear the flag; cleared before the reply, so that the driver
// never sees a success with the flag still up.
bool EipWorker::replyRead(int pipe, quint16 tid, const QByteArray &value)
{
    clearErr();
    return d->pipes->sendDriverReadRsp(pipe, tid, value);
}

bool EipWorker::replyReadArrayElements(int pipe, quint16 tid, const QByteArray &value)
{
    clearErr();
    return d->pipes->sendDriverReadArrayElementRsp(pipe, tid, value);
}

bool EipWorker::replyWriteOk(int pipe, quint16 tid)
{
    clearErr();
    return d->pipes->sendDriverWriteOkRsp(pipe, tid);
}

void EipWorker::startCommand(bool *lost, QString *servedTag)
{
    if (lost)
        *lost = false;
    if (servedTag)
        servedTag->clear();
}

bool EipWorker::processDriverReadCmd(bool *lost, QString *servedTag)
{
    startCommand(lost, servedTag);
    CipPlcDriverCallback *pipes = d->pipes;
    int pipe = 0;
    quint16 tid = 0;
    bool ok = false;
    const LgxReadCmd read = pipes->driverReadCmd(pipe, tid, &ok);
    pipes->clearDriverReadCmd();
    if (!ok)
        return false;

    const QString key = LgxDataCache::keyFrom(read.tag, read.count);
    QByteArray value;
    if (pipes->cacheValue(key, value))
        return replyRead(pipe, tid, value);
    QString refusal;
    if (pipes->cacheRefusal(key, refusal)) {
        pipes->sendDriverReadFailRsp(pipe, tid, refusal);
        return false;
    }
    if (!connectOrFail(lost, [&] { pipes->sendDriverReadFailRsp(pipe, tid, errStr()); }))
        return false;
    if (LgxDataCache::keyFrom(read.tag, sessionReadCmdHashValue(read.tag)) == key) {
        bool dropped = false;
        const bool ok = updateCache(read.tag, read.count, &dropped) && pipes->cacheValue(key, value);
        if (lost)
            *lost = dropped;
        // Asked in this cycle, answered or not: the walk does not ask it again.
        if (servedTag && !dropped)
            *servedTag = read.tag;
        if (!ok) {
            pipes->sendDriverReadFailRsp(pipe, tid, errStr());
            return false;
        }
        return replyRead(pipe, tid, value);
    }
    value = readFromPLC(read.tag, read.count, lost);
    if (value.isEmpty()) {
        pipes->sendDriverReadFailRsp(pipe, tid, errStr());
        return false;
    }
    if (servedTag)
        *servedTag = read.tag;
    const bool replied = replyRead(pipe, tid, value);
    sleep(commandWaitMs);
    return replied;
}

bool EipWorker::processDriverReadArrayElementCmd(bool *lost, QString *servedTag)
{
    startCommand(lost, servedTag);
    CipPlcDriverCallback *pipes = d->pipes;
    int pipe = 0;
    quint16 tid = 0;
    QString arrayTag, suffix;
    _LGX_Data_Type type = LGX_BOOL;
    int count = 0, arrayCount = 0, offset = 0;
    const bool ok = pipes->driverReadArrayElementsCmd(pipe, tid, arrayTag, suffix, type, count, arrayCount, offset);
    pipes->clearDriverReadArrayElementCmd();
    if (!ok)
        return false;

    // The range must be a value that fits a reply line; a type without an
    // element size has no range at all.
    const qint64 size = qint64(_GetLGXDataSize(type)) * count;
    if (size <= 0 || size > LgxPipe::BufferSize / 2) {
        pipes->sendDriverReadArrayElementFailRsp(pipe, tid, QString::fromLatin1(InvalidDataSize));
        return false;
    }
    const QString element = arrayTag + suffix;
    const QString wholeKey = LgxDataCache::keyFrom(arrayTag, arrayCount);
    const QString elementKey = LgxDataCache::keyFrom(element, count);
    QByteArray output(int(size), '\0');

    QByteArray cached;
    if (pipes->cacheValue(wholeKey, output, offset))
        return replyReadArrayElements(pipe, tid, output);
    if (pipes->cacheValue(elementKey, cached) && cached.size() >= output.size())
        return replyReadArrayElements(pipe, tid, cached);
    if (!connectOrFail(lost, [&] { pipes->sendDriverReadArrayElementFailRsp(pipe, tid, errStr()); }))
        return false;

    if (sessionReadCmdHashContains(arrayTag) && sessionReadCmdHashValue(arrayTag) == arrayCount) {
        if (!updateCache(arrayTag, arrayCount, lost)) {
            pipes->sendDriverReadArrayElementFailRsp(pipe, tid, errStr());
            return false;
        }
        if (!pipes->cacheValue(wholeKey, output, offset)) {
            pipes->sendDriverReadArrayElementFailRsp(pipe, tid, QString::fromLatin1(InvalidArrayElement));
            return false;
        }
        if (servedTag)
            *servedTag = arrayTag;
        return replyReadArrayElements(pipe, tid, output);
    }
    if (sessionReadCmdHashContains(element) && sessionReadCmdHashValue(element) == count) {
        if (!updateCache(element, count, lost) || !pipes->cacheValue(elementKey, output)) {
            pipes->sendDriverReadArrayElementFailRsp(pipe, tid, errStr());
            return false;
        }
        if (servedTag)
            *servedTag = element;
        return replyReadArrayElements(pipe, tid, output);
    }
    output = readFromPLC(element, count, lost);
    if (output.isEmpty()) {
        pipes->sendDriverReadArrayElementFailRsp(pipe, tid, errStr());
        return false;
    }
    const bool replied = replyReadArrayElements(pipe, tid, output);
    sleep(commandWaitMs);
    return replied;
}

bool EipWorker::processDriverWriteCmd(QString *, bool *)
{
    return false;
}

bool EipWorker::processDriverIpSettingChangedCmd()
{
    CipPlcDriverCallback *pipes = d->pipes;
    int pipe = 0;
    quint16 tid = 0;
    QString ip;
    quint16 port = 0;
    const bool ok = pipes->driverIpSettingChangedCmd(pipe, tid, ip, port);
    pipes->clearDriverIpSettingChangedCmd();
    if (!ok)
        return false;
    pipes->cacheClear();
    closeConnection();
    d->ip = ip;
    d->port = port;
    clearErr();
    pipes->sendDriverIpSettingChangedOkRsp(pipe, tid);
    return true;
}

bool EipWorker::updateCacheAfterWriteWithoutReply(int, const QString &tag, bool *lost)
{
    if (lost)
        *lost = false;
    const int count = sessionReadCmdHashValue(tag);
    return !d->pipes->cacheContains(LgxDataCache::keyFrom(tag, count)) || updateCache(tag, count, lost);
}

bool EipWorker::updateCacheAfterWrite(int pipe, quint16 tid, const QString &tag, bool *lost)
{
    if (updateCacheAfterWriteWithoutReply(pipe, tag, lost))
        return replyWriteOk(pipe, tid);
    d->pipes->sendDriverWriteFailRsp(pipe, tid, errStr());
    return false;
}

bool EipWorker::refreshAfterWrite(int pipe, quint16 tid, const QString &tag, const QRegularExpression &arrayElement,
                                  QString *servedTag, bool *lost)
{
    const QRegularExpressionMatch match = arrayElement.match(tag);
    if (match.hasMatch()) {
        const QString array = match.captured(1);
        const int count = sessionReadCmdHashValue(array);
        if (d->pipes->cacheContains(LgxDataCache::keyFrom(array, count))) {
            if (!updateCache(array, count, lost)) {
                d->pipes->sendDriverWriteFailRsp(pipe, tid, errStr());
                return false;
            }
            if (servedTag)
                *servedTag = array;
            return replyWriteOk(pipe, tid);
        }
    }
    if (!updateCacheAfterWrite(pipe, tid, tag, lost))
        return false;
    if (servedTag)
        *servedTag = tag;
    return true;
}

bool EipWorker::connectOrFail(bool *lost, const std::function<void()> &replyFailure)
{
    if (connectionIsOpened() || openConnection())
        return true;
    replyFailure();
    if (lost)
        *lost = true;
    return false;
}

bool EipWorker::connectForWrite(int pipe, quint16 tid, bool *lost)
{
    return connectOrFail(lost, [&] { d->pipes->sendDriverWriteFailRsp(pipe, tid, errStr()); });
}

void EipWorker::setClientPipeTimeouts(unsigned long ms)
{
    for (int pipe : {LgxPipe::CommandPipe, LgxPipe::SessionPipe}) {
        d->pipes->setClientPipeRxTimeout(pipe, ms);
        d->pipes->setClientPipeTxTimeout(pipe, ms);
    }
}

EipWorker::Served EipWorker::serveOneCommand(bool *lost, QString *servedTag)
{
    CipPlcDriverCallback *pipes = d->pipes;
    if (pipes->hasDriverWriteCmd()) {
        processDriverWriteCmd(servedTag, lost);
        return Served::Write;
    }
    if (pipes->hasDriverReadCmd()) {
        processDriverReadCmd(lost, servedTag);
        return Served::Read;
    }
    if (pipes->hasDriverReadArrayElementCmd()) {
        processDriverReadArrayElementCmd(lost, servedTag);
        return Served::ReadArrayElements;
    }
    if (pipes->hasDriverIpSettingChangedCmd() && processDriverIpSettingChangedCmd())
        return Served::IpSettingChanged;
    return Served::Nothing;
}

void EipWorker::initSession()
{
    bool ok = false;
    d->sessionOrder = d->pipes->driverSetSessionCmd(&ok);
    d->sessionReadList = d->pipes->driverSetSessionCmd2(&ok);
    d->nextEntry = 0;
    d->pipes->clearDriverSetSessionCmd();
    d->pipes->cacheClear();
}

// The tags in the driver's order, from where the last walk stopped.
void EipWorker::refreshCycle()
{
    // A copy: a new session list ends the cycle, but never mid-walk.
    const QList<LgxReadCmd> list = d->sessionOrder;
    QSet<QString> served;
    while (d->nextEntry < list.size()) {
        const LgxReadCmd entry = list.at(d->nextEntry);
        bool lost = false;
        QString servedTag;
        if (serveOneCommand(&lost, &servedTag) == Served::IpSettingChanged || lost)
            return;
        if (!servedTag.isEmpty() && d->sessionReadList.contains(servedTag))
            served.insert(servedTag);
        ++d->nextEntry;
        if (!served.contains(entry.tag) && !updateCache(entry.tag, entry.count, &lost) && lost) {
            sleep(idleWaitMs);
            return;
        }
        if (d->pipes->hasDriverSetSessionCmd()) {
            initSession();
            return;
        }
    }
    d->nextEntry = 0;
}

void EipWorker::run()
{
    for (;;) {
        for (;;) {
            if (d->stopRequested)
                return;
            // The list first, so that a read that came with it finds its
            // tag listed.
            if (d->pipes->hasDriverSetSessionCmd())
                initSession();
            serveOneCommand(nullptr, nullptr);
            if (connectionIsOpened())
                clearErr();
            if (!d->sessionReadList.isEmpty())
                break;
            sleep(idleWaitMs);
        }
        if (!connectionIsOpened() && !openConnection()) {
            // A refused connect fails at once: without this wait the
            // worker would retry as fast as the controller refuses.
            sleep(idleWaitMs);
            continue;
        }
        clearErr();
        refreshCycle();
    }
}
