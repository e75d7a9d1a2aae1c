/*
 * Posts the reason under the owner's entry first, then records the outcome; the constant false
 * lets a caller return the call's result directly.
 */
#include "actionverdict.h"

#include "kmessagecenter.h"

bool ActionVerdict::refuse(const QObject *owner, const QString &title, const QString &why)
{
    KHost::postMessage(owner, title, why);
    m_outcome = Outcome::Refused;
    return false;
}

bool ActionVerdict::fail(const QObject *owner, const QString &title, const QString &why)
{
    KHost::postMessage(owner, title, why);
    m_outcome = Outcome::Failed;
    return false;
}
