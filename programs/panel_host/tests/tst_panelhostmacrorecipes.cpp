// The sample's "RecipeMacro", written in the macro language and compiled by
// the fixture builder, run by the host against the libmodbus test slave:
// the current recipe of "Mixes" goes to the PLC field by field, and the
// recipe index instruction finds that recipe again from the PLC's speed.
#include "hostrun.h"
#include "modbustestslave.h"

#include <QVector>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The float in HR10 (register 9, lower word first).
float floatAt9(const ModbusTestSlave &slave)
{
    const QVector<quint16> words = slave.readRegisters(9, 2);
    if (words.size() != 2)
        return -1;
    const quint32 bits = quint32(words[0]) | quint32(words[1]) << 16;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct CurrentRecipe
{
    int row;
    int speed;
    float ratio;
    QByteArray label;
};

} // namespace

TEST(PanelHostMacroRecipes, TheCurrentRecipeReachesThePlcAndIsFoundAgain)
{
    const CurrentRecipe recipes[] = {{2, 90, 0.75f, "fast"}, {1, 50, 0.5f, "medium"}};
    for (const CurrentRecipe &recipe : recipes) {
        // HR25, the group's index tag, names the current recipe.
        ModbusTestSlave slave({QStringLiteral("HR:24=%1").arg(recipe.row)});
        ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
        SampleProject project(slave.port());
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

        const HostRun run = runHost({"--project", project.path(), "--action",
                                     systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", "RecipeMacro"}}),
                                     "--watch", "im_w0", "--duration", "4"},
                                    30000);
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(slave.readRegister(0), recipe.speed) << recipe.row << qPrintable(run.err);
        EXPECT_EQ(floatAt9(slave), recipe.ratio) << recipe.row;
        EXPECT_EQ(slave.readText(19, 5), recipe.label) << recipe.row;
        EXPECT_EQ(slave.readRegister(24), recipe.row);
        EXPECT_EQ(run.lastValue("im_w0"), QString::number(recipe.row)) << qPrintable(run.out.join('\n'));
    }
}
