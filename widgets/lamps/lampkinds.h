#ifndef LAMPKINDS_H
#define LAMPKINDS_H

#include "kwidgetfactory.h"

#include <QMap>
#include <QString>

// The lamp, the multi-state button and the jog button, with how the widget
// factory makes each.
namespace LampKinds {

QMap<QString, KWidgetFactory::Creator> creators();

// Registers them with the widget factory (compiled screens) and the widget
// class table (forms) where the name has no class yet, so that stand-ins a
// test registered stay in place.
void registerMissingKinds();

} // namespace LampKinds

#endif // LAMPKINDS_H
