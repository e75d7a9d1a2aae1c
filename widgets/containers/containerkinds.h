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

} // namespace ContainerKinds

#endif // CONTAINERKINDS_H
