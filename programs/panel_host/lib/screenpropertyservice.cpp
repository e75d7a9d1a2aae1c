/*
 * Creates the single instance on first use; after drop(), the next getInstance() starts afresh
 * with defaults.
 */
#include "screenpropertyservice.h"

namespace {
ScreenPropertyService *s_instance = nullptr;
}

ScreenPropertyService *ScreenPropertyService::getInstance()
{
    if (!s_instance)
        s_instance = new ScreenPropertyService;
    return s_instance;
}

void ScreenPropertyService::drop()
{
    delete s_instance;
    s_instance = nullptr;
}
