#include "controlkinds.h"

#include "kgraphicswidgets.h"
#include "kstaticpicture.h"
#include "kwidgetfactory.h"
#include "shapekinds.h"

void ControlKinds::registerAll()
{
    ShapeKinds::registerAll();
    KStaticPicture::registerKind();
    for (const QString &name : KGraphicsWidgets::classNames())
        KWidgetFactory::registerKind(name, [name] { return KGraphicsWidgets::create(name, nullptr); });
}
