#ifndef KGRAPHICSWIDGETS_H
#define KGRAPHICSWIDGETS_H

#include <QStringList>

class QWidget;

// The graphic widgets of this folder by class name, for the widget factory
// and the form builder: a compiled screen then calls the widget's
// initWidget(KDataStream &) with the stream at its record.
namespace KGraphicsWidgets {

QStringList classNames();
// A new widget of the class, or null for a name of another folder.
QWidget *create(const QString &className, QWidget *parent);

} // namespace KGraphicsWidgets

#endif // KGRAPHICSWIDGETS_H
