#ifndef ABSTRACTBUZZERINTERFACE_H
#define ABSTRACTBUZZERINTERFACE_H

// The panel's buzzer as widgets and services see it (through the
// registry's buzzerInterface()). Requests never wait for the sound.
class AbstractBuzzerInterface
{
public:
    enum SoundType { ShortBeep = 0, ConfirmBeep = 1, MediumBeep = 2, LongBeep = 3, PressBeep = 4, KeyBeep = 5 };

    virtual bool isBuzzerEnabled() = 0;
    // The switch, kept over a restart.
    virtual void setBuzzerEnabled(bool enabled) = 0;
    // A tone of `duration` ms at a frequency number (the buzzer sounds at
    // half of it).
    virtual void makeSound(int duration, int frequency) = 0;
    virtual void makeSound(SoundType sound) = 0;
    // While true, every request is dropped.
    virtual void setLastSound(bool mute) = 0;
    // The frequency number of a note (0 to 6) in an octave (-2 to 2); 0
    // outside those.
    virtual int getFrequency(int note, int octave) = 0;

protected:
    ~AbstractBuzzerInterface() = default;
};

#endif // ABSTRACTBUZZERINTERFACE_H
