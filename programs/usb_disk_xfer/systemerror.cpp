/*
 * Formats the failure line from the error number passed in, without reading errno.
 */
#include "systemerror.h"

#include <cstring>

QString systemErrorLine(const char *call, int error)
{
    return QString::asprintf("%s failed with error %d: %s", call, error, std::strerror(error));
}
