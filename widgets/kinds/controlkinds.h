#ifndef CONTROLKINDS_H
#define CONTROLKINDS_H

// Registers the class of every control built into this program with the
// widget factory (and the buttons and the vector symbols with the form
// builder's class table).
// Classes that already have one keep it, so that stand-ins a test
// registered stay in place. Call before the first screen is built or
// compiled; calling again changes nothing.
namespace ControlKinds {

void registerAll();

} // namespace ControlKinds

#endif // CONTROLKINDS_H
