#ifndef SYSTEMTAGOBSERVERS_H
#define SYSTEMTAGOBSERVERS_H

class ConnectObserverInterface;

// The observers of system tags ("S>" addresses): widgets showing a system
// tag are attached to the system tag service instead of a link. The service
// registers itself at start-up; without it such widgets get no values.
class SystemTagObservers
{
public:
    virtual ~SystemTagObservers();

    virtual void attachObserver(ConnectObserverInterface *observer) = 0;
    virtual void detachObserver(ConnectObserverInterface *observer) = 0;
    // Every system tag refreshes its value now.
    virtual void forceUpdateSystemTagData() = 0;

    // Null when none is registered.
    static SystemTagObservers *instance();
    // Not owned; null unregisters.
    static void setInstance(SystemTagObservers *observers);
};

#endif // SYSTEMTAGOBSERVERS_H
