#ifndef SHAPEKINDS_H
#define SHAPEKINDS_H

// Supplies the widget factory with the shape classes a compiled screen may
// name: the hand-drawn line and star, the three curves, the pipe and the two
// widget groups.
namespace ShapeKinds {

void registerAll();

} // namespace ShapeKinds

#endif // SHAPEKINDS_H
