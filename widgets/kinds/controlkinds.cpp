#include "controlkinds.h"

#include "shapekinds.h"

void ControlKinds::registerAll()
{
    ShapeKinds::registerAll();
}
