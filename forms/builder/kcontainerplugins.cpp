#include "kcontainerplugins.h"

#include "widgetclasstable.h"

#include <QIcon>

KContainerPlugin::KContainerPlugin(const QString &className, QObject *parent)
    : QObject(parent)
    , m_className(className)
{
}

QIcon KContainerPlugin::icon() const
{
    return QIcon();
}

QWidget *KContainerPlugin::createWidget(QWidget *parent)
{
    return WidgetClassTable::create(m_className, parent);
}
