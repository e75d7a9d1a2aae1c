#ifndef CONTAINERKINDS_H
#define CONTAINERKINDS_H

#include "kwidgetfactory.h"

#include <QMap>
#include <QString>

// The container classes a compiled screen may name, with how the widget
// factory makes each: the tab container, the popup dialog, the group box
// and the panel.
namespace ContainerKinds {

QMap<QString, KWidgetFactory::Creator> creators();
// Makes the containers known to the form builder and the form editor: the
// classes with their form constructors, and how the editor sees their pages.
void registerFormClasses();

} // namespace ContainerKinds

#endif // CONTAINERKINDS_H
