/*
 * Runs a Modbus TCP server on one thread that polls the listening socket, the masters' connections
 * and the line sockets borrowed from the links. While serving, run() repeats serveOnePass(): wait,
 * accept one newcomer, hand line answers to the contexts that asked, let ready masters be read or
 * written, then check timeouts and idleness. The steps share the ready set and readyCount, which
 * the wait fills and each step uses up, so their order matters. Settings and links are stored
 * without a lock and must be in place before the thread starts; only the run flag, the connection
 * count and the listening port are atomic.
 */
#include "modbustcpmaster.h"
#include "communicatorinterface.h"
#include "kcompilefile.h"
#include "ksockettools.h"
#include "modbuscontexttable.h"
#include "modbusframechannel.h"
#include "modbuslistener.h"
#include "modbusserverlimits.h"
#include "modbussocketset.h"
#include "modbusstatecontext.h"
#include "modbusstatecontextfactory.h"
#include "modbussynccommrecord.h"
#include "modbustagcommandcache.h"
#include "modbustagmapfile.h"
#include "platform.h"
#include "socketerrorreport.h"
#include "threadstart.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSet>
#include <QVector>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int PassTimeoutMs = 250;
constexpr int FailedWaitPauseMs = 10;
constexpr int ListenRetryMs = 1000;
constexpr int DrainSize = 32768;

void drain(int socket)
{
    // Static, so that 32 KB do not land on the stack, and one per thread. One call takes at most
    // DrainSize bytes and does not block; whatever is left keeps the socket ready for the next
    // pass.
    static thread_local char buffer[DrainSize];
    ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
}

QString peerText(const sockaddr_in &peer)
{
    // Zero-filled, so a failed conversion yields an empty address rather than stray bytes. The
    // port arrives in network byte order: 502 is the bytes 01 F6, which a little-endian machine
    // would print as 62977 without ntohs().
    char address[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(address)).arg(ntohs(peer.sin_port));
}

} // namespace

ModBusTCPMaster *ModBusTCPMaster::global_instance = nullptr;

struct ModBusTCPMaster::Private
{
    explicit Private(int limit)
        : connectionLimit(limit)
        , pool(limit)
        , table(&pool, QSharedPointer<ModbusStateX86ContextFactory>::create())
    {
    }

    // Written by the thread that starts and stops the server, read by the serving thread before
    // each pass.
    std::atomic<int> run{1};
    const int connectionLimit;
    // Ready sockets of this pass not yet handled. Each step lowers it for a socket it serves, so
    // that later loops can stop early; it drops below zero only when poll() fails.
    int readyCount = 0;
    quint16 port = DefaultPort;
    QString address;
    ModbusListener listener;
    // While the listening socket cannot be made: when to try again.
    QElapsedTimer listenRetry;
    bool listenFailureReported = false;
    bool forceUsingReadCache = false;
    unsigned long tagsRwTimeout = DefaultTagsRwTimeoutMs;
    bool preventTimeout = false;
    quint64 idleTimeout = ModbusStateContext::IdleTimeoutMs;
    // The master's address and port of each connection, for what is told
    // when it closes.
    QHash<int, QString> peers;
    QHash<int, quint32> peerAddresses;
    // Must stay declared before table, which is given its address: members are built in this order
    // and destroyed in reverse, so the pool outlives the table.
    ModbusSyncCommRecordPool pool;
    ModbusContextTable table;
    QHash<quint16, int> holdingRegisters;
    QHash<quint16, int> coils;
    QHash<quint16, int> inputRegisters;
    QHash<quint16, int> discreteInputs;
    ModbusSocketSet watched;
    // Descriptors that poll() reported in this pass, whatever the event: data, room to send, an
    // error or a hang-up.
    QSet<int> ready;
    QHash<int, CommunicatorInterface *> links;
    ModbusTagCommandCache tagCommands;
    // Copy of the table's count, renewed after each accept and close, so that other threads need
    // not touch the table.
    std::atomic<int> connections{0};
    std::atomic<int> listeningPort{0};

    // Adds or removes the line sockets of every record in the pool. It walks the sockets the pool
    // has now, so removal must come before the pool releases them and adding after it has
    // allocated them.
    void watchRecordSockets(bool watch)
    {
        for (int index = 0; index < pool.recordCount(); ++index) {
            for (const int socket : pool.recordAt(index)->sockets()) {
                if (watch)
                    watched.add(socket);
                else
                    watched.remove(socket);
            }
        }
    }
};

ModBusTCPMaster *ModBusTCPMaster::getInstance()
{
    if (!global_instance)
        global_instance = new ModBusTCPMaster;
    return global_instance;
}

ModBusTCPMaster::ModBusTCPMaster(QObject *parent)
    : QThread(parent)
    , d(std::make_unique<Private>(ModbusServerLimits::connectionLimit(*Platform::getInstance())))
{
    // Records without link sockets: a server given no links yet still
    // serves its masters (every mapped address then has no link).
    d->pool.allocateSockets(d->links);
    const QDir compile = KCompileFile::compilePath();
    d->holdingRegisters = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::HoldingRegisters));
    d->coils = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::Coils));
    d->inputRegisters = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::InputRegisters));
    d->discreteInputs = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::DiscreteInputs));
}

ModBusTCPMaster::~ModBusTCPMaster()
{
    // The thread has to be gone before the table and the pool are touched here, since neither is
    // locked.
    stopModbus();
    for (const int socket : d->table.sockets())
        closeConnection(socket, QStringLiteral("the server ends"));
    qDebug() << "ModBus Dead";
    d->pool.releaseSockets(d->links);
    // Lets a later getInstance() make a new server instead of returning a dangling pointer. An
    // instance made directly leaves the shared one alone.
    if (global_instance == this)
        global_instance = nullptr;
}

void ModBusTCPMaster::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    // The serving thread reads the links, the pool and the table without a lock, so they may
    // change only while it is not running.
    if (isRunning()) {
        qWarning() << "ModBus: the links cannot change while serving";
        return;
    }
    for (const int socket : d->table.sockets())
        closeConnection(socket, QStringLiteral("the server's links change"));
    // The order counts: connections go first, as their contexts use the records, then the old
    // sockets leave the watched set while the pool can still list them, and only then are they
    // released.
    d->watchRecordSockets(false);
    d->pool.releaseSockets(d->links);
    d->links.clear();
    for (auto link = coms.cbegin(); link != coms.cend(); ++link)
        d->links.insert(link.key(), link.value());
    d->pool.allocateSockets(d->links);
    d->watchRecordSockets(true);
}

void ModBusTCPMaster::setListenAddress(const QString &address)
{
    d->address = address;
}

void ModBusTCPMaster::setIdleTimeout(quint64 ms)
{
    d->idleTimeout = ms;
}

bool ModBusTCPMaster::startModbus()
{
    // Set before the thread starts: after an earlier stop the flag is still 0, and run() would
    // leave its loop at once.
    d->run = 1;
    const bool started = ThreadStart::startTold(this, QStringLiteral("Modbus server"));
    qDebug() << (started ? "ModBus Started" : "ModBus Started failed");
    if (!started)
        d->run = 0;
    return started;
}

bool ModBusTCPMaster::startModbus(unsigned short port, bool forceUsingReadCache, unsigned long tagsRwTimeout,
                                  bool preventTimeout)
{
    // Stored before the start, because the serving thread reads these fields without a lock.
    d->port = port;
    d->forceUsingReadCache = forceUsingReadCache;
    d->tagsRwTimeout = tagsRwTimeout;
    d->preventTimeout = preventTimeout;
    return startModbus();
}

void ModBusTCPMaster::stopModbus()
{
    if (!isRunning())
        return;
    // Nothing wakes the poll() under way, so the wait can last up to PassTimeoutMs (250 ms) plus
    // the work of the pass.
    d->run = 0;
    wait();
    qDebug() << (isFinished() ? "Modbus has Finished" : "Modbus hasn't Finished");
    qDebug() << "ModBus Stopped";
}

int ModBusTCPMaster::connectionLimit() const
{
    return d->connectionLimit;
}

int ModBusTCPMaster::connectionCount() const
{
    return d->connections;
}

quint16 ModBusTCPMaster::listeningPort() const
{
    return quint16(d->listeningPort.load());
}

void ModBusTCPMaster::run()
{
    d->listenFailureReported = false;
    // An invalid timer means no failed attempt is pending, so a fresh start tries to listen at
    // once, even if the last run ended between two attempts.
    d->listenRetry.invalidate();
    listenIfDue();
    while (d->run)
        serveOnePass();
    stopListening();
}

// A listening socket that cannot be made is reported once and tried again
// every second while serving, so that the server listens once the port is
// free; it never joins the watched sockets.
void ModBusTCPMaster::listenIfDue()
{
    // Called on every pass, so it must return quickly in the normal case. After a failure at 0 ms,
    // a pass at 750 ms returns here and the first one at 1000 ms or later tries again.
    if (d->listener.isOpen() || (d->listenRetry.isValid() && d->listenRetry.elapsed() < ListenRetryMs))
        return;
    if (d->listener.open(d->address, d->port, d->connectionLimit)) {
        d->watched.add(d->listener.descriptor());
        // Taken from the listener, not from the setting: with port 0 the system has chosen the
        // real one.
        d->listeningPort = d->listener.port();
        d->listenRetry.invalidate();
        if (d->listenFailureReported)
            qInfo().noquote() << QStringLiteral("Modbus Server listens on port %1").arg(d->listener.port());
        d->listenFailureReported = false;
        return;
    }
    if (!d->listenFailureReported)
        qWarning().noquote() << QStringLiteral("Modbus Server cannot listen on %1:%2 (%3); trying again every second")
                                    .arg(d->address.isEmpty() ? QStringLiteral("*") : d->address)
                                    .arg(d->port)
                                    .arg(d->listener.errorText());
    d->listenFailureReported = true;
    d->listenRetry.start();
}

void ModBusTCPMaster::stopListening()
{
    // Removed before the close, while the listener still knows its descriptor.
    d->watched.remove(d->listener.descriptor());
    d->listener.close();
    d->listeningPort = 0;
}

void ModBusTCPMaster::serveOnePass()
{
    listenIfDue();
    QVector<pollfd> waiting;
    waiting.reserve(d->watched.count());
    for (const int socket : d->watched.sockets()) {
        const short events = wantedEvents(socket);
        // A socket that wants nothing is left out altogether. With events of 0, poll() would still
        // report a hang-up or an error on it and return at once on every pass.
        if (events != 0)
            waiting.append(pollfd{socket, events, 0});
    }
    // With no socket to wait for, this simply sleeps for the timeout, which paces the retries in
    // listenIfDue(). The timeout also bounds how late the timeout and idle checks run on a quiet
    // server.
    d->readyCount = ::poll(waiting.data(), nfds_t(waiting.size()), PassTimeoutMs);
    if (d->readyCount < 0) {
        // Saved first, since the logging below may change errno.
        const int error = errno;
        qDebug() << "Modbus Server select() error.";
        for (const QString &line : SocketErrorReport::lines(error))
            qDebug().noquote() << line;
        QThread::msleep(FailedWaitPauseMs);
        return;
    }
    d->ready.clear();
    for (const pollfd &socket : qAsConst(waiting)) {
        if (socket.revents != 0)
            d->ready.insert(socket.fd);
    }
    // Line answers are served before masters, so a context deals with the values that have arrived
    // before it reads further requests. The read/write timeouts come after both, so that an answer
    // received in this pass is handled first.
    acceptConnection();
    serveLineAnswers();
    const QList<int> idle = serveMasters();
    d->table.checkTagsRwTimeouts();
    checkIdle(idle);
}

// A connection whose master has not taken its last response yet is
// watched for room to send it only, and one that holds as many requests
// as it keeps while one waits is not watched at all: the requests the
// master sends meanwhile stay with the system, TCP slows the master down,
// and a ready socket that is not read cannot make the loop spin.
short ModBusTCPMaster::wantedEvents(int socket) const
{
    const QSharedPointer<ModbusStateContext> context = d->table.context(socket);
    // Sockets without a context are the listening socket and the line sockets, which are only ever
    // read.
    if (!context)
        return POLLIN;
    if (context->modbus()->sending())
        return POLLOUT;
    return context->modbus()->full() ? 0 : POLLIN;
}

void ModBusTCPMaster::acceptConnection()
{
    const int listening = d->listener.descriptor();
    // One connection is accepted per pass. Others stay in the system's queue, and poll() reports
    // the listening socket again next time.
    if (d->readyCount <= 0 || listening < 0 || !d->ready.contains(listening))
        return;
    --d->readyCount;
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    const int socket = ::accept4(listening, reinterpret_cast<sockaddr *>(&peer), &peerSize, SOCK_CLOEXEC);
    if (socket < 0)
        return;
    const QString master = peerText(peer);
    // A connection that could not be watched would never be served.
    if (d->table.count() >= d->connectionLimit || d->watched.isFull()) {
        // Without an open connection there is none to give way, hence -1 and a refusal. The
        // newcomer is already accepted while the old connection is open, so their descriptors
        // differ and an entry left in the ready set cannot be taken for the new one.
        const int givesWay = d->table.count() > 0 ? ModbusSlotChoice::giveWay(heldSlots(), peer.sin_addr.s_addr, GiveWayIdleMs) : -1;
        if (givesWay < 0) {
            tellClosed(master, QStringLiteral("the server serves %1 masters at once").arg(d->connectionLimit));
            ::close(socket);
            return;
        }
        closeConnection(givesWay, QStringLiteral("it gives way to %1, which came while every slot was held").arg(master));
    }
    KSetNonBlockingMode(socket, true);
    // Refused (the socket filed already, no record free): the channel
    // closes the socket as it goes.
    if (const auto context = d->table.addConnection(std::make_unique<ModbusTcpChannel>(socket, UnitId), this)) {
        context->setIdleTimeout(d->idleTimeout);
        d->peers.insert(socket, master);
        d->peerAddresses.insert(socket, peer.sin_addr.s_addr);
        d->watched.add(socket);
    } else {
        tellClosed(master, QStringLiteral("no connection record is free"));
    }
    d->connections = d->table.count();
}

QList<ModbusSlotChoice::Held> ModBusTCPMaster::heldSlots() const
{
    QList<ModbusSlotChoice::Held> held;
    // Addresses stay in network byte order, as does the newcomer's, so the two can be compared
    // directly.
    for (const int socket : d->table.sockets())
        held.append({socket, d->peerAddresses.value(socket), d->table.context(socket)->sinceLastRequestMs()});
    return held;
}

void ModBusTCPMaster::serveLineAnswers()
{
    for (const int socket : d->pool.allSockets()) {
        if (d->readyCount <= 0)
            break;
        if (!d->ready.contains(socket))
            continue;
        --d->readyCount;
        ModbusSyncCommRecord *record = d->pool.recordOfSocket(socket);
        ModbusStateContext *owner = record ? record->owner() : nullptr;
        if (!owner) {
            // An answer for a connection that is gone: dropped, so that the
            // socket does not stay ready, and the record may serve again.
            drain(socket);
            d->pool.drained(socket);
            continue;
        }
        // The connection is filed under the master's descriptor, not under the line socket that
        // was ready. The owner must not be used after this call, which drops it from the table.
        if (owner->onSyncCommReadable(socket) == ModbusStateContext::Ended)
            closeConnection(owner->modbus()->descriptor(), owner->endReason());
    }
}

QList<int> ModBusTCPMaster::serveMasters()
{
    // Returns the connections to check for idleness. When nothing is left ready, that is every one
    // of them.
    if (d->readyCount <= 0)
        return d->table.sockets();
    QSet<int> active;
    for (const int socket : d->table.sockets()) {
        if (d->readyCount <= 0)
            break;
        const QSharedPointer<ModbusStateContext> context = d->table.context(socket);
        // Ready may also mean room to send, as wantedEvents() asks for POLLOUT while a response is
        // unfinished; the context is entered through the same call in both cases.
        if (d->ready.contains(socket)) {
            --d->readyCount;
            active.insert(socket);
            if (context->onMasterReadable() == ModbusStateContext::Ended)
                closeConnection(socket, context->endReason());
        } else if (context->syncRecord() && context->syncRecord()->pendingCount() > 0) {
            active.insert(socket);
        }
    }
    return d->table.socketsNotIn(active);
}

void ModBusTCPMaster::checkIdle(const QList<int> &idle)
{
    for (const int socket : idle) {
        // Looked up anew, as the list was made earlier in the pass; a socket that has left the
        // table is skipped.
        const QSharedPointer<ModbusStateContext> context = d->table.context(socket);
        if (context && context->onIdleCheck() == ModbusStateContext::Ended)
            closeConnection(socket, context->endReason());
    }
}

void ModBusTCPMaster::tellClosed(const QString &master, const QString &why)
{
    // Not a debug message: hosts that hide those still tell a master's end.
    qInfo().noquote() << QStringLiteral("Modbus Server: closing the connection of %1: %2").arg(master, why);
}

void ModBusTCPMaster::closeConnection(int socket, const QString &why)
{
    // take() hands over the master's text and forgets it in one step. The entries must go, because
    // the system may give the same descriptor number to a later connection.
    tellClosed(d->peers.take(socket), why);
    d->peerAddresses.remove(socket);
    // The table drops the context, whose channel closes the socket.
    d->table.removeConnection(socket);
    d->watched.remove(socket);
    d->connections = d->table.count();
}

int ModBusTCPMaster::linkId(int tagId)
{
    return d->tagCommands.linkId(tagId);
}

CommunicatorCommand ModBusTCPMaster::commCmd(int tagId, bool &ok)
{
    return d->tagCommands.commCmd(tagId, ok);
}

int ModBusTCPMaster::hrTagId(unsigned short address)
{
    // An address absent from the map gives -1. With 0 mapped to tag 3, address 0 gives 3 and an
    // unmapped address 1 gives -1; the other three lookups work alike.
    return d->holdingRegisters.value(address, -1);
}

int ModBusTCPMaster::coilTagId(unsigned short address)
{
    return d->coils.value(address, -1);
}

int ModBusTCPMaster::irTagId(unsigned short address)
{
    return d->inputRegisters.value(address, -1);
}

int ModBusTCPMaster::discreteId(unsigned short address)
{
    return d->discreteInputs.value(address, -1);
}

CommunicatorInterface *ModBusTCPMaster::comsValue(int linkId)
{
    // Null for a link id that setComs() was not given.
    return d->links.value(linkId);
}

bool ModBusTCPMaster::forceUsingReadCache()
{
    return d->forceUsingReadCache;
}

unsigned long ModBusTCPMaster::tagsRwTimeout()
{
    return d->tagsRwTimeout;
}

bool ModBusTCPMaster::preventTimeout()
{
    return d->preventTimeout;
}
