/*
 * Builds a password form in code and runs its entry through two stages: checks on the fields
 * alone, then the security service of the project that was current at construction. The service
 * compares the old password and stores the new one. Problems of either stage go to one message
 * label through DialogMessage, which may enlarge the dialog up to the panel's height. The dialog
 * never closes itself: it emits closeWidget, and closing it then deletes it.
 */
#include "changepassworddialog.h"

#include "buttonbuzzer.h"
#include "dialogmessage.h"
#include "khost.h"
#include "securityservice.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Size of the form before the margin the constructor adds and before the limit set by the panel.
const QSize FormSize(388, 250);

// Creates a masked entry field; the echo mode hides the typed text, while text() still returns it
// in clear for the checks.
QLineEdit *passwordField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumHeight(35);
    QFont font;
    font.setPointSize(11);
    field->setFont(font);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

// The project is fixed here, so a later change of the current project does not affect this dialog.
// It must be initialised before the body runs, since word() looks up the texts through it.
ChangePasswordDialog::ChangePasswordDialog(QString userid, const QSize &panelSize)
    : QWidget(nullptr, Qt::Tool)
    , m_userId(userid)
    , project(KHost::currentProject())
    , m_panelHeight(panelSize.height())
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("changePasswordDialog"));
    form->setMinimumSize(250, 250);
    form->setMaximumSize(1000, 1000);
    form->setWindowIcon(QIcon(QStringLiteral(":/service/image/permission.png")));
    labelOldPassword = label("labelOldPassword", form);
    lineEditOldPassword = passwordField("lineEditOldPassword", form);
    labelNewPassword = label("labelNewPassword", form);
    lineEditNewPassword = passwordField("lineEditNewPassword", form);
    labelRetypeNewPassword = label("labelRetypeNewPassword", form);
    lineEditRetypeNewPassword = passwordField("lineEditRetypeNewPassword", form);
    labelMessage = label("labelMessage", form);
    labelMessage->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    labelMessage->setWordWrap(true);
    buttonBoxOKCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, form);
    buttonBoxOKCancel->setObjectName(QStringLiteral("buttonBoxOKCancel"));
    buttonBoxOKCancel->setMinimumHeight(41);

    // 388 x 250 plus 10 x 30 gives 398 x 280, then each side is cut to the panel: on a panel 800 x
    // 270 the dialog becomes 398 x 270. The size is fixed, so only DialogMessage changes the
    // height later.
    setFixedSize((FormSize + QSize(10, 30)).boundedTo(panelSize));
    // Shown inside the screen the dialog has no title bar: the form, and
    // with it a message of two lines, takes its whole height.
    form->resize(size());
    setWindowIcon(form->windowIcon());
    setWindowTitle(word(QStringLiteral("Change Password Dialog")));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);

    QPushButton *ok = buttonBoxOKCancel->button(QDialogButtonBox::Ok);
    QPushButton *cancel = buttonBoxOKCancel->button(QDialogButtonBox::Cancel);
    ok->setFixedSize(75, 41);
    cancel->setFixedSize(75, 41);
    buttonBoxOKCancel->adjustSize();
    labelOldPassword->setText(word(SECURITY_OLD_PASSWORD));
    labelNewPassword->setText(word(SECURITY_NEW_PASSWORD));
    labelRetypeNewPassword->setText(word(SECURITY_RE_ENTER));
    ok->setText(word(SECURITY_OK));
    cancel->setText(word(SECURITY_CANCEL));
    // The filter is installed on each field and button because a mouse press on a child goes to
    // that child and not first to the dialog.
    for (QWidget *watched : {static_cast<QWidget *>(lineEditOldPassword), static_cast<QWidget *>(lineEditNewPassword),
                             static_cast<QWidget *>(lineEditRetypeNewPassword), static_cast<QWidget *>(ok),
                             static_cast<QWidget *>(cancel)})
        watched->installEventFilter(this);

    // The layout belongs to the form, not to the dialog. DialogMessage relies on this: it asks the
    // form's layout for the height needed and resizes form and dialog itself.
    auto *layout = new QVBoxLayout(form);
    for (QWidget *widget : {static_cast<QWidget *>(labelOldPassword), static_cast<QWidget *>(lineEditOldPassword),
                            static_cast<QWidget *>(labelNewPassword), static_cast<QWidget *>(lineEditNewPassword),
                            static_cast<QWidget *>(labelRetypeNewPassword),
                            static_cast<QWidget *>(lineEditRetypeNewPassword), static_cast<QWidget *>(labelMessage),
                            static_cast<QWidget *>(buttonBoxOKCancel)})
        layout->addWidget(widget);

    connect(buttonBoxOKCancel, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::accept);
    connect(buttonBoxOKCancel, &QDialogButtonBox::rejected, this, &ChangePasswordDialog::reject);
    // Closing destroys the object, so whoever handles closeWidget must not use the pointer after
    // closing the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    KHost::giveOwnBackground(this);
    setFont(QFont(QStringLiteral("unifont")));
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

// Asks the service on each call, so a message is looked up at the moment it is shown.
QString ChangePasswordDialog::word(const QString &key) const
{
    return SecurityService::instance(project)->customizedWord(key);
}

// Goes from the top field down and returns at the first fault, so the two new entries are compared
// only when both are filled. With "a", "b" and an empty third field the result is
// SECURITY_MESSAGE_5, not the mismatch text. The comparison is exact, including case.
QString ChangePasswordDialog::entryProblem() const
{
    if (lineEditOldPassword->text().isEmpty())
        return word(SECURITY_MESSAGE_3);
    if (lineEditNewPassword->text().isEmpty())
        return word(SECURITY_MESSAGE_4);
    if (lineEditRetypeNewPassword->text().isEmpty())
        return word(SECURITY_MESSAGE_5);
    if (lineEditNewPassword->text() != lineEditRetypeNewPassword->text())
        return word(SECURITY_MESSAGE_6);
    return QString();
}

void ChangePasswordDialog::accept()
{
    // An incomplete or mismatched entry ends here and never reaches checkPassword.
    const QString problem = entryProblem();
    if (!problem.isEmpty()) {
        DialogMessage::show(labelMessage, problem, m_panelHeight);
        return;
    }
    SecurityService *service = SecurityService::instance(project);
    // PasswordMatches is the one result that may leave the switch and go on to the change. There
    // is no default branch, so a result added to the enum needs its own case that returns.
    switch (service->checkPassword(m_userId, lineEditOldPassword->text())) {
    case SecurityService::PasswordMatches:
        break;
    case SecurityService::TooManyAttempts:
        DialogMessage::show(labelMessage, service->loginWaitText(), m_panelHeight);
        return;
    // An unknown user and a wrong password share one text, so the message does not tell which of
    // them it was.
    case SecurityService::NoSuchUser:
    case SecurityService::WrongPassword:
        DialogMessage::show(labelMessage, word(SECURITY_MESSAGE_7), m_panelHeight);
        return;
    }
    // The dialog asks to be closed only when the service reports the change as done; otherwise it
    // stays open with its entries.
    if (service->modifyPSW(m_userId, lineEditNewPassword->text()))
        emit closeWidget(this);
}

void ChangePasswordDialog::reject()
{
    emit closeWidget(this);
}

// Sounds the key tone on a mouse press and passes the event on: the base class returns false, so
// the field or button still handles the press. Keyboard use makes no sound.
bool ChangePasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeySound);
    return QWidget::eventFilter(watched, event);
}
