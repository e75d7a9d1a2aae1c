/*
 * Passes nine table classes, each with its name as a string, to registerMissingKind one after
 * another; a further table class needs its own line in this list.
 */
#include "tablekinds.h"

#include "kalarmtables.h"
#include "kdatalogtable.h"
#include "kindregistration.h"
#include "kservicetables.h"
#include "kwidgettable.h"

void TableKinds::registerMissingKinds()
{
    // Class and name are given separately and the compiler does not compare them, so they have to
    // be kept equal by hand.
    registerMissingKind<KTable>("KTable");
    registerMissingKind<KAlarmTable>("KAlarmTable");
    registerMissingKind<KAlarmHistoryTable>("KAlarmHistoryTable");
    registerMissingKind<KCurrentAlarmTable>("KCurrentAlarmTable");
    registerMissingKind<KDatalogTable>("KDatalogTable");
    registerMissingKind<KRecipeTable>("KRecipeTable");
    registerMissingKind<KDeviceInformationTable>("KDeviceInformationTable");
    registerMissingKind<KUserSecurityTable>("KUserSecurityTable");
    registerMissingKind<KWidgetTable>("KWidgetTable");
}
