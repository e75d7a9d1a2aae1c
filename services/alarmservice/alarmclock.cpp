/*
 * Reduces either time source to seconds since the epoch before building the QDateTime.
 */
#include "alarmclock.h"

#include "clock.h"
#include "krtc.h"
#include "platform.h"

namespace AlarmClock {

QDateTime now()
{
    const Platform *platform = Platform::getInstance();
    if (platform->isX86HMI() || platform->panelKind() == 4) {
        const qint64 ms = Clock::instance()->wallMs();
        return QDateTime::fromSecsSinceEpoch(ms / 1000);
    }
    tm rtc{};
    KRtc::getRtc(&rtc);
    // -1 lets mktime work out daylight saving; the 0 from tm{} would state that it is off.
    rtc.tm_isdst = -1;
    return QDateTime::fromSecsSinceEpoch(mktime(&rtc));
}

} // namespace AlarmClock
