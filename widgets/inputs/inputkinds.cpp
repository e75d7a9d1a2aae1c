/*
 * Maps the class name of each input display to a function creating a new one.
 */
#include "inputkinds.h"

#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"

QMap<QString, KWidgetFactory::Creator> InputKinds::creators()
{
    return {
        {QStringLiteral("KTextInputDisplay"), [] { return new KTextInputDisplay; }},
        {QStringLiteral("KNumInputDisplay"), [] { return new KNumInputDisplay; }},
    };
}
