#include "shapekinds.h"

#include "kgroupwidget.h"
#include "khandcurve.h"
#include "khandtwopoints.h"
#include "kpipeline.h"
#include "kwidgetfactory.h"

namespace {

template<class Shape>
void registerShape(const char *className)
{
    KWidgetFactory::registerKind(QString::fromLatin1(className), [] { return new Shape; });
}

} // namespace

void ShapeKinds::registerAll()
{
    registerShape<KHandLine>("KHandLine");
    registerShape<KHandVector>("KHandVector");
    registerShape<KHandCurve1>("KHandCurve1");
    registerShape<KHandCurve2>("KHandCurve2");
    registerShape<KHandCurve3>("KHandCurve3");
    registerShape<KPipeLine>("KPipeLine");
    registerShape<KGroupWidget>("KGroupWidget");
    registerShape<KResizeGroupWidget>("KResizeGroupWidget");
}
