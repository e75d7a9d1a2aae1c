// The input displays of the sample's "Inputs" screen end to end: reached
// through the sample's buttons in the host's window, showing a float and a
// text of the libmodbus test slave, asking for a keyboard on a touch, and
// showing what the keyboard's write left in the slave; and the host's own
// input context opening the keypad on that touch and writing what is typed
// on it.
#include "hostrun.h"
#include "inputpanelcontext.h"
#include "khost.h"
#include "numinputpanel.h"
#include "kactionioaccessparameterhelper.h"
#include "kcommandbutton.h"
#include "messageboxrecorder.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "paneldisplay.h"
#include "panelhost.h"
#include "peerprocess.h"
#include "recordinginputcontext.h"
#include "screencontroller.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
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

// Goes from the start screen to "Inputs" through "Details".
void openInputsScreen(PanelHost &host)
{
    QWidget *window = host.display()->window();
    ScreenController *screens = host.display()->screenController();
    click(window, "detailsButton");
    ASSERT_TRUE(waitUntil([&] { return screens->currentScreenID() == 2; }));
    click(window, "inputsButton");
    ASSERT_TRUE(waitUntil([&] { return screens->currentScreenID() == 4; }));
}

// Presses the keypad's keys for each character of `keys`, then "ENT".
void typeOn(InputPanel *keypad, const QString &keys)
{
    const QList<QPushButton *> all = keypad->findChildren<QPushButton *>();
    QStringList values = keys.split(QString(), Qt::SkipEmptyParts);
    values << QStringLiteral("ENT");
    for (const QString &value : qAsConst(values)) {
        auto key = std::find_if(all.begin(), all.end(), [&](QPushButton *k) { return InputPanel::keyValue(k) == value; });
        ASSERT_NE(key, all.end()) << qPrintable(value);
        (*key)->click();
    }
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
    openInputsScreen(host);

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

TEST(PanelHostInputs, TypingOnTheKeypadOfTheNumericDisplayWritesTheSlave)
{
    // HR10 holds 12.5.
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
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    QWidget *window = host.display()->window();
    openInputsScreen(host);
    auto *number = window->findChild<KNumInputDisplay *>(QStringLiteral("floatInput"));
    ASSERT_NE(number, nullptr);
    const auto shown = [&] {
        number->grab();
        return number->displayText();
    };
    ASSERT_TRUE(waitUntil([&] { return shown() == QLatin1String("125.00"); })) << qPrintable(shown());

    QTest::mouseClick(number, Qt::LeftButton);
    auto *keypad = qobject_cast<NumInputPanel *>(context->currentVisibleInputPanel());
    ASSERT_NE(keypad, nullptr);
    // The slave's value, scaled by 10; the keypad in the middle of the panel.
    EXPECT_EQ(keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->text(), QStringLiteral("125"));
    EXPECT_EQ(keypad->geometry().center(), QRect(QPoint(), window->size()).center());
    EXPECT_TRUE(KHost::disablePaint());
    const QString screenshot = qEnvironmentVariable("HMI_KEYPAD_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(keypad->pos(), keypad->grab());
        painter.end();
        EXPECT_TRUE(picture.save(screenshot, "PNG"));
    }

    // 42.5 shown is 4.25 in the slave.
    typeOn(keypad, QStringLiteral("42.5"));
    EXPECT_FALSE(keypad->isVisible());
    EXPECT_FALSE(KHost::disablePaint());
    EXPECT_TRUE(waitUntil([&] { return readFloat(port) == 4.25f; })) << readFloat(port);
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42.50"); })) << qPrintable(shown());

    // Beyond the display's maximum of 1000 the keypad refuses and nothing is written.
    QTest::qWait(250);
    QTest::mouseClick(number, Qt::LeftButton);
    keypad = qobject_cast<NumInputPanel *>(context->currentVisibleInputPanel());
    ASSERT_NE(keypad, nullptr);
    MessageBoxRecorder::install();
    typeOn(keypad, QStringLiteral("1500"));
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
    QTest::qWait(300);
    EXPECT_EQ(readFloat(port), 4.25f);
    host.shutDown();
    EXPECT_EQ(ApplicationInputContext::application(), nullptr);
}
