/*
 * Maps three control class names to functions that construct them without a parent, and registers
 * the names the widget factory lacks; that one test decides both registrations.
 */
#include "lampkinds.h"

#include "kjogbutton.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "widgetclasstable.h"

namespace {

template<class Control>
QWidget *make()
{
    return new Control;
}

} // namespace

QMap<QString, KWidgetFactory::Creator> LampKinds::creators()
{
    return {
        {QStringLiteral("KLamp"), make<KLamp>},
        {QStringLiteral("KMultiStateButton"), make<KMultiStateButton>},
        {QStringLiteral("KJogButton"), make<KJogButton>},
    };
}

void LampKinds::registerMissingKinds()
{
    const QMap<QString, KWidgetFactory::Creator> all = creators();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (KWidgetFactory::hasKind(it.key()))
            continue;
        // Copied because the lambda below captures it by value and outlives `all` and its
        // iterator.
        const KWidgetFactory::Creator make = it.value();
        KWidgetFactory::registerKind(it.key(), make);
        WidgetClassTable::registerCreator(it.key(), [make](QWidget *parent) {
            QWidget *control = make();
            control->setParent(parent);
            return control;
        });
    }
}
