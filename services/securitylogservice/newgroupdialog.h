#ifndef NEWGROUPDIALOG_H
#define NEWGROUPDIALOG_H

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

// Creates a user group with a description (the name when left empty). A
// name that exists already is refused with a message; the dialog stays.
class NewGroupDialog : public QDialog
{
    Q_OBJECT

public:
    NewGroupDialog(QWidget *parent, QString project);
    ~NewGroupDialog() override;

public slots:
    void accept() override;
    void reject() override;
    void setPushButtonOK();

private:
    void buildForm();

    QString project;
    QLineEdit *lineEditGroupName = nullptr;
    QLineEdit *lineEditGroupDesc = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

#endif // NEWGROUPDIALOG_H
