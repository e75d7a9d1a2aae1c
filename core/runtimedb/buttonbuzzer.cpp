#include "buttonbuzzer.h"

#include "abstractbuzzerinterface.h"
#include "abstractservicefactory.h"

namespace {

// The tones of ButtonBuzzer are the buzzer's sound types.
static_assert(ButtonBuzzer::KeySound == AbstractBuzzerInterface::PressBeep, "press beep");
static_assert(ButtonBuzzer::KeyboardKeySound == AbstractBuzzerInterface::KeyBeep, "key beep");

class RegistryBuzzer : public ButtonBuzzer
{
public:
    void makeSound(int soundType) override
    {
        AbstractServiceFactory *registry = AbstractServiceFactory::instance();
        if (AbstractBuzzerInterface *buzzer = registry ? registry->buzzerInterface() : nullptr)
            buzzer->makeSound(AbstractBuzzerInterface::SoundType(soundType));
    }
};

ButtonBuzzer *installedBuzzer = nullptr;

} // namespace

ButtonBuzzer *ButtonBuzzer::current()
{
    static RegistryBuzzer registry;
    return installedBuzzer ? installedBuzzer : &registry;
}

void ButtonBuzzer::setCurrent(ButtonBuzzer *buzzer)
{
    installedBuzzer = buzzer;
}

void ButtonBuzzer::keyBeep()
{
    current()->makeSound(KeySound);
}
