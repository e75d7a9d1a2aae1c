#include "kaccessgrouppopup.h"

#include "securityservice.h"
#include "servicefactory.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>

KAccessGroupPopup::KAccessGroupPopup(QWidget *parent)
    : QListWidget(parent)
    // The security service of the current project, found by its key.
    , m_groups(ServiceFactory::instance()->securityService()->getSecurityGroupModel())
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    resize(130, 150);
    setAttribute(Qt::WA_DeleteOnClose);
    for (int row = 0; m_groups && row < m_groups->rowCount(); ++row) {
        auto *item = new QListWidgetItem(m_groups->record(row).value(QStringLiteral("groupname")).toString());
        item->setCheckState(Qt::Unchecked);
        insertItem(row, item);
    }
    connect(this, &QListWidget::itemClicked, this, &KAccessGroupPopup::selectedSecurityGroup);
}

KAccessGroupPopup::~KAccessGroupPopup() = default;

void KAccessGroupPopup::popup(QPoint position)
{
    move(position);
    show();
}

void KAccessGroupPopup::setSelectedGroup(QStringList groups)
{
    m_selected = groups;
    resetState();
}

void KAccessGroupPopup::resetState()
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *group = item(row);
        group->setCheckState(m_selected.contains(group->text(), Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList KAccessGroupPopup::getSelectedGroup()
{
    QStringList ticked;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            ticked.append(item(row)->text());
    }
    m_selected = ticked;
    return ticked;
}

void KAccessGroupPopup::selectedSecurityGroup(QListWidgetItem *)
{
}

void KAccessGroupPopup::closeEvent(QCloseEvent *event)
{
    // Qt closes a pop-up on a click outside too: the groups go out once.
    if (!m_reported) {
        m_reported = true;
        emit selected(getSelectedGroup());
    }
    event->accept();
}

bool KAccessGroupPopup::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!rect().contains(static_cast<QMouseEvent *>(event)->pos()))
            close();
        break;
    default:
        break;
    }
    return QListWidget::event(event);
}
