#ifndef INPUTKINDS_H
#define INPUTKINDS_H

#include "kwidgetfactory.h"

#include <QMap>
#include <QString>

// The input display classes a compiled screen may name: the text and the
// numeric input display.
namespace InputKinds {

QMap<QString, KWidgetFactory::Creator> creators();

} // namespace InputKinds

#endif // INPUTKINDS_H
