#include "krtc.h"

#include "clock.h"
#include "iobridge.h"
#include "machinechanges.h"
#include "wallclockoffset.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>

#include <linux/rtc.h>
#include <sys/ioctl.h>

namespace {

// Rounds down instead of toward zero, so times before the epoch fall in the right second: -1 ms
// gives (-1 - 999) / 1000 = -1, where plain division would give 0.
qint64 wholeSeconds(qint64 ms)
{
    return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

rtc_time toRtcTime(const tm &time)
{
    rtc_time rtc{};
    rtc.tm_sec = time.tm_sec;
    rtc.tm_min = time.tm_min;
    rtc.tm_hour = time.tm_hour;
    rtc.tm_mday = time.tm_mday;
    rtc.tm_mon = time.tm_mon;
    rtc.tm_year = time.tm_year;
    rtc.tm_wday = time.tm_wday;
    rtc.tm_yday = time.tm_yday;
    rtc.tm_isdst = time.tm_isdst;
    return rtc;
}

void fromRtcTime(const rtc_time &rtc, tm *time)
{
    time->tm_sec = rtc.tm_sec;
    time->tm_min = rtc.tm_min;
    time->tm_hour = rtc.tm_hour;
    time->tm_mday = rtc.tm_mday;
    time->tm_mon = rtc.tm_mon;
    time->tm_year = rtc.tm_year;
    time->tm_wday = rtc.tm_wday;
    time->tm_yday = rtc.tm_yday;
    time->tm_isdst = rtc.tm_isdst;
}

} // namespace

RtcDevice::~RtcDevice() = default;

int LinuxRtcDevice::read(tm *time)
{
    const int descriptor = IoBridge::getRtcFileDescriptor();
    if (descriptor <= 0)
        return -1;
    rtc_time rtc{};
    const int result = ::ioctl(descriptor, RTC_RD_TIME, &rtc);
    // Copied only on success, so a failed read leaves the caller's record untouched.
    if (result == 0)
        fromRtcTime(rtc, time);
    return result;
}

int LinuxRtcDevice::set(const tm &time)
{
    if (!MachineChanges::allowed()) {
        MachineChanges::simulate(QStringLiteral("hardware clock %1").arg(StandInRtc::text(time)));
        return -1;
    }
    const int descriptor = IoBridge::getRtcFileDescriptor();
    if (descriptor <= 0)
        return -1;
    rtc_time rtc = toRtcTime(time);
    return ::ioctl(descriptor, RTC_SET_TIME, &rtc);
}

int StandInRtc::read(tm *time)
{
    const time_t seconds = time_t(wholeSeconds(Clock::instance()->wallMs()));
    tm local{};
    localtime_r(&seconds, &local);
    // The detour through rtc_time limits the copy to the nine shared fields; whatever else the
    // platform's struct tm holds stays as the caller had it.
    fromRtcTime(toRtcTime(local), time);
    return 0;
}

int StandInRtc::set(const tm &time)
{
    tm copy = time;
    // -1 lets mktime work out whether daylight time applies on that date, instead of relying on
    // the caller's flag. It also normalizes its argument, hence the copy.
    copy.tm_isdst = -1;
    const time_t seconds = mktime(&copy);
    if (seconds == time_t(-1))
        return -1;
    // The panel's wall clock moved, for every service; the machine's did not.
    WallClockOffset::setWallMs(qint64(seconds) * 1000);
    MachineChanges::simulate(QStringLiteral("hardware clock %1").arg(text(time)));
    return 0;
}

QString StandInRtc::text(const tm &time)
{
    return QDateTime(QDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday),
                     QTime(time.tm_hour, time.tm_min, time.tm_sec))
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

KRtc::KRtc(RtcDevice *device)
    : m_device(device)
{
    updateTime();
    m_lastUpdate = Clock::instance()->wallMs();
}

KRtc::~KRtc() = default;

KRtc *KRtc::getInstance()
{
    static KRtc *const rtc = [] {
        std::unique_ptr<RtcDevice> device;
        // A runtime that may not change the machine leaves its RTC alone.
        if (MachineChanges::allowed() && IoBridge::getRtcFileDescriptor() > 0) {
            device = std::make_unique<LinuxRtcDevice>();
        } else {
            qDebug() << "no RTC device of the panel: the clock follows the system time";
            device = std::make_unique<StandInRtc>();
        }
        // The constructor already reads the device, so the object must exist first; moving the
        // unique_ptr afterwards leaves the raw pointer valid.
        auto *made = new KRtc(device.get());
        made->m_ownedDevice = std::move(device);
        return made;
    }();
    return rtc;
}

int KRtc::read(tm *time)
{
    QMutexLocker locker(&m_mutex);
    refreshWhenDue();
    *time = m_rtcTime;
    return 1;
}

int KRtc::readTimeVal(timeval *time)
{
    QMutexLocker locker(&m_mutex);
    refreshWhenDue();
    // The reading is local time; mktime also completes the kept record.
    time->tv_sec = mktime(&m_rtcTime);
    // Only the part below a second comes from the installed clock: 1234567 ms leaves 567 ms,
    // stored as 567000 microseconds.
    const qint64 now = Clock::instance()->wallMs();
    time->tv_usec = suseconds_t((now - wholeSeconds(now) * 1000) * 1000);
    return 1;
}

int KRtc::set(const tm &time)
{
    qDebug() << "KRtc::setRtc " << time.tm_sec;
    QMutexLocker locker(&m_mutex);
    const int result = m_device->set(time);
    // The reading kept from before the set is gone with it.
    if (result == 0)
        updateTime();
    return result;
}

int KRtc::updateTime()
{
    // The device fills a copy, so a failed read cannot damage the kept reading.
    tm reading = m_rtcTime;
    const int result = m_device->read(&reading);
    if (result == 0)
        m_rtcTime = reading;
    m_lastUpdate = Clock::instance()->wallMs();
    return result;
}

// Takes no lock itself: read() and readTimeVal() hold m_mutex when they call it. The test is for a
// different second, not a later one, so a clock moved backwards also brings a new reading.
void KRtc::refreshWhenDue()
{
    if (wholeSeconds(Clock::instance()->wallMs()) != wholeSeconds(m_lastUpdate))
        updateTime();
}

// Adds a year term and a month code, counts leap days by a / 4 and reduces by 7. For 1 January
// 2024 (tm_year 124): a = 103 % 28 + 20 = 39, b = (39 + 9) % 7 = 6, and (6 + 1 + 1) % 7 = 1, a
// Monday.
int KRtc::weekday(const tm *time)
{
    static const int monthCodes[12] = {20, 0, 16, 24, 20, 0, 24, 4, 12, 8, 16, 12};
    const int month = time->tm_mon;
    if (month < 0 || month > 11)
        return -1;
    const int year = time->tm_year + 1900 > 1900 ? time->tm_year : time->tm_year + 1900;
    int a = (year - 21) % 28 + monthCodes[month];
    if (month >= 2)
        ++a;
    const int b = (a + a / 4) % 7;
    return (b + time->tm_mday + 1) % 7;
}
