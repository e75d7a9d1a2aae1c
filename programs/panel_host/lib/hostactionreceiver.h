#ifndef HOSTACTIONRECEIVER_H
#define HOSTACTIONRECEIVER_H

#include "khost.h"

#include <QPointer>

class KActionRouter;
class SecurityService;

// What the controls of the shown screens talk to: the security gate and the
// actions of their presses. The gate asks the project's security service;
// without one every control is refused. A control the user may not operate
// is refused at once and, when the project asks for it, the login dialog
// comes up after the press is over: the operator logs in and presses again,
// so no action runs behind a dialog the operator was busy with. Actions go
// to the router, each naming the control that raised it.
class HostActionReceiver : public KActionReceiverInterface
{
    Q_OBJECT

public:
    HostActionReceiver(KActionRouter &router, SecurityService *security, QObject *parent = nullptr);

public slots:
    void isSecurityPass(bool &pass) override;
    void isSecurityDirectPass(bool &pass) override;
    void executeAction(KACTION_PACKDATA action) override;
    // The same for an emitter tied by this name (the simulator's shell).
    void kActionSlot(KACTION_PACKDATA action) { executeAction(action); }

private:
    KActionRouter &m_router;
    QPointer<SecurityService> m_security;
};

#endif // HOSTACTIONRECEIVER_H
