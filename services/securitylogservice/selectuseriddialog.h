#ifndef SELECTUSERIDDIALOG_H
#define SELECTUSERIDDIALOG_H

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

// Lets the operator of a small panel pick a user id with the Up and Down
// keys: Return delivers the selected id, Escape an empty one, and either
// asks the popup to close. Registered with the security service while it
// exists, so that an automatic logout waits for it.
class selectUserIDDialog : public QWidget
{
    Q_OBJECT

public:
    explicit selectUserIDDialog(QWidget *parent);
    ~selectUserIDDialog() override;

    // Appends the ids and selects the first row.
    void setUserIDList(const QStringList &ids);

signals:
    void closeWidget(QObject *dialog);
    void setUserID(QString userid);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *label = nullptr;
    QListWidget *listWidgetUserID = nullptr;
};

#endif // SELECTUSERIDDIALOG_H
