#include "hardwarekeyhost.h"

namespace {
HardwareKeyHost *installed = nullptr;
}

HardwareKeyHost::~HardwareKeyHost() = default;

HardwareKeyHost *HardwareKeyHost::instance()
{
    return installed;
}

void HardwareKeyHost::setInstance(HardwareKeyHost *host)
{
    installed = host;
}
