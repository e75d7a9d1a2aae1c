#include "kwidgetaction.h"

KWidgetAction::KWidgetAction(QObject *parent)
    : QWidgetAction(parent)
{
}

QWidget *KWidgetAction::getActionWidgetInstance()
{
    return nullptr;
}

QWidget *KWidgetAction::createWidget(QWidget *parent)
{
    auto *host = new KWidgetActionHelper(getActionWidgetInstance(), parent);
    // Without a shared widget the host stays an empty plain widget.
    if (QWidget *shared = getActionWidgetInstance())
        host->setFixedSize(shared->sizeHint());
    return host;
}

KWidgetActionHelper::KWidgetActionHelper(QWidget *sharedWidget, QWidget *parent)
    : QWidget(parent)
    , m_sharedWidget(sharedWidget)
{
}

void KWidgetActionHelper::showEvent(QShowEvent *event)
{
    if (m_sharedWidget) {
        m_sharedWidget->setParent(this);
        m_sharedWidget->move(0, 0);
        m_sharedWidget->show();
    }
    QWidget::showEvent(event);
}

void KWidgetActionHelper::hideEvent(QHideEvent *event)
{
    // Only the host that holds the widget lets it go: a host hidden after
    // another one took the widget leaves it where it is.
    if (m_sharedWidget && m_sharedWidget->parentWidget() == this) {
        m_sharedWidget->setParent(nullptr);
        m_sharedWidget->hide();
    }
    QWidget::hideEvent(event);
}

KWidgetActionInterface::KWidgetActionInterface(QObject *parent)
    : QWidgetAction(parent)
{
}
