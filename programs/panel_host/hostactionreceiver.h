#ifndef HOSTACTIONRECEIVER_H
#define HOSTACTIONRECEIVER_H

#include "khost.h"

class KActionRouter;

// What the controls of the shown screens talk to: the security gate and the
// actions of their presses. The runtime has no security service yet, so
// every operator may operate every control; actions go to the router,
// each naming the control that raised it.
class HostActionReceiver : public KActionReceiverInterface
{
    Q_OBJECT

public:
    explicit HostActionReceiver(KActionRouter &router, QObject *parent = nullptr);

public slots:
    void isSecurityPass(bool &pass) override;
    void isSecurityDirectPass(bool &pass) override;
    void executeAction(KACTION_PACKDATA action) override;

private:
    KActionRouter &m_router;
};

#endif // HOSTACTIONRECEIVER_H
