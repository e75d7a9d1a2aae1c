#ifndef USERINPUTWATCHER_H
#define USERINPUTWATCHER_H

#include <QObject>

// Reports every touch, click and key of the operator anywhere in the
// application (KHost::reportUserInput), for the waits on inactivity: the
// automatic logout and the login dialog's time-out. Watches while it lives.
class UserInputWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UserInputWatcher(QObject *parent = nullptr);
    ~UserInputWatcher() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // USERINPUTWATCHER_H
