#include "apppaths.h"

#include <QByteArray>

extern "C" __attribute__((visibility("default"))) int hmiProbeAnswer()
{
    return 42;
}

// The application folder as this plug-in's own copy of the core sees it.
extern "C" __attribute__((visibility("default"))) const char *hmiProbeApplicationDir()
{
    static QByteArray dir;
    dir = AppPaths::applicationDir().toUtf8();
    return dir.constData();
}

// Hidden by the plug-in's default visibility: must not be resolvable.
extern "C" int hmiProbeHidden()
{
    return 7;
}
