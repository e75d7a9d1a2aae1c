#include "hostactionreceiver.h"

#include "kactionrouter.h"

HostActionReceiver::HostActionReceiver(KActionRouter &router, QObject *parent)
    : KActionReceiverInterface(parent)
    , m_router(router)
{
}

void HostActionReceiver::isSecurityPass(bool &pass)
{
    pass = true;
}

void HostActionReceiver::isSecurityDirectPass(bool &pass)
{
    pass = true;
}

void HostActionReceiver::executeAction(KACTION_PACKDATA action)
{
    m_router.processKAction(action);
}
