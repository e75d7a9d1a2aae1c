#include "syncservicethread.h"

#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "communicatorthread.h"
#include "threadstart.h"

#include <QMutexLocker>

namespace {

// Bounds the load on the source link.
constexpr int CopyPauseMs = 40;

} // namespace

SyncServiceThread::SyncServiceThread(QObject *parent)
    : QThread(parent)
{
}

SyncServiceThread::~SyncServiceThread()
{
    endSession();
    wait();
}

void SyncServiceThread::setControllerSource(const ControllerSource &source)
{
    QMutexLocker locker(&m_lock);
    m_controllerSource = source;
}

void SyncServiceThread::setSourceLinkID(int linkId)
{
    m_sourceLinkId = linkId;
}

void SyncServiceThread::setDestnationLinkID(int linkId)
{
    m_destinationLinkId = linkId;
}

void SyncServiceThread::setSourceCommand(int pair, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_lock);
    m_sourceCommands.insert(pair, command);
}

void SyncServiceThread::setDestinationCommand(int pair, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_lock);
    m_destinationCommands.insert(pair, command);
}

void SyncServiceThread::clear()
{
    QMutexLocker locker(&m_lock);
    m_sourceCommands.clear();
    m_destinationCommands.clear();
}

void SyncServiceThread::startSession()
{
    if (isRunning())
        return;
    m_stop = false;
    ThreadStart::startTold(this, QStringLiteral("sync service"));
}

void SyncServiceThread::endSession()
{
    m_stop = true;
}

void SyncServiceThread::run()
{
    loop();
}

void SyncServiceThread::loop()
{
    for (;;) {
        ControllerSource source;
        {
            QMutexLocker locker(&m_lock);
            source = m_controllerSource;
        }
        CommunicatorController *controller = source ? source() : nullptr;
        CommunicatorInterface *from = controller ? controller->getCommunicatorInterface(m_sourceLinkId) : nullptr;
        CommunicatorInterface *to = controller ? controller->getCommunicatorInterface(m_destinationLinkId) : nullptr;
        if (!from || !to) {
            m_stop = true;
            return;
        }
        if (m_stop)
            return;
        // The bytes go over as they come; a failed read or write is the links' business.
        for (const Pair &pair : pairs())
            to->write(pair.destination, from->read(pair.source, true));
        CommunicatorThread::HRSleep_Comm(CopyPauseMs);
    }
}

QList<SyncServiceThread::Pair> SyncServiceThread::pairs() const
{
    QMutexLocker locker(&m_lock);
    QList<Pair> pairs;
    for (auto source = m_sourceCommands.cbegin(); source != m_sourceCommands.cend(); ++source) {
        const auto destination = m_destinationCommands.constFind(source.key());
        if (destination != m_destinationCommands.cend())
            pairs.append({source.value(), destination.value()});
    }
    return pairs;
}
