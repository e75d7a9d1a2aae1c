#ifndef BUTTONBUZZER_H
#define BUTTONBUZZER_H

// The beep of a pressed button. By default it goes to the registry's
// buzzer (AbstractServiceFactory::buzzerInterface()); with no registry or
// no buzzer there buttons are silent. Tests install a buzzer of their own.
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
