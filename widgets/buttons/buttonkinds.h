#ifndef BUTTONKINDS_H
#define BUTTONKINDS_H

// Registers the bit, command and pulse buttons with the widget factory
// (compiled screens) and the widget class table (forms).
namespace ButtonKinds {

void registerKinds();
// The same for the names that have no class in the factory yet, so that
// stand-ins a test registered stay in place.
void registerMissingKinds();

} // namespace ButtonKinds

#endif // BUTTONKINDS_H
