// The input displays of the sample's "Inputs" screen end to end: reached
// through the sample's buttons in the host's window, showing a float and a
// text of the libmodbus test slave, asking for a keyboard on a touch, and
// showing what the keyboard's write left in the slave.
#include "hostrun.h"
#include "kactionioaccessparameterhelper.h"
#include "kcommandbutton.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "paneldisplay.h"
#include "panelhost.h"
#include "peerprocess.h"
#include "recordinginputcontext.h"
#include "screencontroller.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>
#include <modbus.h>

#include <cstring>

namespace {

enum SampleTag { Float = 3 };  // hr10_float

// The float in the slave's HR10 (register 9, lower word first); NaN when
// it cannot be read.
float readFloat(quint16 port)
{
    modbus_t *master = modbus_new_tcp("127.0.0.1", port);
    uint16_t words[2] = {0, 0};
    const bool ok = modbus_connect(master) == 0 && modbus_read_registers(master, 9, 2, words) == 2;
    modbus_close(master);
    modbus_free(master);
    const quint32 bits = quint32(words[0]) | quint32(words[1]) << 16;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return ok ? value : std::numeric_limits<float>::quiet_NaN();
}

void click(QWidget *window, const char *buttonName)
{
    QTest::qWait(250);  // past the click delay of the last press
    auto *button = window->findChild<KCommandButton *>(QLatin1String(buttonName));
    ASSERT_NE(button, nullptr) << buttonName;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST(PanelHostInputs, TheInputsScreenShowsTheSlavesValuesAndAsksForAKeyboard)
{
    // HR10 holds 12.5, HR20 the text "Line 3".
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE),
                      {"--tcp", "0", "--set", "HR:9=0,16712", "--set", "HR:19=26956,25966,13088"});
    slave.setReadyLine(QRegularExpression("^ready (\\d+)$"));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const quint16 port = slave.readyMatch().captured(1).toUShort();
    SampleProject project(port);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    HostOptions options;
    options.projectDir = project.path();
    options.gui = true;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    PanelHost host(options, out, err);
    ASSERT_TRUE(host.start()) << qPrintable(errText);
    RecordingInputContext keyboard;
    QWidget *window = host.display()->window();
    ScreenController *screens = host.display()->screenController();

    click(window, "detailsButton");
    ASSERT_TRUE(waitUntil([&] { return screens->currentScreenID() == 2; }));
    click(window, "inputsButton");
    ASSERT_TRUE(waitUntil([&] { return screens->currentScreenID() == 4; })) << qPrintable(errText);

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
    EXPECT_TRUE(waitUntil([&] { return readFloat(port) == 4.25f; })) << readFloat(port);
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42.50"); })) << qPrintable(shown());
    host.shutDown();
}
