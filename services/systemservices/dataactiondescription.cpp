#include "dataactiondescription.h"

DataActionDescription *DataActionDescription::s_instance = nullptr;

DataActionDescription *DataActionDescription::instance()
{
    if (!s_instance)
        s_instance = new DataActionDescription;
    return s_instance;
}

void DataActionDescription::drop()
{
    delete s_instance;
    s_instance = nullptr;
}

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

DataActionDescription::~DataActionDescription()
{
    if (s_instance == this)
        s_instance = nullptr;
}
