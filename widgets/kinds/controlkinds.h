#ifndef CONTROLKINDS_H
#define CONTROLKINDS_H

// Registers the class of every control built into this program with the
// widget factory. Call once, before the first screen is built or compiled.
namespace ControlKinds {

void registerAll();

} // namespace ControlKinds

#endif // CONTROLKINDS_H
