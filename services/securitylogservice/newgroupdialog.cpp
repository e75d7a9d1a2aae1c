/*
 * Shows a small fixed-size form and adds the entered group through the SecurityService instance of
 * the given project. The constructor builds the form, then ties the OK button to the name field.
 * OK leads to accept(), which looks the name up, inserts it when it is new and closes the dialog.
 */
#include "newgroupdialog.h"

#include "messageboxhook.h"
#include "securityservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *formRow(QFormLayout *form, const char *labelName, const QString &text, const char *fieldName)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(fieldName));
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(field);
    form->addRow(label, field);
    return field;
}

} // namespace

NewGroupDialog::NewGroupDialog(QWidget *parent, QString project)
    : QDialog(parent)
    , project(project)
{
    buildForm();
    // textChanged comes only with an edit, so the state for the still empty field is set here.
    // buildForm() has to run first, as it creates the button box and the field.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(lineEditGroupName, &QLineEdit::textChanged, this, &NewGroupDialog::setPushButtonOK);
}

NewGroupDialog::~NewGroupDialog() = default;

void NewGroupDialog::buildForm()
{
    setObjectName(QStringLiteral("NewGroupDialog"));
    setFixedSize(329, 151);
    setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    setWindowTitle(tr("New Group"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    lineEditGroupName = formRow(form, "label", tr("Group Name"), "lineEditGroupName");
    lineEditGroupDesc = formRow(form, "label_2", tr("Group Description"), "lineEditGroupDesc");
    // The rows' widgets were created without a parent; adding the form to the layout installed on
    // the dialog makes the dialog their owner.
    layout->addLayout(form);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &NewGroupDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &NewGroupDialog::reject);
}

void NewGroupDialog::setPushButtonOK()
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!lineEditGroupName->text().isEmpty());
}

void NewGroupDialog::accept()
{
    SecurityService *service = SecurityService::instance(project);
    const QString name = lineEditGroupName->text();
    const QString description = lineEditGroupDesc->text().isEmpty() ? name : lineEditGroupDesc->text();
    // Asked once, before the insertion: a second look afterwards could find the group just added
    // and keep the dialog open.
    const bool exists = service->isGroupExist(name);
    if (exists)
        MessageBoxHook::information(this, tr("Duplicated data!"), tr("The group name is exist. Please rename another."));
    else
        service->insertGroupData(name, description);
    service->setDirty(true);
    if (!exists)
        QDialog::accept();
}

void NewGroupDialog::reject()
{
    QDialog::reject();
}
