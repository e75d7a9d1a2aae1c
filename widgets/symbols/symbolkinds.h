#ifndef SYMBOLKINDS_H
#define SYMBOLKINDS_H

#include "kwidgetfactory.h"

#include <QMap>
#include <QStringList>

class QWidget;

// The vector symbols as the builders of screens see them. Forms and the
// editor's widget database name every symbol class except KSymbol79, which
// draws what KSymbol9 draws and exists only for code that builds it directly.
// A compiled screen names no symbol class: it holds a picture of the symbol
// under the class name "SVGObject", which the panel shows with HPixmapWidget.
namespace SymbolKinds {

// The 115 listed class names, in catalogue order.
QStringList classNames();
// A new symbol of a listed class on `parent`; null for any other name.
QWidget *create(const QString &className, QWidget *parent);
// Lets the form builder create every listed class; a name that has a
// creator already keeps it.
void registerFormClasses();
// How the widget factory makes the widgets of compiled symbols.
QMap<QString, KWidgetFactory::Creator> creators();

} // namespace SymbolKinds

#endif // SYMBOLKINDS_H
