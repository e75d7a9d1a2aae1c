#ifndef BUTTONBUZZER_H
#define BUTTONBUZZER_H

// The beep of a pressed button. The panel's buzzer service installs
// itself here at start-up; until then (and on a PC) buttons are silent.
class ButtonBuzzer
{
public:
    // The short key beep.
    static constexpr int KeySound = 4;
    // The shorter, higher beep of an on-screen keyboard key.
    static constexpr int KeyboardKeySound = 5;

    virtual ~ButtonBuzzer() = default;
    virtual void makeSound(int soundType) = 0;

    // Never null: the installed buzzer or a silent one.
    static ButtonBuzzer *current();
    // Installs a buzzer (not owned); null restores the silent default.
    static void setCurrent(ButtonBuzzer *buzzer);
    // current()->makeSound(KeySound).
    static void keyBeep();
};

#endif // BUTTONBUZZER_H
