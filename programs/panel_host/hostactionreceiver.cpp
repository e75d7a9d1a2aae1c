#include "hostactionreceiver.h"

#include "actiontriggerregistry.h"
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
    // The processors learn which control raised the action: a close button
    // finds the sub-screen it sits on through it.
    if (QObject *trigger = sender()) {
        const QVariant number = ActionTriggerRegistry::triggerParameter(trigger);
        for (auto item = action.begin(); item != action.end(); ++item)
            item->insert(QStringLiteral("KactionTrigger"), number);
    }
    m_router.processKAction(action);
}
