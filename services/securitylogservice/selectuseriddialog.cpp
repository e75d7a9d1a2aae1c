/*
 * Shows a list of user ids and reports the operator's choice through signals. The constructor
 * registers the popup with the current project's security service and the destructor clears that
 * entry. The popup does not close itself: keyPressEvent sends the id first and then closeWidget,
 * and the receiver does the closing.
 */
#include "selectuseriddialog.h"

#include "heightdelegate.h"
#include "khost.h"
#include "securityservice.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

selectUserIDDialog::selectUserIDDialog(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("selectUseridDialog"));
    resize(320, 240);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    listWidgetUserID = new QListWidget(this);
    listWidgetUserID->setObjectName(QStringLiteral("listWidgetUserID"));
    layout->addWidget(label);
    layout->addWidget(listWidgetUserID);
    setWindowTitle(QCoreApplication::translate("selectUseridDialog", "Form"));
    setFont(QFont(QStringLiteral("unifont")));

    SecurityService *service = SecurityService::instance(KHost::currentProject());
    service->setSelectUserIDDialog(this);
    label->setText(service->customizedWord(SECURITY_MESSAGE_9));
    // Replaces all window flags; Qt::Tool makes this a window of its own although it has a parent.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    // Closing also deletes the popup, which runs the destructor and so ends the registration.
    setAttribute(Qt::WA_DeleteOnClose);
    KHost::giveOwnBackground(this);
    listWidgetUserID->setItemDelegate(new HeightDelegate(listWidgetUserID));
    listWidgetUserID->setFocus();
}

selectUserIDDialog::~selectUserIDDialog()
{
    SecurityService::instance(KHost::currentProject())->setSelectUserIDDialog(nullptr);
}

// With the first row current, Return can deliver an id at once. A further call appends and moves
// the selection back to the top.
void selectUserIDDialog::setUserIDList(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    listWidgetUserID->addItems(ids);
    listWidgetUserID->setCurrentRow(0);
}

// The list has the focus, so a key arrives here only after the list has left it unaccepted.
void selectUserIDDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        const QList<QListWidgetItem *> selected = listWidgetUserID->selectedItems();
        // Without a selection no id is sent, yet closeWidget still follows.
        if (!selected.isEmpty())
            emit setUserID(selected.first()->text());
        emit closeWidget(this);
    } else if (event->key() == Qt::Key_Escape) {
        emit setUserID(QString());
        emit closeWidget(this);
    }
    // Still uses this object after the signals, so a directly connected slot must not delete it on
    // the spot; close() defers the deletion.
    QWidget::keyPressEvent(event);
}
