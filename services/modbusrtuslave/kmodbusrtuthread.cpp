/*
 * Serves Modbus RTU requests from a serial line by passing them to a state context, which asks the
 * links for tag values and replies. The links are set before the thread starts; run() then opens
 * the port, announces the outcome to waitForPort() and loops: wait for the line, drop late
 * answers, let the context take the request, wait for the links. A lost line is reopened inside
 * that loop. The stop flag ends every loop, and the port state is shared with other threads under
 * its own lock.
 */
#include "kmodbusrtuthread.h"

#include "communicatorinterface.h"
#include "connectionpacing.h"
#include "devicesetting.h"
#include "kcompilefile.h"
#include "kmessagecenter.h"
#include "modbusstatecontext.h"
#include "modbusstatecontextfactory.h"
#include "modbussynccommrecord.h"
#include "modbustagcommandcache.h"
#include "modbustagmapfile.h"
#include "pcerrortext.h"
#include "rtuserialbackend.h"
#include "winserial.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QVector>

#include <poll.h>

namespace {

// The longest a single wait for link answers lasts before the tag timeout and the stop flag are
// looked at again.
constexpr int AnswerPollMs = 250;
// How often a slave whose line went away looks at its stop flag.
constexpr int StopCheckMs = 100;

} // namespace

KModbusRtuThread::KModbusRtuThread(DeviceSetting *setting, bool forceUsingReadCache, unsigned long tagsRwTimeout,
                                   bool preventTimeout)
    : KModbusRtuThread(std::make_unique<WinSerial>(), setting, forceUsingReadCache, tagsRwTimeout, preventTimeout)
{
}

// The thread owns the device, but the setting is used through the given pointer when the port is
// opened and reopened, so it must stay valid while the thread runs.
KModbusRtuThread::KModbusRtuThread(std::unique_ptr<DeviceObject> device, DeviceSetting *setting,
                                   bool forceUsingReadCache, unsigned long tagsRwTimeout, bool preventTimeout)
    : m_device(std::move(device))
    , m_setting(setting)
    , m_forceUsingReadCache(forceUsingReadCache)
    , m_tagsRwTimeout(tagsRwTimeout)
    , m_preventTimeout(preventTimeout)
    , m_pool(std::make_unique<ModbusSyncCommRecordPool>(1))
    , m_tagCommands(std::make_unique<ModbusTagCommandCache>())
{
    // A record without link sockets: a slave started without links still
    // serves what needs none (the panel's internal memory).
    m_pool->allocateSockets(m_links);
    // The address maps are read before the thread can start, so the look-ups made while serving
    // touch no file.
    loadMaps();
}

// The thread must have left run() before the sockets are released, because its polls use them
// until then. The wait has no time limit and lasts as long as the step run() is in.
KModbusRtuThread::~KModbusRtuThread()
{
    stop();
    wait();
    m_pool->releaseSockets(m_links);
}

void KModbusRtuThread::loadMaps()
{
    const QDir compile = KCompileFile::compilePath();
    m_holdingRegisters = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::HoldingRegisters));
    m_coils = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::Coils));
    m_inputRegisters = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::InputRegisters));
    m_discreteInputs = ModbusTagMapFile::load(compile.filePath(ModbusTagMapFile::DiscreteInputs));
}

// Sets the flag and returns at once; run() sees it when its current wait ends. A caller that needs
// the thread gone has to call wait() as well.
void KModbusRtuThread::stop()
{
    m_stop = true;
}

void KModbusRtuThread::setComs(const QMap<int, CommunicatorInterface *> &coms)
{
    if (isRunning()) {
        qWarning() << "Modbus RTU slave: the links cannot change while it serves";
        return;
    }
    // The old sockets are released while the map still names the links they were allocated for;
    // only then is the map refilled and new sockets allocated.
    m_pool->releaseSockets(m_links);
    m_links.clear();
    for (auto link = coms.cbegin(); link != coms.cend(); ++link)
        m_links.insert(link.key(), link.value());
    m_pool->allocateSockets(m_links);
}

// Each way through the opening settles the port state, so a thread in waitForPort() is woken on
// failure as well as on success.
void KModbusRtuThread::run()
{
    settlePort(PortState::Opening);
    auto channel = std::make_unique<RtuSerialBackend>(m_device.get(), m_setting);
    if (!channel->connect()) {
        qDebug() << "modbus_connect() fail";
        settlePort(PortState::Failed, QStringLiteral("%1 cannot be opened and set up: %2")
                                          .arg(m_setting->portName, PcErrorText::of(m_device->device_error())));
        return;
    }
    settlePort(PortState::Open);
    // The context takes over the channel below, so this plain pointer is kept for reconnecting and
    // for the frame count. It is valid as long as the context lives, which is to the end of run().
    RtuSerialBackend *line = channel.get();
    // The total carries on from earlier runs: with 5 dropped before and 2 on this line it is 7. It
    // is computed anew from this base after each request, so no frame is counted twice.
    const int droppedBefore = m_dropped;
    const QSharedPointer<ModbusStateContext> context =
        ModbusStateRtuContextFactory().createContext(std::move(channel), this);
    ModbusSyncCommRecord *record = m_pool->acquire(context.data());
    context->setSyncRecord(record);

    while (!m_stop) {
        // Answers that came too late for the request before are dropped
        // before the next request asks the links again.
        const int readable = m_device->device_wait_readable(RtuSerialBackend::ReadTimeoutMs);
        // Nothing arrived within the read timeout; going round again is what lets the stop flag be
        // seen on a quiet line.
        if (readable == 0)
            continue;
        if (readable < 0) {
            // False comes back only when the slave was told to stop, so leaving the loop here
            // still releases the record below.
            if (!reopenLostLine(*line))
                break;
            continue;
        }
        dropLateAnswers(*context);
        const int state = context->onMasterReadable();
        m_dropped = droppedBefore + line->droppedFrames();
        if (state == ModbusStateContext::WaitingForAnswers)
            waitForAnswers(*context);
        // A reply that could not be written whole ends the exchange with
        // this request only: the master asks again.
        if (context->currentState() == ModbusStateContext::Ended) {
            record->clearRequest();
            context->touch();
            context->transitTo(ModbusStateContext::WaitingForRequest);
        }
    }
    m_pool->release(record);
}

// A line that went away (an adapter unplugged, a hung-up tty) fails every
// wait at once: it is told once, closed, and opened again at the pace of
// a lost connection until it is back or the slave stops.
bool KModbusRtuThread::reopenLostLine(RtuSerialBackend &line)
{
    const QString port = m_setting->portName;
    // The error text is taken before the device is closed. The message is posted under this
    // object, which is how removeMessage() finds it once the line is back.
    KHost::postMessage(this, QStringLiteral("Modbus RTU slave"),
                       QStringLiteral("%1 went away (%2); it is opened again every second or two until it is back")
                           .arg(port, PcErrorText::of(m_device->device_error())));
    m_device->device_close();
    m_lineLost = true;
    ConnectionPacing pacing;
    QElapsedTimer lost;
    lost.start();
    // The loss itself counts as the first failure, so the pacing also governs the first attempt to
    // reopen.
    pacing.failed(lost.elapsed());
    while (!m_stop) {
        if (!pacing.mayTry(lost.elapsed())) {
            // Sleeps in short steps rather than for the whole pause, so that a stop is noticed
            // after about 100 ms.
            QThread::msleep(StopCheckMs);
            continue;
        }
        if (line.connect()) {
            line.flush();
            m_lineLost = false;
            KHost::removeMessage(this);
            qInfo().noquote() << QStringLiteral("Modbus RTU slave: %1 is back after %2 ms").arg(port).arg(lost.elapsed());
            return true;
        }
        // A port that opened but could not be set up is closed for the next try.
        m_device->device_close();
        pacing.failed(lost.elapsed());
    }
    return false;
}

// State and error change under one lock, so a woken waiter never sees a failure without its text.
void KModbusRtuThread::settlePort(PortState state, const QString &error)
{
    QMutexLocker locked(&m_portLock);
    m_portState = state;
    m_portError = error;
    m_portSettled.wakeAll();
}

// Returns Opening when the time runs out first. After Failed, portError() tells the reason.
KModbusRtuThread::PortState KModbusRtuThread::waitForPort(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locked(&m_portLock);
    // The condition is checked again after each wake-up, and the one deadline spans all the waits,
    // so a spurious wake-up neither ends the wait early nor prolongs it.
    while (m_portState == PortState::Opening && m_portSettled.wait(&m_portLock, deadline)) {
    }
    return m_portState;
}

QString KModbusRtuThread::portError() const
{
    QMutexLocker locked(&m_portLock);
    return m_portError;
}

void KModbusRtuThread::dropLateAnswers(ModbusStateContext &context)
{
    QVector<pollfd> sockets;
    for (const int socket : m_pool->allSockets())
        sockets.append(pollfd{socket, POLLIN, 0});
    // A zero timeout takes only what has already arrived, so the new request is not held up. With
    // no links the list is empty and poll() returns 0.
    if (::poll(sockets.data(), nfds_t(sockets.size()), 0) <= 0)
        return;
    for (const pollfd &socket : qAsConst(sockets)) {
        // Any event counts, not just POLLIN: poll() also reports errors and hang-ups, and the
        // context is told of those too.
        if (socket.revents != 0)
            context.onSyncCommReadable(socket.fd);
    }
}

void KModbusRtuThread::waitForAnswers(ModbusStateContext &context)
{
    ModbusSyncCommRecord *record = context.syncRecord();
    QVector<pollfd> sockets;
    // One list serves the whole wait, since setComs() refuses to change the links while the thread
    // runs.
    for (const int socket : m_pool->allSockets())
        sockets.append(pollfd{socket, POLLIN, 0});
    m_waitingForAnswers = true;
    while (!m_stop && context.currentState() == ModbusStateContext::WaitingForAnswers
           && record->pendingCount() > 0) {
        for (pollfd &socket : sockets)
            socket.revents = 0;
        int ready = ::poll(sockets.data(), nfds_t(sockets.size()), AnswerPollMs);
        // Neither a timeout nor an interrupted poll ends the wait by itself; the context checks
        // the tag timeout, and the loop goes on unless that changed its state.
        if (ready <= 0) {
            context.checkTagsRwTimeout();
            continue;
        }
        for (const pollfd &socket : qAsConst(sockets)) {
            // The count of ready sockets ends the scan early: with 2 of 5 ready, it stops after
            // the second. It also stops once an answer has moved the context on, leaving the other
            // sockets for a later poll.
            if (ready <= 0 || context.currentState() != ModbusStateContext::WaitingForAnswers)
                break;
            if (socket.revents == 0)
                continue;
            --ready;
            context.onSyncCommReadable(socket.fd);
        }
    }
    m_waitingForAnswers = false;
}

int KModbusRtuThread::linkId(int tagId)
{
    return m_tagCommands->linkId(tagId);
}

CommunicatorCommand KModbusRtuThread::commCmd(int tagId, bool &ok)
{
    return m_tagCommands->commCmd(tagId, ok);
}

// Gives -1 for an address without a tag, as do the three look-ups below for their own maps; 0 is
// not used for that.
int KModbusRtuThread::hrTagId(unsigned short address)
{
    return m_holdingRegisters.value(address, -1);
}

int KModbusRtuThread::coilTagId(unsigned short address)
{
    return m_coils.value(address, -1);
}

int KModbusRtuThread::irTagId(unsigned short address)
{
    return m_inputRegisters.value(address, -1);
}

int KModbusRtuThread::discreteId(unsigned short address)
{
    return m_discreteInputs.value(address, -1);
}

// Gives a null pointer for a link that was not set, which is the case for every id when the slave
// runs without links.
CommunicatorInterface *KModbusRtuThread::comsValue(int linkId)
{
    return m_links.value(linkId);
}
