// The host on a Host Link link against the scripted Omron controller (in
// run mode) on COM1, beyond what the rows of familytable.cpp show: a unit
// above 9 on the wire.
#include "familyhost.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <string>

// A unit above 9 goes out as its two decimal digits, so the controller of
// that unit, and no other, answers.
TEST(PanelHostOmronHostLinkUnits, UnitsTenAndThirtyOneAreNamedInDecimalOnTheWire)
{
    const struct { const char *driver; const char *model; const char *address; } plugins[] = {
        {"omron_hostlink_c_drv", "Omron C", "DM100"}, {"omron_fins_hostlink_drv", "Omron CS/CJ", "D100"}};
    for (const auto &plugin : plugins) {
        for (const int unit : {10, 31}) {
            SCOPED_TRACE(std::string(plugin.driver) + " unit " + std::to_string(unit));
            FamilyRow row;
            const QJsonArray tags{QJsonObject{{"id", 1}, {"name", "dm"}, {"link", 1}, {"type", 4},
                                              {"address", plugin.address}}};
            row.description = serialLinksDescription({SerialLinkSpec{plugin.driver, plugin.model, 9600, unit}}, tags);
            row.devices = {{"omron/finsdevice.py", {"--mode", "run", "--unit", QString::number(unit)}, "ttyO0"}};
            FamilyBench bench(row);
            ASSERT_NO_FATAL_FAILURE(bench.start());
            ScriptedDevice &device = bench.device(0);
            ASSERT_TRUE(device.set(QStringLiteral("D"), 100, {4321}));

            const HostRun run = bench.run({"--watch", "dm", "--duration", "1.5"});
            ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
            EXPECT_EQ(run.values("dm"), QStringList{"4321"}) << qPrintable(run.out.join('\n'));
            const QStringList requests = device.requests();
            ASSERT_FALSE(requests.isEmpty());
            for (const QString &request : requests)
                EXPECT_TRUE(QByteArray::fromHex(request.toLatin1()).startsWith("@" + QByteArray::number(unit)))
                    << qPrintable(request);
        }
    }
}
