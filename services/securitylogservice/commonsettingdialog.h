#ifndef COMMONSETTINGDIALOG_H
#define COMMONSETTINGDIALOG_H

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;
class SecurityService;

// "Basic security setting ": the automatic logout with its confirmation
// and new login, the login dialog's time-out and the numeric password pad.
// Read once when built; OK writes all five ("off" as -1) and marks the
// project's security changed.
class CommonSettingDialog : public QDialog
{
    Q_OBJECT

public:
    CommonSettingDialog(QWidget *parent, QString project);
    ~CommonSettingDialog() override;

public slots:
    void accept() override;

private slots:
    void setCheckBoxConfirmEnable(bool enable);
    void setCheckBoxReloginEnable(bool enable);

private:
    void buildForm();
    // A duration setting: ticked with its value, or unticked at the minimum.
    static void showDuration(QCheckBox *box, QSpinBox *spin, int value);

    QString project;
    QPointer<SecurityService> service;
    QCheckBox *checkBoxMiniuteToAutoLogout = nullptr;
    QSpinBox *spinBoxMiniuteToAutoLogout = nullptr;
    QCheckBox *checkBoxConfirm = nullptr;
    QCheckBox *checkBoxRelogin = nullptr;
    QCheckBox *checkBoxSecondForLoginTimeout = nullptr;
    QSpinBox *spinBoxSecondForLoginTimeout = nullptr;
    QCheckBox *checkBoxInputPasswordWithNumInput = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

#endif // COMMONSETTINGDIALOG_H
