#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

class ChangePasswordDialog;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The bar under the button a compact login dialog's arrow keys point at.
class LoginDialogCursor : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The panel's login window. A user id and a password are checked against
// the project's users; a good pair emits accepted(userid) and sets the
// result to 1, a bad one shows a message and leaves the dialog open. Cancel,
// the time-out and closing set the result to 2. The security service polls
// loginResult() and closes the dialog.
//
// Two layouts, chosen from the panel height: above 240 pixels a list of
// user ids (switchable to a typed entry, for hidden users), a password field
// the on-screen keyboard fills (shown as two stars a character, at most
// 20), a change-password button, OK and Cancel; at 240 pixels or less a
// frameless dialog whose buttons open the user-id selection and the
// keyboard in password mode, with a bar cursor the arrow keys move. On a
// panel lower than the full layout the dialog takes the panel's height and
// its rows close up.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // loginTimeout in milliseconds; 0 or less: no time-out.
    LoginDialog(int loginTimeout, const QSize &panelSize, QWidget *parent = nullptr);
    ~LoginDialog() override;

    // 0 undecided, 1 logged in, 2 cancelled, timed out or closed.
    int loginResult() const { return m_loginResult; }
    bool isCompact() const { return smallPanel; }
    QStringList userIds() const { return userIdList; }

public slots:
    void accept() override;
    void reject() override;

signals:
    void closeWidget(QObject *dialog);
    void accepted(QString userid);
    void changePasswordSignal(QWidget *wgt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void changeInputMode();
    void userInput();
    void setPassword(QString text);
    void enterUserID();
    void enterUserIDSlot(QString userID);
    void enterPassword();
    void setPassword(QVariantMap *varMap);
    void changePassowrd();

private:
    QString word(const QString &key) const;
    void buildForm();
    void layOut();
    void fillUserList();
    // The compact layout's arrow keys; true when the key was taken.
    bool navigate(int key);
    void placeCursor();
    static QString mask(const QString &password);

    QString project;
    QSize panelSize;
    bool smallPanel = false;
    int m_loginResult = 0;
    QPointer<QTimer> inactivityTimer;
    QPointer<ChangePasswordDialog> changePasswordDialog;
    QStringList userIdList;
    QString enteredUserId;
    QString enteredPassword;
    QList<QPushButton *> navigationButtons;
    LoginDialogCursor *cursor = nullptr;
    int cursorIndex = -1;

    QWidget *form = nullptr;
    QLabel *labelUserName = nullptr;
    QComboBox *comboBoxUserName = nullptr;
    QLabel *labelPassword = nullptr;
    QLineEdit *lineEditPassword = nullptr;
    QLabel *labelMessage = nullptr;
    QDialogButtonBox *buttonBoxOKCancel = nullptr;
    QPushButton *pushButtonChangePassword = nullptr;
    QPushButton *inputModeButton = nullptr;
    QPushButton *enterUserIdButton = nullptr;
    QPushButton *enterPasswordButton = nullptr;
};

#endif // LOGINDIALOG_H
