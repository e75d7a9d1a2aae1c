/*
 * Builds one map of class names to creator functions, registers those the factory does not know
 * yet, then lets each widget family add its own classes and form entries. The map pass runs before
 * the family calls.
 */
#include "controlkinds.h"

#include "buttonkinds.h"
#include "chartkinds.h"
#include "codeeditorkinds.h"
#include "inputkinds.h"
#include "keyboardkeykinds.h"
#include "containerkinds.h"
#include "kgraphicswidgets.h"
#include "hdesignerwidget.h"
#include "kstaticpicture.h"
#include "kwidgetfactory.h"
#include "lampkinds.h"
#include "shapekinds.h"
#include "symbolkinds.h"
#include "listkinds.h"
#include "shapekinds.h"
#include "tablekinds.h"
#include "tracepadkinds.h"

void ControlKinds::registerAll()
{
    // A name inserted twice keeps the later creator, so the order of these inserts decides which
    // family wins.
    QMap<QString, KWidgetFactory::Creator> creators = ShapeKinds::creators();
    creators.insert(InputKinds::creators());
    creators.insert(SymbolKinds::creators());
    creators.insert(ContainerKinds::creators());
    creators.insert(QStringLiteral("KStaticPicture"), [] { return new KStaticPicture; });
    creators.insert(QStringLiteral("HDesignerWidget"), [] { return new HDesignerWidget; });
    // The lambda copies the name because it runs long after the loop's reference has ended.
    for (const QString &name : KGraphicsWidgets::classNames())
        creators.insert(name, [name] { return KGraphicsWidgets::create(name, nullptr); });
    for (auto it = creators.cbegin(); it != creators.cend(); ++it) {
        // Without this test a kind registered earlier would be handed to registerKind() again.
        if (!KWidgetFactory::hasKind(it.key()))
            KWidgetFactory::registerKind(it.key(), it.value());
    }
    ButtonKinds::registerMissingKinds();
    SymbolKinds::registerFormClasses();
    KeyboardKeyKinds::registerMissingKinds();
    LampKinds::registerMissingKinds();
    ContainerKinds::registerFormClasses();
    ListKinds::registerMissingKinds();
    TracePadKinds::registerMissingKinds();
    ChartKinds::registerMissingKinds();
    TableKinds::registerMissingKinds();
    CodeEditorKinds::registerMissingKinds();
}
