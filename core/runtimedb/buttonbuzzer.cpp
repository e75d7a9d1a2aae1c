#include "buttonbuzzer.h"

namespace {

class SilentBuzzer : public ButtonBuzzer
{
public:
    void makeSound(int) override {}
};

ButtonBuzzer *installedBuzzer = nullptr;

} // namespace

ButtonBuzzer *ButtonBuzzer::current()
{
    static SilentBuzzer silent;
    return installedBuzzer ? installedBuzzer : &silent;
}

void ButtonBuzzer::setCurrent(ButtonBuzzer *buzzer)
{
    installedBuzzer = buzzer;
}

void ButtonBuzzer::keyBeep()
{
    current()->makeSound(KeySound);
}
