#ifndef ALARMOPERATIONGATE_H
#define ALARMOPERATIONGATE_H

#include <QWidget>

// Guards the operations of the alarm panels that change alarms or the
// history (acknowledge, disable, force-close, delete, export) with the
// access group the project sets for them. It asks the host's security gate
// the way a screen control does: as a control of security mode "Normal"
// with that group, through isSecurityPassSignal, which the host connects to
// its action receiver (KControlSupport::connectSecurity). Without a group
// every operation passes; with one and no receiver, none does.
//
// It is an invisible child of its panel, so that the security service,
// deciding a screen's controls at login and logout, decides it too.
class AlarmOperationGate : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmOperationGate(const QString &accessGroup, QWidget *panel);

    QString accessGroup() const { return m_accessGroup; }
    bool allows();

signals:
    void isSecurityPassSignal(bool &pass);
    void isSecurityDirectPassSignal(bool &pass);

private:
    QString m_accessGroup;
};

#endif // ALARMOPERATIONGATE_H
