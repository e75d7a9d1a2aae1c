// The input displays of the sample's "Inputs" screen end to end: reached
// through the sample's buttons in the host's window, showing a float and a
// text of the libmodbus test slave, asking for a keyboard on a touch, and
// showing what the keyboard's write left in the slave.
#include "hostrun.h"
#include "inprocesshost.h"
#include "kactionioaccessparameterhelper.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "modbustestslave.h"
#include "recordinginputcontext.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

enum SampleTag { Float = 3 };  // hr10_float

// The float in the slave's HR10 (register 9, lower word first); NaN when
// it cannot be read.
float readFloat(const ModbusTestSlave &slave)
{
    const QVector<quint16> words = slave.readRegisters(9, 2);
    if (words.isEmpty())
        return std::numeric_limits<float>::quiet_NaN();
    const quint32 bits = quint32(words[0]) | quint32(words[1]) << 16;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

TEST(PanelHostInputs, TheInputsScreenShowsTheSlavesValuesAndAsksForAKeyboard)
{
    // HR10 holds 12.5, HR20 the text "Line 3".
    ModbusTestSlave slave({"HR:9=0,16712", "HR:19=26956,25966,13088"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    RecordingInputContext keyboard;
    QWidget *window = host.window();

    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("inputsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 4; })) << qPrintable(host.err());

    auto *number = window->findChild<KNumInputDisplay *>(QStringLiteral("floatInput"));
    auto *text = window->findChild<KTextInputDisplay *>(QStringLiteral("textInput"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(text, nullptr);
    const auto shown = [&] {
        number->grab();
        return number->displayText();
    };
    // Scale 10, two decimals.
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("125.00"); })) << qPrintable(shown());
    EXPECT_TRUE(waitUntil([&] { return text->text() == QLatin1String("Line 3"); })) << qPrintable(text->text());

    QTest::mouseClick(number, Qt::LeftButton);
    ASSERT_EQ(keyboard.requests().size(), 1);
    const QMap<QString, QVariant> request = keyboard.requests().first().info;
    EXPECT_EQ(request.value("tagID"), int(Float));
    EXPECT_EQ(request.value("TagScale"), 10.0);
    EXPECT_EQ(request.value("FltPos"), 2);
    EXPECT_EQ(request.value("maxValue"), QStringLiteral("1000"));
    EXPECT_EQ(request.value("minValue"), QStringLiteral("-1000"));

    // The keyboard takes 42.5 and writes 42.5 / 10 through the action road.
    QByteArray bytes;
    TagSystem::instance()->var2ByteArray(Float, QVariant(4.25f), bytes);
    emit number->KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(Float, bytes));
    EXPECT_TRUE(waitUntil([&] { return readFloat(slave) == 4.25f; })) << readFloat(slave);
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42.50"); })) << qPrintable(shown());
    host.shutDown();
}
