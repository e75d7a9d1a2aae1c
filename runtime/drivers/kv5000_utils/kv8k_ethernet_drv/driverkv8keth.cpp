#include "driverkv8keth.h"

DriverKV8kEth::DriverKV8kEth()
    : DriverKV5kEth(KV8kDeviceNoDataFormatMapFactory())
{
}

DriverKV8kEth::~DriverKV8kEth() = default;

QString DriverKV8kEth::name()
{
    return QStringLiteral("KEYENCE KV-8000/7500/7300");
}
