#ifndef KBUZZER_H
#define KBUZZER_H

#include "abstractbuzzerinterface.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

class PwmChannel;

// One queued tone.
struct KBuzzerQueueItem
{
    int duration;   // ms
    int frequency;  // the frequency number
};

// The panel's buzzer. On the ARM panel its thread sounds a queue of tones
// on the PWM channel, so a caller never waits for a tone; an x86 panel (or
// panel kind 4) hands each tone to Platform::BuzzerAlarm. The switch is
// kept in the settings memory (KSetting::BuzzerSwitch), on an x86 panel
// also in the platform's settings. Tones last as the installed Clock
// counts. Requests come from the GUI thread.
class KBuzzer : public QThread, public AbstractBuzzerInterface
{
    Q_OBJECT

public:
    // The buzzer, made and started on the first call (in the GUI thread).
    static KBuzzer *getInstance();
    // Stops and deletes it; a later getInstance() makes a new one.
    static void dropInstance();

    // A buzzer on `pwm`, its thread started; for tests.
    explicit KBuzzer(std::unique_ptr<PwmChannel> pwm);
    ~KBuzzer() override;

    bool isBuzzerEnabled() override { return m_enabled; }
    void setBuzzerEnabled(bool enabled) override;
    void makeSound(int duration, int frequency) override;
    void makeSound(SoundType sound) override;
    void setLastSound(bool mute) override { m_lastSound = mute; }
    int getFrequency(int note, int octave) override;

    // Drops the queued tones; one that sounds plays to its end.
    void shutupBuzzer();

    // The stored switch.
    bool getLocalSetting() const;
    void setLocalSetting(bool enabled);

signals:
    void buzzerState(bool enabled);
    // The requested sounding is over (or there was nothing to sound).
    void allWorkDone();

protected:
    void run() override;

private:
    void processBeep(QMutexLocker &locked);
    void setBuzzerFrequency(int frequency);

    std::unique_ptr<PwmChannel> m_pwm;
    bool m_enabled = false;
    bool m_lastSound = false;
    // The frequency number the PWM is programmed for; 0 before the first.
    int m_frequency = 0;
    QList<KBuzzerQueueItem> m_queue;
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_stop = false;

    static KBuzzer *m_instance;
};

#endif // KBUZZER_H
