#ifndef WIDGETCLASSTABLE_H
#define WIDGETCLASSTABLE_H

#include <QStringList>

#include <functional>

class QWidget;

// The widget classes that forms name, in the order in which the form builder,
// the widget factory and the widget database compare them: Qt's own classes
// and this system's K classes. Qt's builder creates Qt's classes; each K
// class, and each container behind the built-in container plug-ins,
// registers how to create it when its library starts.
namespace WidgetClassTable {

using Creator = std::function<QWidget *(QWidget *parent)>;

// The 213 class names in table order.
const QStringList &classNames();
bool isKClassRow(const QString &className);

// Registering a name again replaces its creator.
void registerCreator(const QString &className, Creator creator);
void unregisterCreator(const QString &className);
bool hasCreator(const QString &className);
// A new widget on `parent`, or null when nothing is registered for the name.
QWidget *create(const QString &className, QWidget *parent);

template <typename Widget>
void registerClass(const QString &className)
{
    registerCreator(className, [](QWidget *parent) -> QWidget * { return new Widget(parent); });
}

} // namespace WidgetClassTable

#endif // WIDGETCLASSTABLE_H
