// The sample's "Macro math" screen in the host's window: its button runs a
// macro that computes with the integer, trigonometric and 64-bit macro
// functions on HR1 of the libmodbus test slave.
#include "hostrun.h"
#include "inprocesshost.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PanelHostMacroMath, TheComputeButtonRunsTheMacroFunctions)
{
    SampleOnSlave sample({"HR:0=1200"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.watchedTags = QStringList{"math_bcd", "math_shr", "math_sin", "math_errno", "math_total64"};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("macroMathButton", 88));

    // HR1 = 1200: BCD 0x1200, 1200 >> 4, sin(120 degrees) x 1000, and the
    // overflowing DIV(-2147483648, -1) leaves error number 6.
    const QHash<QString, QString> once{{"math_bcd", "4608"},
                                       {"math_shr", "75"},
                                       {"math_sin", "866"},
                                       {"math_errno", "6"},
                                       {"math_total64", "1200000000"}};
    ASSERT_TRUE(host.click("macroMathRun"));
    ASSERT_TRUE(waitUntil([&] { return host.latestValues() == once; }, 3000))
        << qPrintable(host.out() + host.err());

    // A second run adds past what 32 bits hold.
    ASSERT_TRUE(host.click("macroMathRun"));
    ASSERT_TRUE(waitUntil([&] { return host.latestValues().value("math_total64") == QStringLiteral("2400000000"); },
                          3000))
        << qPrintable(host.out() + host.err());
    host.shutDown();
}
