#ifndef EXPECTSHOWN_H
#define EXPECTSHOWN_H

#include "hostrun.h"

#include <QLatin1String>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// Expects the run to have printed each tag of `shown` once, with its value.
inline void expectShown(const HostRun &run, std::initializer_list<std::pair<const char *, const char *>> shown)
{
    for (const auto &s : shown)
        EXPECT_EQ(run.values(QLatin1String(s.first)), QStringList{QLatin1String(s.second)})
            << s.first << "\n" << qPrintable(run.out.join('\n'));
}

#endif // EXPECTSHOWN_H
