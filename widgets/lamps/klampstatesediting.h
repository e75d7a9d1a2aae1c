#ifndef KLAMPSTATESEDITING_H
#define KLAMPSTATESEDITING_H

#include "kstatetextediting.h"
#include "lampstates.h"

// The editor's changes on the lamps and multi-state buttons, kept by their
// state tables.
using KLampStatesEditing = KStateTextEditing<KLampStates>;

#endif // KLAMPSTATESEDITING_H
