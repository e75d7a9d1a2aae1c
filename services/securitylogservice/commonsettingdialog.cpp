/*
 * Shows five security settings of a project and writes them back together. The constructor builds
 * the widgets, fills them from the service and only then connects the two dependent boxes: the
 * automatic logout enables the confirmation, and the confirmation enables the new login. Nothing
 * is written while the user edits; accept() passes all values to the service, and Cancel drops
 * them. The two durations are read in milliseconds but edited and written in minutes and seconds.
 */
#include "commonsettingdialog.h"

#include "securityservice.h"
#include "securitytables.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace SecurityTables;

namespace {

QCheckBox *checkBox(const char *name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Only the lower end is set; the upper end stays at QSpinBox's default of 99, and setValue clamps
// to that range.
QSpinBox *spinBox(const char *name, int minimum, const QString &suffix, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setMinimum(minimum);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

// The form has to exist before the values are filled in, as buildForm() creates every widget used
// here.
CommonSettingDialog::CommonSettingDialog(QWidget *parent, QString project)
    : QDialog(parent)
    , project(project)
    , service(SecurityService::instance(project))
{
    buildForm();
    // Integer division turns milliseconds into the unit of the box: 300000 / 60000 shows 5
    // minutes, and 45000 / 1000 below shows 45 seconds.
    showDuration(checkBoxMiniuteToAutoLogout, spinBoxMiniuteToAutoLogout, service->miniuteToAutoLogout() / 60000);
    showDuration(checkBoxSecondForLoginTimeout, spinBoxSecondForLoginTimeout, service->secondForLoginTimeout() / 1000);
    checkBoxConfirm->setChecked(service->confirmAfterAutoLogout());
    // The enabled states are set by hand because the toggled signals are not connected yet.
    // Connecting last also keeps setCheckBoxReloginEnable() from changing the loaded values during
    // the fill.
    checkBoxConfirm->setEnabled(checkBoxMiniuteToAutoLogout->isChecked());
    checkBoxRelogin->setChecked(service->reloginAfterConfirm());
    checkBoxRelogin->setEnabled(checkBoxConfirm->isChecked());
    checkBoxInputPasswordWithNumInput->setChecked(service->inputPasswordWithNumInput());
    connect(checkBoxMiniuteToAutoLogout, &QCheckBox::toggled, this, &CommonSettingDialog::setCheckBoxConfirmEnable);
    connect(checkBoxConfirm, &QCheckBox::toggled, this, &CommonSettingDialog::setCheckBoxReloginEnable);
}

CommonSettingDialog::~CommonSettingDialog() = default;

// Creates the widgets without any stored value. The width is fixed at 650, while the height may
// vary between 150 and 250.
void CommonSettingDialog::buildForm()
{
    setObjectName(QStringLiteral("CommonSettingDialog"));
    resize(650, 232);
    setMinimumSize(650, 150);
    setMaximumSize(650, 250);
    setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    setWindowTitle(tr("Basic security setting "));

    checkBoxMiniuteToAutoLogout = checkBox("checkBoxMiniuteToAutoLogout", tr("Set time for auto logout."), this);
    checkBoxMiniuteToAutoLogout->setToolTip(tr("Auto logout after n minutes of user inactivity."));
    spinBoxMiniuteToAutoLogout = spinBox("spinBoxMiniuteToAutoLogout", 1, tr("(Minute)"), this);
    checkBoxConfirm = checkBox("checkBoxConfirm", tr("Confirm after auto logout"), this);
    // Both dependent boxes start disabled; the constructor enables them according to the loaded
    // settings.
    checkBoxConfirm->setEnabled(false);
    checkBoxRelogin = checkBox("checkBoxRelogin", tr("Confirm with login dialog"), this);
    checkBoxRelogin->setEnabled(false);
    checkBoxSecondForLoginTimeout = checkBox("checkBoxSecondForLoginTimeout", tr("Set time to close login dialog."), this);
    spinBoxSecondForLoginTimeout = spinBox("spinBoxSecondForLoginTimeout", 30, tr("(Second)"), this);
    checkBoxInputPasswordWithNumInput =
        checkBox("checkBoxInputPasswordWithNumInput", tr("Input password with numerical panel"), this);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(checkBoxMiniuteToAutoLogout, 0, 0);
    grid->addWidget(spinBoxMiniuteToAutoLogout, 0, 1);
    grid->addWidget(checkBoxConfirm, 1, 0);
    grid->addWidget(checkBoxRelogin, 1, 1);
    grid->addWidget(checkBoxSecondForLoginTimeout, 2, 0);
    grid->addWidget(spinBoxSecondForLoginTimeout, 2, 1);
    // Spans both columns, as this setting has no second widget beside it.
    grid->addWidget(checkBoxInputPasswordWithNumInput, 3, 0, 1, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // Installing the layout on the dialog also gives it the nested grid, so both are deleted with
    // the dialog.
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->addLayout(grid);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &CommonSettingDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &CommonSettingDialog::reject);
}

// A negative value means "off". The spin box then shows its minimum, so ticking the box later
// starts from a permitted number. Zero counts as "on" and is clamped: with a minimum of 1 it shows
// as 1.
void CommonSettingDialog::showDuration(QCheckBox *box, QSpinBox *spin, int value)
{
    box->setChecked(value >= 0);
    spin->setValue(value >= 0 ? value : spin->minimum());
}

void CommonSettingDialog::setCheckBoxConfirmEnable(bool enable)
{
    checkBoxConfirm->setEnabled(enable);
}

// Clears the tick as well as disabling the box, so that accept() writes 0 for the new login once
// the confirmation is switched off. Enabling does not bring the old tick back.
void CommonSettingDialog::setCheckBoxReloginEnable(bool enable)
{
    checkBoxRelogin->setEnabled(enable);
    if (!enable)
        checkBoxRelogin->setChecked(false);
}

void CommonSettingDialog::accept()
{
    // The service is held by a QPointer, which turns null if the service is destroyed while the
    // dialog is open. OK then writes nothing and just closes.
    if (service) {
        // The number is written as shown, in minutes, without converting back to milliseconds. An
        // unticked box writes -1 whatever the spin box holds, since the spin box stays editable.
        service->updateSecurityConfig(MinutesToAutoLogout, checkBoxMiniuteToAutoLogout->isChecked()
                                                               ? spinBoxMiniuteToAutoLogout->value()
                                                               : -1);
        service->updateSecurityConfig(ConfirmAfterAutoLogout, checkBoxConfirm->isChecked() ? 1 : 0);
        service->updateSecurityConfig(ReloginAfterConfirm, checkBoxRelogin->isChecked() ? 1 : 0);
        service->updateSecurityConfig(SecondsForLoginTimeout, checkBoxSecondForLoginTimeout->isChecked()
                                                                  ? spinBoxSecondForLoginTimeout->value()
                                                                  : -1);
        service->updateSecurityConfig(PasswordWithNumericPad, checkBoxInputPasswordWithNumInput->isChecked() ? 1 : 0);
        // Set on every OK, even when no value differs from the stored one.
        service->setDirty(true);
    }
    // Ends the dialog with the Accepted result; without this call the override would save and
    // leave the dialog open.
    QDialog::accept();
}
