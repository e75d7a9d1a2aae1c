#ifndef LISTKINDS_H
#define LISTKINDS_H

// The list selector and the recipe selector, made known to the widget
// factory and the form builder under their class names.
namespace ListKinds {

// Registers the classes that have no creator yet.
void registerMissingKinds();

} // namespace ListKinds

#endif // LISTKINDS_H
