#ifndef KEYBOARDKEYKINDS_H
#define KEYBOARDKEYKINDS_H

// Registers the keyboard's key and label with the widget class table, so
// that forms can name them. Compiled screens never hold keyboard parts.
namespace KeyboardKeyKinds {

// Leaves names that already have a creator alone, so that stand-ins a test
// registered stay in place.
void registerMissingKinds();

} // namespace KeyboardKeyKinds

#endif // KEYBOARDKEYKINDS_H
