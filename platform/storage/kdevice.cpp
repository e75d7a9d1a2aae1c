/*
 * Runs one watcher thread over the platform object that suits the panel: queries go straight to
 * that object, and its signals are passed on as the watcher's own. The first getInstance() looks
 * for devices in the constructor, publishes the pointer and only then starts the thread.
 * dropInstance() takes this back; the destructor ends the thread before the platform object, a
 * child of the watcher, is deleted.
 */
#include "kdevice.h"

#include "armlinuxhmi.h"
#include "platform.h"
#include "threadstart.h"
#include "x86linuxhmi.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QVariant>

namespace {

const char PropertyName[] = "KDevice";
constexpr int RoundMs = 1000;

} // namespace

KDevice *KDevice::m_instance = nullptr;

KDevice *KDevice::getInstance()
{
    if (!m_instance) {
        m_instance = new KDevice;
        if (QCoreApplication *app = QCoreApplication::instance())
            app->setProperty(PropertyName, QVariant::fromValue(QPointer<QObject>(m_instance)));
        ThreadStart::startTold(m_instance, QStringLiteral("storage devices"), QThread::LowestPriority);
    }
    return m_instance;
}

void KDevice::dropInstance()
{
    delete m_instance;
    m_instance = nullptr;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(PropertyName, QVariant());
}

int KDevice::determinePlatform()
{
    return Platform::getInstance()->isX86HMI() ? 2 : 1;
}

KDevice::KDevice()
{
    setObjectName(QString::fromLatin1(PropertyName));
    if (determinePlatform() == 2)
        m_platform = new X86LinuxHmi(this);
    else
        m_platform = new ArmLinuxHmi(this);
    // The watcher object lives in the thread that made it, so a signal raised inside run() crosses
    // over queued.
    connect(m_platform, &PlatformInterface::platDeviceMounted, this, &KDevice::deviceMounted);
    connect(m_platform, &PlatformInterface::platDeviceInIO, this, &KDevice::deviceInIO);
    m_platform->checkGlobalMountStatus();
    m_platform->processDeviceMountStatus();
}

KDevice::~KDevice()
{
    stopRunning();
}

void KDevice::stopRunning()
{
    {
        QMutexLocker locker(&m_stopMutex);
        m_stop = true;
        m_stopped.wakeAll();
    }
    // Waited for with the mutex released, since pause() must take it again before it can return.
    wait();
}

bool KDevice::pause(int ms)
{
    QMutexLocker locker(&m_stopMutex);
    // Asking m_stop under the mutex first keeps a stop that came during the round's work from
    // being missed: its wakeAll() found nobody waiting.
    if (!m_stop)
        m_stopped.wait(&m_stopMutex, ulong(ms));
    return !m_stop;
}

// Activity every round; mounts and space every second round, the first
// time about 2 seconds after the start.
void KDevice::run()
{
    bool secondPass = false;
    forever {
        m_platform->processIOStatus();
        if (!pause(RoundMs))
            return;
        if (secondPass) {
            m_platform->processDeviceMountStatus();
            m_platform->processDeviceSpaceStatus();
        }
        secondPass = !secondPass;
    }
}

QString KDevice::getMount(DeviceType type) const
{
    return m_platform->getMount(type);
}

quint64 KDevice::getFreeSpace(DeviceType type) const
{
    return m_platform->getFreeSpace(type);
}

StorageState KDevice::getStorageState(DeviceType type) const
{
    return m_platform->getStorageState(type);
}

quint64 KDevice::getTotalSpace(DeviceType type) const
{
    return m_platform->getTotalSpace(type);
}
