/*
 * Looks up each class name in the widget class table before registering the matching C++ type
 * under it, so an earlier creator wins over these.
 */
#include "keyboardkeykinds.h"

#include "kkeyboardbutton.h"
#include "kkeyboardlabel.h"
#include "widgetclasstable.h"

namespace {

template<typename Widget>
void registerMissing(const char *className)
{
    const QString name = QLatin1String(className);
    if (!WidgetClassTable::hasCreator(name))
        WidgetClassTable::registerClass<Widget>(name);
}

} // namespace

void KeyboardKeyKinds::registerMissingKinds()
{
    registerMissing<KKeyboardButton>("KKeyboardButton");
    registerMissing<KKeyboardLabel>("KKeyboardLabel");
}
