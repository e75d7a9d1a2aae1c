#ifndef TRACEPADKINDS_H
#define TRACEPADKINDS_H

// The trace pad, made known to the widget factory and the form builder.
namespace TracePadKinds {

// Registers the class when it has no creator yet.
void registerMissingKinds();

} // namespace TracePadKinds

#endif // TRACEPADKINDS_H
