#include "containerkinds.h"

#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"

QMap<QString, KWidgetFactory::Creator> ContainerKinds::creators()
{
    return {
        {QStringLiteral("KTab"), [] { return new KTab; }},
        {QStringLiteral("KDialog"), [] { return new KDialog(true, nullptr); }},
        {QStringLiteral("KGroupBox"), [] { return new KGroupBox(true, nullptr); }},
        {QStringLiteral("KPanel"), [] { return new KPanel(true, nullptr); }},
    };
}
