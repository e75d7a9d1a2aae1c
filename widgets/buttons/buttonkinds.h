#ifndef BUTTONKINDS_H
#define BUTTONKINDS_H

// Registers the bit, command and pulse buttons with the widget factory
// (compiled screens) and the widget class table (forms).
namespace ButtonKinds {

void registerKinds();

} // namespace ButtonKinds

#endif // BUTTONKINDS_H
