#ifndef SCREENPROPERTYSERVICE_H
#define SCREENPROPERTYSERVICE_H

#include <QObject>

// What the simulator shell and the screen flow share about the screens:
// whether a project update waits for the operator's confirmation (off
// until someone turns it on). GUI thread only.
class ScreenPropertyService : public QObject
{
    Q_OBJECT

public:
    static ScreenPropertyService *getInstance();
    static void drop();

    bool updateConfirmation() const { return m_updateConfirmation; }
    void setUpdateConfirmation(bool confirm) { m_updateConfirmation = confirm; }

private:
    ScreenPropertyService() = default;

    bool m_updateConfirmation = false;
};

#endif // SCREENPROPERTYSERVICE_H
