#include "hostactionreceiver.h"

#include "actiontriggerregistry.h"
#include "kactionrouter.h"
#include "securityservice.h"

#include <QTimer>
#include <QWidget>

HostActionReceiver::HostActionReceiver(KActionRouter &router, SecurityService *security, QObject *parent)
    : KActionReceiverInterface(parent)
    , m_router(router)
    , m_security(security)
{
}

void HostActionReceiver::isSecurityPass(bool &pass)
{
    isSecurityDirectPass(pass);
    auto *control = qobject_cast<QWidget *>(sender());
    if (pass || !control || !m_security || !m_security->isAccessDeniedNeedLogin())
        return;
    // Not inside the control's own press: the login waits for the operator.
    const QPointer<SecurityService> security = m_security;
    const QPointer<QWidget> asker = control;
    QTimer::singleShot(0, security, [security, asker] {
        if (security && asker)
            security->isLoginPass(asker);
    });
}

void HostActionReceiver::isSecurityDirectPass(bool &pass)
{
    pass = m_security && m_security->isDirectAccessPass(sender());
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
