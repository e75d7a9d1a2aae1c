/*
 * Answers whether a guarded alarm operation may run, by emitting a signal whose reference argument
 * brings the answer back.
 */
#include "alarmoperationgate.h"

#include <QVariant>

namespace {

// SecurityAccess::Normal: the control acts when the user is in its group.
constexpr int NormalSecurityMode = 1;

} // namespace

AlarmOperationGate::AlarmOperationGate(const QString &accessGroup, QWidget *panel)
    : QWidget(panel)
    , m_accessGroup(accessGroup)
{
    setObjectName(QStringLiteral("alarmOperationGate"));
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(0, 0);
    if (m_accessGroup.isEmpty())
        return;
    setProperty("securityMode", NormalSecurityMode);
    setProperty("AccessGroup", m_accessGroup);
}

bool AlarmOperationGate::allows()
{
    if (m_accessGroup.isEmpty())
        return true;
    bool pass = false;
    // The receiver must be connected directly: it has to write its answer before the emit returns.
    emit isSecurityPassSignal(pass);
    return pass;
}
