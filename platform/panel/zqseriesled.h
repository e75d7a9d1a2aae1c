#ifndef ZQSERIESLED_H
#define ZQSERIESLED_H

// The keypad LED of keypad panels, lit while an on-screen keyboard is shown.
class ZQseriesLED
{
public:
    static constexpr unsigned long KeypadSwitchRequest = 0x1026;
    static constexpr unsigned long KeypadBrightnessRequest = 0x1009;

    ZQseriesLED() = default;

    // Two requests to the bridge device; nothing without a usable device.
    static void setKeypadLED(bool on);
};

#endif // ZQSERIESLED_H
