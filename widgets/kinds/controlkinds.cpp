#include "controlkinds.h"

#include "buttonkinds.h"
#include "kgraphicswidgets.h"
#include "kstaticpicture.h"
#include "kwidgetfactory.h"
#include "listkinds.h"
#include "shapekinds.h"
#include "tracepadkinds.h"

void ControlKinds::registerAll()
{
    QMap<QString, KWidgetFactory::Creator> creators = ShapeKinds::creators();
    creators.insert(QStringLiteral("KStaticPicture"), [] { return new KStaticPicture; });
    for (const QString &name : KGraphicsWidgets::classNames())
        creators.insert(name, [name] { return KGraphicsWidgets::create(name, nullptr); });
    for (auto it = creators.cbegin(); it != creators.cend(); ++it) {
        if (!KWidgetFactory::hasKind(it.key()))
            KWidgetFactory::registerKind(it.key(), it.value());
    }
    ButtonKinds::registerMissingKinds();
    ListKinds::registerMissingKinds();
    TracePadKinds::registerMissingKinds();
}
