#ifndef RUNTIMEMACROTESTING_H
#define RUNTIMEMACROTESTING_H

#include "compiledmacrofiles.h"
#include "luahost.h"

#include <gtest/gtest.h>

// A compiled macro "test" from macro text, carrying these info lists, as
// the macro pool would hand it to a runner.
inline RuntimeMacro macroFromText(const QByteArray &source, const QList<QList<QVariant>> &infoLists)
{
    RuntimeMacro macro;
    QString error;
    macro.name = QStringLiteral("test");
    EXPECT_EQ(kmacro::Lua::compileLua(source, macro.code, error, {}, macro.name, true), 0)
        << qPrintable(error);
    macro.infoLists = infoLists;
    return macro;
}

#endif // RUNTIMEMACROTESTING_H
