#include "screencontainer.h"

#include <QCoreApplication>
#include <QRegularExpression>

ScreenContainer::ScreenContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenContainer"));
}

QPoint ScreenContainer::centredPosition(const QRect &container, const QSize &size)
{
    return QPoint((container.left() + container.right()) / 2 - size.width() / 2,
                  (container.top() + container.bottom()) / 2 - size.height() / 2);
}

void ScreenContainer::addGlobalsWidget(QWidget *widget, QPoint point)
{
    widget->setParent(this);
    widget->move(point);
    widget->show();
    m_globalWidgets.append(widget);
}

void ScreenContainer::addGlobalWidgetAndFillWholeScreen(QWidget *widget, QPoint)
{
    fillWholeScreen(widget);
}

void ScreenContainer::addGlobalWidgetAndFillWholeScreenNoShow(QWidget *widget, QPoint)
{
    fillWholeScreen(widget);
}

void ScreenContainer::addGlobalWidgetToCenter(QWidget *widget)
{
    widget->move(centredPosition(geometry(), widget->size()));
    widget->setParent(this);
    widget->show();
    m_globalWidgets.append(widget);
}

void ScreenContainer::removeGlobalWidget(QWidget *widget)
{
    if (!m_globalWidgets.removeAll(widget))
        return;
    widget->close();
    widget->deleteLater();
}

void ScreenContainer::raiseAllGlobalWidget()
{
    for (QWidget *widget : qAsConst(m_globalWidgets))
        widget->raise();
}

void ScreenContainer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QString locale = QCoreApplication::instance()->property("screen_locale").toString();
    if (locale == m_screenLocale)
        return;
    static const QRegularExpression pageName(QStringLiteral("\\b(QDesignerWidget)(\\d+)\\b"));
    for (QWidget *child : findChildren<QWidget *>()) {
        if (pageName.match(child->objectName()).hasMatch()) {
            for (QWidget *widget : child->findChildren<QWidget *>())
                widget->update();
            break;
        }
    }
    for (QWidget *widget : qAsConst(m_globalWidgets))
        widget->update();
    m_screenLocale = locale;
}

void ScreenContainer::fillWholeScreen(QWidget *widget)
{
    widget->setParent(this);
    widget->resize(size());
    widget->move(0, 0);
    widget->show();
    m_globalWidgets.append(widget);
}
