#ifndef HARDWAREKEYHOST_H
#define HARDWAREKEYHOST_H

// What the hardware keys need of the layers above them: the kind of the
// on-screen keyboard that is open and the screen saver. The host installs
// one at start-up; without one there is no keyboard and no screen saver.
class HardwareKeyHost
{
public:
    virtual ~HardwareKeyHost();

    // The visible keyboard's kind (1 decimal, 2 hexadecimal, 3 character,
    // 4 wide character), or -1 when none is visible.
    virtual int visibleKeyboardType() const = 0;
    virtual bool isScreenSaverShown() const = 0;
    virtual void turnOffScreenSaver() = 0;

    // The installed host, or null. Not owned.
    static HardwareKeyHost *instance();
    static void setInstance(HardwareKeyHost *host);
};

#endif // HARDWAREKEYHOST_H
