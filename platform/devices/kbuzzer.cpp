#include "kbuzzer.h"

#include "clock.h"
#include "ksetting.h"
#include "platform.h"
#include "pwmchannel.h"
#include "threadstart.h"

#include <QDebug>

namespace {

struct Tone
{
    int duration;
    int frequency;
};

// By sound type: the ARM panel's tones, then those of the platform path.
const Tone ArmTones[] = {{120, 4600}, {200, 2764}, {160, 3476}, {240, 2309}, {100, 5800}, {60, 6200}};
const Tone PlatformTones[] = {{120, 4600}, {200, 2764}, {160, 3476}, {240, 2309}, {100, 2900}, {100, 2700}};

const int BaseTones[] = {466, 523, 554, 622, 698, 740, 831};

} // namespace

KBuzzer *KBuzzer::m_instance = nullptr;

KBuzzer *KBuzzer::getInstance()
{
    if (!m_instance)
        m_instance = new KBuzzer(std::make_unique<PwmChannel>());
    return m_instance;
}

void KBuzzer::dropInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

KBuzzer::KBuzzer(std::unique_ptr<PwmChannel> pwm)
    : m_pwm(std::move(pwm))
{
    m_enabled = getLocalSetting();
    m_pwm->exportWhenMissing();
    ThreadStart::startTold(this, QStringLiteral("buzzer"), QThread::LowestPriority);
}

KBuzzer::~KBuzzer()
{
    {
        QMutexLocker locker(&m_mutex);
        m_queue.clear();
        m_stop = true;
        m_condition.wakeAll();
    }
    wait();
}

bool KBuzzer::getLocalSetting() const
{
    if (Platform::getInstance()->isX86HMI())
        return Platform::getInstance()->BuzzerOn();
    const int stored = KSetting::getInstance()->getSettingValue(KSetting::BuzzerSwitch);
    qDebug() << "buzzer val " << stored;
    return stored > 0;
}

void KBuzzer::setLocalSetting(bool enabled)
{
    if (Platform::getInstance()->drivesBuzzerAndBacklight())
        Platform::getInstance()->setBuzzerOn(enabled);
    KSetting::getInstance()->setSettingValue(KSetting::BuzzerSwitch, enabled ? 1 : 0);
}

void KBuzzer::setBuzzerEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        emit buzzerState(enabled);
        setLocalSetting(enabled);
    }
    m_enabled = enabled;
    if (!enabled)
        shutupBuzzer();
}

void KBuzzer::makeSound(int duration, int frequency)
{
    if (m_lastSound)
        return;
    if (!m_enabled) {
        emit allWorkDone();
        return;
    }
    if (Platform::getInstance()->drivesBuzzerAndBacklight()) {
        Platform::getInstance()->BuzzerAlarm(frequency, duration);
        emit allWorkDone();
        return;
    }
    qDebug() << "buzzer: tone of" << duration << "ms, frequency" << frequency;
    QMutexLocker locker(&m_mutex);
    m_queue.append({duration, frequency});
    m_condition.wakeAll();
}

void KBuzzer::makeSound(SoundType sound)
{
    if (sound < ShortBeep || sound > KeyBeep)
        return;
    const Tone &tone = Platform::getInstance()->drivesBuzzerAndBacklight() ? PlatformTones[sound] : ArmTones[sound];
    makeSound(tone.duration, tone.frequency);
}

int KBuzzer::getFrequency(int note, int octave)
{
    if (note < 0 || note > 6 || octave < -2 || octave > 2)
        return 0;
    const int tone = octave > 0 ? BaseTones[note] << octave : BaseTones[note] >> -octave;
    return 8250000 / tone;
}

void KBuzzer::shutupBuzzer()
{
    QMutexLocker locker(&m_mutex);
    m_queue.clear();
}

void KBuzzer::setBuzzerFrequency(int frequency)
{
    if (frequency == m_frequency || frequency <= 0)
        return;
    m_pwm->program(frequency);
    m_frequency = frequency;
}

// Entered and left with the mutex held; it is let go while a tone sounds.
void KBuzzer::processBeep(QMutexLocker &locked)
{
    while (!m_queue.isEmpty()) {
        const KBuzzerQueueItem tone = m_queue.takeFirst();
        locked.unlock();
        setBuzzerFrequency(tone.frequency);
        m_pwm->enable(true);
        Clock::instance()->sleepMs(tone.duration);
        m_pwm->enable(false);
        locked.relock();
    }
    emit allWorkDone();
}

// A request appends under the mutex that this thread holds until it waits,
// so no wake-up is lost.
void KBuzzer::run()
{
    QMutexLocker locked(&m_mutex);
    while (!m_stop) {
        processBeep(locked);
        if (!m_stop)
            m_condition.wait(&m_mutex);
    }
}
