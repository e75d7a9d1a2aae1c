#ifndef KTWOSTATEFACEEDITING_H
#define KTWOSTATEFACEEDITING_H

#include "kstatetextediting.h"
#include "ktwostatebuttonface.h"

// The editor's changes on the two-state buttons, kept by the button's face.
using KTwoStateFaceEditing = KStateTextEditing<KTwoStateButtonFace>;

#endif // KTWOSTATEFACEEDITING_H
