#ifndef KRTC_H
#define KRTC_H

#include <QMutex>
#include <QString>

#include <ctime>
#include <memory>

#include <sys/time.h>

// Where the clock's time comes from: the panel's RTC device, or a stand-in.
// Both take and give the first nine fields of struct tm (seconds to the
// daylight flag), as the Linux RTC interface does.
class RtcDevice
{
public:
    virtual ~RtcDevice();
    // 0 with the reading in `time`, or -1 when the device gave none.
    virtual int read(tm *time) = 0;
    // 0 when the device took the time, else -1.
    virtual int set(const tm &time) = 0;
};

// "/dev/rtc" through IoBridge::getRtcFileDescriptor(). While MachineChanges
// are not allowed, set() leaves the device alone, tells so and fails.
class LinuxRtcDevice : public RtcDevice
{
public:
    int read(tm *time) override;
    int set(const tm &time) override;
};

// A machine without an RTC device of the panel's: the installed clock's
// wall time (local time). set() moves the panel's wall clock
// (WallClockOffset), so that a time set reads back as a panel's clock would,
// here and in every service, without touching the machine's clock; each set
// is told to MachineChanges as simulated.
class StandInRtc : public RtcDevice
{
public:
    int read(tm *time) override;
    int set(const tm &time) override;

    // "yyyy-MM-dd hh:mm:ss".
    static QString text(const tm &time);
};

// The panel's battery-backed clock, the time source of the clock tags and
// the time stamps. A reading is kept and renewed at most once per second of
// the installed clock (Clock), so all reads within one second give the same
// time. Safe from any thread.
class KRtc
{
public:
    // Reads the device once. Not owned.
    explicit KRtc(RtcDevice *device);
    ~KRtc();

    // The process-wide clock, made on first use: the RTC device when the
    // machine may be changed (MachineChanges) and "/dev/rtc" (below the
    // root folder) opens, else the stand-in.
    static KRtc *getInstance();

    // The current reading, whole; always 1.
    static int getRtc(tm *time) { return getInstance()->read(time); }
    // The reading as local time in seconds, with the microseconds of the
    // installed clock; always 1.
    static int getTimeVal(timeval *time) { return getInstance()->readTimeVal(time); }
    // Sets the device's clock from the first nine fields: 0, or -1 when
    // the device did not take it. A set taken is read back at once: no read
    // after it gives the reading from before.
    static int setRtc(tm *time) { return getInstance()->set(*time); }
    // 0 for Sunday to 6 for Saturday, for dates from 1921 to 2099; -1 for a
    // month outside 0 to 11.
    static int weekday(const tm *time);

    int read(tm *time);
    int readTimeVal(timeval *time);
    int set(const tm &time);

private:
    // Reads the device now: its result; the reading stays as it was when
    // there was none. Either way the next read waits for the next second.
    int updateTime();
    void refreshWhenDue();

    QMutex m_mutex;
    RtcDevice *m_device;
    std::unique_ptr<RtcDevice> m_ownedDevice;
    tm m_rtcTime{};
    // The installed clock's wall time, ms, at the last read.
    qint64 m_lastUpdate = 0;
};

#endif // KRTC_H
