#include "screensavernotifier.h"

ScreenSaverNotifier *ScreenSaverNotifier::instance()
{
    // Lives as long as the process: windows connect to it at any time.
    static ScreenSaverNotifier *notifier = new ScreenSaverNotifier;
    return notifier;
}
