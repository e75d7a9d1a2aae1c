#ifndef CHANGEPASSWORDDIALOG_H
#define CHANGEPASSWORDDIALOG_H

#include <QSize>
#include <QWidget>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Replaces one user's password: the old password and the new one twice.
// The fields are checked in a fixed order and the first problem shows in a
// red line; the dialog asks to be closed (closeWidget) after a change or on
// Cancel. The new password is stored as a digest. The dialog is no larger
// than its panel.
class ChangePasswordDialog : public QWidget
{
    Q_OBJECT

public:
    ChangePasswordDialog(QString userid, const QSize &panelSize);
    ~ChangePasswordDialog() override;

    QString userId() const { return m_userId; }

signals:
    void closeWidget(QObject *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void accept();
    void reject();

private:
    QString word(const QString &key) const;
    // The first problem of the entry, empty when there is none.
    QString entryProblem() const;

    QString m_userId;
    QString project;
    // The dialog grows no taller for a long message.
    int m_panelHeight;
    QLabel *labelOldPassword = nullptr;
    QLineEdit *lineEditOldPassword = nullptr;
    QLabel *labelNewPassword = nullptr;
    QLineEdit *lineEditNewPassword = nullptr;
    QLabel *labelRetypeNewPassword = nullptr;
    QLineEdit *lineEditRetypeNewPassword = nullptr;
    QLabel *labelMessage = nullptr;
    QDialogButtonBox *buttonBoxOKCancel = nullptr;
};

#endif // CHANGEPASSWORDDIALOG_H
