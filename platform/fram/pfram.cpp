/*
 * Chooses the memory that PFram::instance() hands out: the replacement when one is set, else a
 * built-in one whose kind is fixed at compile time and which is made under a mutex on first use.
 */
#include "pfram.h"

#ifdef HMI_PANEL_FRAM
#include "fm25v02fram.h"
#include "spidevtransport.h"
#else
#include "filefram.h"
#endif

#include <QAtomicPointer>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QAtomicPointer<PFram> replacement;

PFram *builtIn()
{
    static QMutex mutex;
    static std::unique_ptr<PFram> fram;
    QMutexLocker locker(&mutex);
    if (!fram) {
#ifdef HMI_PANEL_FRAM
        fram = std::make_unique<Fm25v02Fram>(std::make_unique<SpidevTransport>(QStringLiteral("/dev/spidev1.0")));
#else
        fram = std::make_unique<FileFram>(FileFram::defaultPath());
#endif
    }
    return fram.get();
}

} // namespace

PFram::~PFram() = default;

QString PFram::storageName() const
{
    return QStringLiteral("FRAM");
}

PFram *PFram::instance()
{
    // Pairs with the release in setInstance(): a thread that sees the pointer also sees the object
    // as it was when set.
    PFram *fram = replacement.loadAcquire();
    return fram ? fram : builtIn();
}

void PFram::setInstance(PFram *fram)
{
    replacement.storeRelease(fram);
}
