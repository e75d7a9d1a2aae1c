#ifndef SHAPEKINDS_H
#define SHAPEKINDS_H

#include "kwidgetfactory.h"

#include <QMap>
#include <QString>

// The shape classes a compiled screen may name, with how the widget factory
// makes each: the hand-drawn line and star, the three curves, the pipe and
// the two widget groups.
namespace ShapeKinds {

QMap<QString, KWidgetFactory::Creator> creators();

} // namespace ShapeKinds

#endif // SHAPEKINDS_H
