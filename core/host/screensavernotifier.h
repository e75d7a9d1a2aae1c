#ifndef SCREENSAVERNOTIFIER_H
#define SCREENSAVERNOTIFIER_H

#include <QObject>

// Tells windows when the screen saver starts and ends. The system tag
// manager, which runs the screen saver, forwards its own screenSaverOn()
// and screenSaverOff() signals to these from its construction on.
class ScreenSaverNotifier : public QObject
{
    Q_OBJECT

public:
    // The process-wide notifier; never null.
    static ScreenSaverNotifier *instance();

signals:
    void screenSaverOn();
    void screenSaverOff();

private:
    ScreenSaverNotifier() = default;
};

#endif // SCREENSAVERNOTIFIER_H
