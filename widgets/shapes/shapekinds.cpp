/*
 * Maps class names to functions that each create a widget of that class, so a shape is in the
 * table the factory gets only if it has an entry here.
 */
#include "shapekinds.h"

#include "kgroupwidget.h"
#include "khandcurve.h"
#include "khandtwopoints.h"
#include "kpipeline.h"

namespace {

// Each instance is a plain function usable as a Creator. It passes no parent, so the caller has to
// take ownership.
template<class Shape>
QWidget *make()
{
    return new Shape;
}

} // namespace

QMap<QString, KWidgetFactory::Creator> ShapeKinds::creators()
{
    return {
        {QStringLiteral("KHandLine"), make<KHandLine>},
        {QStringLiteral("KHandVector"), make<KHandVector>},
        {QStringLiteral("KHandCurve1"), make<KHandCurve1>},
        {QStringLiteral("KHandCurve2"), make<KHandCurve2>},
        {QStringLiteral("KHandCurve3"), make<KHandCurve3>},
        {QStringLiteral("KPipeLine"), make<KPipeLine>},
        {QStringLiteral("KGroupWidget"), make<KGroupWidget>},
        {QStringLiteral("KResizeGroupWidget"), make<KResizeGroupWidget>},
    };
}
