/*
 * Records a widget property's present value beside the new one, then sets whichever value apply is
 * handed, repaints and reports the name.
 */
#include "widgetpropertycommand.h"

void SetWidgetPropertyCommand::init(const QString &text, QWidget *widget, const char *name, const QVariant &newValue)
{
    m_name = name;
    setUp(text, widget, 0, widget->property(name), newValue);
}

void SetWidgetPropertyCommand::apply(const QVariant &value)
{
    if (!m_target)
        return;
    m_target->setProperty(m_name.constData(), value);
    m_target->update();
    notify(QString::fromLatin1(m_name));
}
