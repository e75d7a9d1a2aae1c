#include "hmiapplicationinterface.h"

HMIApplicationInterface::HMIApplicationInterface(QObject *parent)
    : QObject(parent)
{
}

HMIApplicationInterface::~HMIApplicationInterface() = default;
