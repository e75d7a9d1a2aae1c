#include "securitywait.h"

#include "khost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace SecurityWait {

bool until(const std::function<bool()> &done)
{
    // Wakes the loop when nothing else happens, so that a clock or the
    // shut-down is noticed without an operator's event.
    QTimer wake;
    wake.start(100);
    while (!KHost::isExit()) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return false;
}

} // namespace SecurityWait
