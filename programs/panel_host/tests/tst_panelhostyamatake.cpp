// The host on the Yamatake SDC sample (testing/fixtures/
// sample_yamatake_sdc.json) against the scripted SDC controller on COM1,
// beyond what its row of familytable.cpp shows: the screen's single words
// are read together.
#include "familyhost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(PanelHostYamatakeSdc, TheScreensSingleWordsAreReadTogether)
{
    FamilyBench bench(familyRow("YamatakeSdc"));
    ASSERT_NO_FATAL_FAILURE(bench.start());
    ScriptedDevice &device = bench.device(0);
    ASSERT_TRUE(device.set("W", 100, {0xFF38, 250}));
    ASSERT_TRUE(device.set("W", 0x10, {0xBEEF, 0x0400}));
    ASSERT_TRUE(device.set("W", 300, {0x8000}));

    const HostRun first = bench.run({"--watch", "sdc_pv,sdc_sp,sdc_mode,sdc_alarm,sdc_run", "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    QStringList randomReads;
    for (const QJsonValue &frame : device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray()) {
        const QJsonObject request = frame.toObject();
        if (request.value(QStringLiteral("command")).toString() == QLatin1String("RU"))
            randomReads.append(QString::fromLatin1(QJsonDocument(request.value(QStringLiteral("addresses")).toArray())
                                                       .toJson(QJsonDocument::Compact)));
    }
    ASSERT_FALSE(randomReads.isEmpty());
    EXPECT_EQ(randomReads.first(), "[16,17,16,17,300,100,101]") << qPrintable(randomReads.join(' '));
}
