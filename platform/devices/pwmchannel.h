#ifndef PWMCHANNEL_H
#define PWMCHANNEL_H

#include <QString>

#include <atomic>

// The buzzer's PWM output: channel 0 of chip 1 of the kernel's PWM class,
// driven through its sysfs files (below the root folder; on a PC simulated,
// see SysfsFile).
class PwmChannel
{
public:
    static const char ChipFolder[];
    static const char ChannelFolder[];

    virtual ~PwmChannel();

    // Asks the kernel for the channel when its folder does not exist yet.
    void exportWhenMissing();
    // Sounds `frequency`/2 Hz: the duty cycle goes to 0, the period becomes
    // 2 x (1000000000 / frequency) ns and the duty cycle half of it.
    void program(int frequency);
    void enable(bool on);

    static qint64 periodOf(int frequency) { return 2 * (1000000000 / qint64(frequency)); }

protected:
    // One number into one file of the chip (a name below the chip folder).
    virtual void write(const QString &file, qint64 value);

private:
    // Set by the first tone, from whichever thread sounds the buzzer.
    std::atomic<bool> m_toneTold{false};
};

#endif // PWMCHANNEL_H
