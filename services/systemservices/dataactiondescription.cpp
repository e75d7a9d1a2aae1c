/*
 * Fills the label members once, in the constructor; they are const, so a later change of language
 * does not reach an existing object.
 */
#include "dataactiondescription.h"

DataActionDescription::DataActionDescription()
    : setValue(tr("Set Value"))
    , addValue(tr("Add Value"))
    , valueLimit(tr("Value Limit"))
    , tag(tr("Tag"))
    , hideInput(tr("Hide input with '*'"))
    , maxRange(tr("Max Range"))
    , minRange(tr("Min Range"))
    , baseSystem(tr("Base System"))
    , keyboardColor(tr("Keyboard color"))
    , decimalPlaces(tr("Decimal places"))
{
}
