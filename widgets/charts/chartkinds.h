#ifndef CHARTKINDS_H
#define CHARTKINDS_H

// The charts, made known to the widget factory and the form builder.
namespace ChartKinds {

// Registers each class that has no creator yet.
void registerMissingKinds();

} // namespace ChartKinds

#endif // CHARTKINDS_H
