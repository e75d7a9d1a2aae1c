// The input displays of the sample's "Inputs" screen end to end: reached
// through the sample's buttons in the host's window, showing a float and a
// text of the libmodbus test slave, asking for a keyboard on a touch, and
// showing what the keyboard's write left in the slave; and the host's own
// input context opening the keypad on that touch and writing what is typed
// on it.
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanelcontext.h"
#include "kactionioaccessparameterhelper.h"
#include "khost.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "messageboxrecorder.h"
#include "modbustestslave.h"
#include "numinputpanel.h"
#include "recordinginputcontext.h"
#include "sampleonslave.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// The tag's id in the sample project. The touch test expects it in the keyboard request and
// addresses its own write with it, so it must match the sample's tag list.
enum SampleTag { Float = 3 };  // hr10_float

// The float in the slave's HR10 (register 9, lower word first); NaN when
// it cannot be read.
float readFloat(const ModbusTestSlave &slave)
{
    const QVector<quint16> words = slave.readRegisters(9, 2);
    // A failed read gives NaN, which equals no number, so a waitUntil that compares the result
    // keeps polling instead of taking a failed read for a value.
    if (words.isEmpty())
        return std::numeric_limits<float>::quiet_NaN();
    // The second register supplies the upper 16 bits: the registers 0 and 16712 (0x4148) make
    // 0x41480000, which is 12.5 as a float.
    const quint32 bits = quint32(words[0]) | quint32(words[1]) << 16;
    float value;
    // Copying the bytes reinterprets the 32 bits as a float without breaking the aliasing rules,
    // as a pointer cast would.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Goes from the start screen to "Inputs" through "Details".
void openInputsScreen(InProcessHost &host)
{
    // A failed ASSERT leaves this helper but not the test that called it. The callers therefore
    // check the display they look up next for null before they use it.
    ASSERT_TRUE(host.click("detailsButton"));
    // The next button belongs to screen 2, so the click on it has to wait until the host has
    // changed screens.
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("inputsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 4; })) << qPrintable(host.err());
}

// Presses the keypad's keys for each character of `keys`, then "ENT".
void typeOn(InputPanel *keypad, const QString &keys)
{
    const QList<QPushButton *> all = keypad->findChildren<QPushButton *>();
    // Splitting at an empty separator gives single characters, with empty parts at the ends that
    // are skipped: "42.5" becomes 4, 2, . and 5, and ENT follows. With an empty `keys` the list
    // holds just ENT, which confirms the entry as it stands.
    QStringList values = keys.split(QString(), Qt::SkipEmptyParts);
    values << QStringLiteral("ENT");
    for (const QString &value : qAsConst(values)) {
        auto key = std::find_if(all.begin(), all.end(), [&](QPushButton *k) { return InputPanel::keyValue(k) == value; });
        // A character without a key stops the typing here. The keys before it have been pressed by
        // then, but ENT has not.
        ASSERT_NE(key, all.end()) << qPrintable(value);
        (*key)->click();
    }
}

// The keyboard the host's input context shows, once a touch has opened it.
InputPanel *shownKeyboard()
{
    // The cast gives null when no context is installed or when another kind is, such as the
    // recording one. Callers get null in that case as well as when no keyboard is open, and have
    // to check for it.
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    return context ? context->currentVisibleInputPanel() : nullptr;
}

QString entryText(InputPanel *keyboard)
{
    return keyboard->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->text();
}

// A number display of a start screen, 60 high, showing `tag`.
QJsonObject numberDisplay(const char *name, const QJsonArray &geometry, const QJsonObject &properties,
                          const char *tag = "hr50_u16")
{
    // The tag is given by name, so it must exist in the project. The sample has no part in the
    // default, hr50_u16: the tests that use it add that tag themselves with deviceTag.
    return {{"class", "KNumInputDisplay"}, {"name", name}, {"geometry", geometry},
            {"properties", properties}, {"tags", QJsonObject{{"tagID", tag}}}};
}

// What a number display shows once painted, without the padding.
QString shownNumber(KNumInputDisplay *number)
{
    // Painting comes first because the text is read as of the last paint; without the grab a newly
    // arrived value could be missed.
    number->grab();
    return number->displayText().trimmed();
}

} // namespace

// The touch is only recorded here, so no keypad opens and the test plays the keyboard's part
// itself by sending the write action. The text is packed two characters to a register, the lower
// byte first: 26956 is 0x694C, "L" then "i".
TEST(PanelHostInputs, TheInputsScreenShowsTheSlavesValuesAndAsksForAKeyboard)
{
    // HR10 holds 12.5, HR20 the text "Line 3".
    SampleOnSlave sample({"HR:9=0,16712", "HR:19=26956,25966,13088"});
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // Made after host.start(), which installs the host's own input context, so that the touch
    // below reaches the recorder instead.
    RecordingInputContext keyboard;
    QWidget *window = host.window();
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
    // This has to be an ASSERT, since first() below must not be called on an empty list.
    ASSERT_EQ(keyboard.requests().size(), 1);
    const QMap<QString, QVariant> request = keyboard.requests().first().info;
    EXPECT_EQ(request.value("tagID"), int(Float));
    EXPECT_EQ(request.value("TagScale"), 10.0);
    EXPECT_EQ(request.value("FltPos"), 2);
    // The limits are compared as text and are in the units shown, not those of the register: at
    // scale 10 a shown 1000 is 100 in the slave.
    EXPECT_EQ(request.value("maxValue"), QStringLiteral("1000"));
    EXPECT_EQ(request.value("minValue"), QStringLiteral("-1000"));

    // The keyboard takes 42.5 and writes 42.5 / 10 through the action road.
    QByteArray bytes;
    // The action carries the device's value, so the division by the scale is done before packing:
    // 42.5 / 10 = 4.25. As a float that is 0x40880000, or the registers 0 and 16520.
    TagSystem::instance()->var2ByteArray(Float, QVariant(4.25f), bytes);
    emit number->KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(Float, bytes));
    // Exact comparison works because 4.25 has an exact binary form. The slave is checked before
    // the display, so a failure tells a lost write from a value that was not read back.
    EXPECT_TRUE(waitUntil([&] { return readFloat(sample.slave) == 4.25f; })) << readFloat(sample.slave);
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42.50"); })) << qPrintable(shown());
    // The host is shut down explicitly while the recorder still exists; leaving it to the
    // destructors would destroy the recorder first, as it was declared later.
    host.shutDown();
}

TEST(PanelHostInputs, TypingOnTheKeypadOfTheNumericDisplayWritesTheSlave)
{
    // HR10 holds 12.5.
    SampleOnSlave sample({"HR:9=0,16712", "HR:19=26956,25966,13088"});
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    QWidget *window = host.window();
    openInputsScreen(host);
    auto *number = window->findChild<KNumInputDisplay *>(QStringLiteral("floatInput"));
    ASSERT_NE(number, nullptr);
    const auto shown = [&] {
        number->grab();
        return number->displayText();
    };
    // The keypad is expected to open with the display's present value, so the touch must not come
    // before that value has arrived.
    ASSERT_TRUE(waitUntil([&] { return shown() == QLatin1String("125.00"); })) << qPrintable(shown());

    QTest::mouseClick(number, Qt::LeftButton);
    auto *keypad = qobject_cast<NumInputPanel *>(context->currentVisibleInputPanel());
    ASSERT_NE(keypad, nullptr);
    // The slave's value, scaled by 10; the keypad in the middle of the panel.
    EXPECT_EQ(keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->text(), QStringLiteral("125"));
    // The keypad's geometry is in the panel's coordinates, hence the comparison with a rectangle
    // of the window's size placed at the origin.
    EXPECT_EQ(keypad->geometry().center(), QRect(QPoint(), window->size()).center());
    // The paint flag is up while the keypad is open and must be down again once ENT has closed it;
    // both states are checked.
    EXPECT_TRUE(KHost::disablePaint());
    // Optional: with the variable set, a picture is saved there. The keypad is drawn over the
    // window's picture at its own position to give the panel as the operator sees it.
    const QString screenshot = qEnvironmentVariable("HMI_KEYPAD_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(keypad->pos(), keypad->grab());
        // The painter must let go of the pixmap before it is saved.
        painter.end();
        EXPECT_TRUE(picture.save(screenshot, "PNG"));
    }

    // 42.5 shown is 4.25 in the slave.
    typeOn(keypad, QStringLiteral("42.5"));
    // Checked without waiting, as ENT closes the keypad within the click; the write to the slave
    // goes on afterwards and is waited for.
    EXPECT_FALSE(keypad->isVisible());
    EXPECT_FALSE(KHost::disablePaint());
    EXPECT_TRUE(waitUntil([&] { return readFloat(sample.slave) == 4.25f; })) << readFloat(sample.slave);
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42.50"); })) << qPrintable(shown());

    // Beyond the display's maximum of 1000 the keypad refuses and nothing is written.
    QTest::qWait(250);
    QTest::mouseClick(number, Qt::LeftButton);
    // The context is asked again for the keypad of this touch; the pointer from the first one is
    // not reused.
    keypad = qobject_cast<NumInputPanel *>(context->currentVisibleInputPanel());
    ASSERT_NE(keypad, nullptr);
    // The recorder takes the refusal's message box. A real box would wait for an answer inside the
    // ENT click, and typeOn would not return.
    MessageBoxRecorder::install();
    MessageBoxRecorder::clear();  // the boxes of an earlier run in this process
    // 1500 shown would be just 150 in the slave, so a refusal also proves that the limit is
    // applied to the number shown, before scaling.
    typeOn(keypad, QStringLiteral("1500"));
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
    // A write that must not happen can't be waited for, so the test allows time for a wrong one to
    // arrive and then looks at the slave.
    QTest::qWait(300);
    EXPECT_EQ(readFloat(sample.slave), 4.25f);
    host.shutDown();
    // Shutting down takes the host's input context out of the application, so `context` must not
    // be used from here on.
    EXPECT_EQ(ApplicationInputContext::application(), nullptr);
}

// The display drops the decimals of 7 * 0.1 + 5 = 5.7 and shows 5. Converting that 5 back would
// write (5 - 5) / 0.1 = 0, so an entry confirmed unchanged must leave the register at 7.
TEST(PanelHostInputs, AScaledEntryConfirmedUnchangedLeavesTheDeviceAsItWas)
{
    // Raw 7 at scale 0.1 and offset 5 shows as 5 (5.7 without decimals).
    ModbusTestSlave slave({"HR:49=7"});
    // The slave has to run before the project is built, since the project takes its port.
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const QJsonObject display = numberDisplay(
        "scaledInput", {40, 40, 320, 60},
        {{"tagScale", 0.1}, {"tagOffset", 5}, {"totalDigits", 4}, {"maxValue", 1000}, {"minValue", 0}});
    SampleProject project(slave.port(), {}, {}, {deviceTag(50, "hr50_u16", "HR50")}, startScreenWith({display}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *number = host.shown<KNumInputDisplay>("scaledInput");
    ASSERT_NE(number, nullptr);
    const auto shown = [&] { return shownNumber(number); };
    ASSERT_TRUE(waitUntil([&] { return shown() == QLatin1String("5"); })) << qPrintable(shown());

    // ENT without typing, then an entry of 6: (6 - 5) / 0.1 is raw 10.
    const struct
    {
        const char *typed;
        int raw;
    } entries[] = {{"", 7}, {"6", 10}};
    // The order of the entries matters: both rounds expect the keypad to open with 5, which holds
    // for the second because the first leaves 7 in the register. An entry added after 6 would find
    // 6 there.
    for (const auto &entry : entries) {
        QTest::qWait(250);
        QTest::mouseClick(number, Qt::LeftButton);
        InputPanel *keypad = shownKeyboard();
        ASSERT_NE(keypad, nullptr);
        EXPECT_EQ(entryText(keypad), QStringLiteral("5"));
        // The first key typed replaces the number offered: "6" gives 6 and raw 10, where appending
        // would give 56 and raw 510.
        typeOn(keypad, QLatin1String(entry.typed));
        // A fixed wait, because the first round expects no change and so has nothing to poll for.
        QTest::qWait(500);
        EXPECT_EQ(slave.readRegister(49), entry.raw) << "after typing \"" << entry.typed << '"';
        // Whole-number division is enough for both entries: 7 / 10 is 0 and shows 5, 10 / 10 is 1
        // and shows 6.
        ASSERT_TRUE(waitUntil([&] { return shown() == QString::number(5 + entry.raw / 10); })) << qPrintable(shown());
    }
    host.shutDown();
}

// The é tells the encodings apart. In Latin-1 it is the single byte E9, so four characters fill
// two registers; in UTF-8 it would be C3 A9, and the text would spill into the third register.
TEST(PanelHostInputs, ATextKeepsItsLatin1BytesThroughTheKeyboard)
{
    // "Café" in HR20 as the bytes 43 61 66 E9, lower byte of each register first.
    SampleOnSlave sample({"HR:19=24899,59750,0,0,0"});
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openInputsScreen(host);
    auto *text = host.shown<KTextInputDisplay>("textInput");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("Caf\u00e9"); })) << qPrintable(text->text());

    QTest::mouseClick(text, Qt::LeftButton);
    InputPanel *keyboard = shownKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(entryText(keyboard), QStringLiteral("Caf\u00e9"));
    typeOn(keyboard, QString());
    QTest::qWait(500);
    // The third register is read too, so that a text grown by a byte on its way through the
    // keyboard is noticed.
    EXPECT_EQ(sample.slave.readRegisters(19, 3), QVector<quint16>({24899, 59750, 0}));

    // A changed text goes out as Latin-1 too: "Cafés".
    QTest::qWait(250);
    QTest::mouseClick(text, Qt::LeftButton);
    keyboard = shownKeyboard();
    ASSERT_NE(keyboard, nullptr);
    // The text is put into the entry field directly and ENT alone is pressed: what is tested is
    // how the text is encoded, not the keys.
    keyboard->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->setText(QStringLiteral("Caf\u00e9s"));
    typeOn(keyboard, QString());
    // The fifth character takes the lower byte of the third register, and the upper byte stays
    // zero: 0x0073 is "s" alone.
    EXPECT_TRUE(waitUntil(
        [&] { return sample.slave.readRegisters(19, 3) == QVector<quint16>({24899, 59750, 0x0073}); }))
        << qPrintable(text->text());
    host.shutDown();
}

// Cutting 8888 to two digits would show 88, which looks like a valid reading. The display must
// show marks instead, and return to digits once a value fits.
TEST(PanelHostInputs, ANumberTooLongForItsDisplayShowsThatItDoesNotFit)
{
    ModbusTestSlave slave({"HR:49=8888"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const QJsonObject display = numberDisplay("twoDigits", {40, 40, 200, 60}, {{"totalDigits", 2}, {"type", "Display"}});
    SampleProject project(slave.port(), {}, {}, {deviceTag(50, "hr50_u16", "HR50")}, startScreenWith({display}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    auto *number = host.shown<KNumInputDisplay>("twoDigits");
    ASSERT_NE(number, nullptr);
    const auto shown = [&] { return shownNumber(number); };
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("##"); })) << qPrintable(shown());
    ASSERT_TRUE(slave.writeRegister(49, 42));
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("42"); })) << qPrintable(shown());
    host.shutDown();
}

// The project has no device, so the tag gets no value during the test and a 0 on the display would
// be an invented reading.
TEST(PanelHostInputs, ADisplayShowsNoNumberUntilItsFirstValueArrives)
{
    const QJsonObject display = numberDisplay("waiting", {40, 40, 200, 60}, {{"totalDigits", 6}, {"type", "Display"}});
    SampleProject project(SampleProject::NoDevice, {}, {}, {deviceTag(50, "hr50_u16", "HR50")}, startScreenWith({display}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // As the screen first shows: no value can have come yet.
    auto *number = host.window()->findChild<KNumInputDisplay *>(QStringLiteral("waiting"));
    ASSERT_NE(number, nullptr);
    number->grab();
    // Any placeholder will do as long as it holds no digit.
    EXPECT_FALSE(number->displayText().contains(QRegularExpression(QStringLiteral("\\d"))))
        << qPrintable(number->displayText());
    host.shutDown();
}

TEST(PanelHostInputs, TheKeypadsRefusalShowsOnThePanelAndIsLogged)
{
    SampleOnSlave sample({"HR:9=0,16712"});
    ASSERT_TRUE(sample.isReady());
    // The boxes as the host shows them, not as the tests' recorder takes them.
    MessageBoxHook::setHandler({});
    // Puts the recorder back on every way out, including a failed ASSERT, so that later tests do
    // not stop at a real box. It is declared before the host and so acts after the host is
    // destroyed.
    struct RecorderBack
    {
        ~RecorderBack() { MessageBoxRecorder::install(); }
    } recorderBack;
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openInputsScreen(host);
    auto *number = host.shown<KNumInputDisplay>("floatInput");
    ASSERT_NE(number, nullptr);
    QTest::mouseClick(number, Qt::LeftButton);
    InputPanel *keypad = shownKeyboard();
    ASSERT_NE(keypad, nullptr);

    // The box waits for the operator: it is answered from the event loop.
    QString shownText;
    bool overThePanel = false;
    // The timer must be set before typing: the ENT click does not return while the box is open,
    // and the timer fires from the box's own event loop.
    QTimer::singleShot(300, host.window(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no message box open the text stays empty, and the check after the typing reports
        // it.
        if (!box)
            return;
        shownText = box->text();
        overThePanel = box->isVisible() && box->parentWidget() && box->parentWidget()->window() == host.window();
        // Accepting the box ends its event loop and lets typeOn return; without it the test would
        // hang. The text and the parent are read beforehand, while the box is still there.
        box->accept();
    });
    typeOn(keypad, QStringLiteral("1500"));  // beyond the display's maximum of 1000
    EXPECT_FALSE(shownText.isEmpty()) << "no box showed";
    EXPECT_TRUE(overThePanel);
    // The log must hold the very text the operator saw, so the expected wording is not repeated
    // here.
    EXPECT_TRUE(host.err().contains(shownText)) << qPrintable(host.err());
    host.shutDown();
}

// The two displays ask for different keyboards, one for hexadecimal digits and one for text, and
// both have to fit into 320 x 240.
TEST(PanelHostInputs, OnASmallPanelEveryKeyOfTheKeyboardsLiesOnTheScreen)
{
    const QJsonArray controls{
        QJsonObject{{"class", "KNumInputDisplay"}, {"name", "hexInput"}, {"geometry", QJsonArray{10, 10, 140, 40}},
                    {"properties", QJsonObject{{"BaseSystem", "Hex"}, {"totalDigits", 4}}}, {"tags", QJsonObject{{"tagID", "hr1_u16"}}}},
        QJsonObject{{"class", "KTextInputDisplay"}, {"name", "textInput"}, {"geometry", QJsonArray{10, 60, 140, 40}},
                    {"tags", QJsonObject{{"tagID", "hr20_text"}}}}};
    const QJsonArray smallStart{QJsonObject{{"id", 1}, {"name", "Overview"}, {"width", 320}, {"height", 240}, {"controls", controls}}};
    SampleProject project(SampleProject::NoDevice, {}, {}, {}, smallStart);
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_EQ(host.window()->size(), QSize(320, 240));
    // Keyboards are placed in the panel's coordinates, as the panel's window fills its screen.
    const QRect screen(QPoint(0, 0), host.window()->size());

    for (const char *name : {"hexInput", "textInput"}) {
        auto *display = host.shown<QWidget>(name);
        ASSERT_NE(display, nullptr) << name;
        QTest::qWait(250);
        QTest::mouseClick(display, Qt::LeftButton);
        InputPanel *keyboard = shownKeyboard();
        ASSERT_NE(keyboard, nullptr) << name;
        EXPECT_TRUE(screen.contains(keyboard->geometry()))
            << name << " at " << keyboard->x() << "," << keyboard->y() << " " << keyboard->width() << "x" << keyboard->height();
        // The keys are checked one by one because a child widget can reach beyond its parent's
        // frame even when that frame fits the screen.
        for (QPushButton *key : keyboard->findChildren<QPushButton *>()) {
            // isVisibleTo asks whether the key would show with the keyboard, so keys the keyboard
            // itself hides are left out.
            if (!key->isVisibleTo(keyboard))
                continue;
            // The key's place within the keyboard plus the keyboard's place on the panel gives
            // panel coordinates, also for keys nested in inner widgets.
            const QRect onScreen(keyboard->pos() + key->mapTo(keyboard, QPoint(0, 0)), key->size());
            EXPECT_TRUE(screen.contains(onScreen)) << name << ": " << qPrintable(InputPanel::keyValue(key));
        }
        // Closed without ENT, so that the next round gets the keyboard of its own display.
        keyboard->close();
    }
    host.shutDown();
}

// The value 9876543210 does not fit in 32 bits: cut to them it would show as 1286608618. It
// therefore checks the full width as well as the return to the screen.
TEST(PanelHostInputs, AnInternalMemory64BitValueShowsAgainOnEveryReturnToItsScreen)
{
    const QJsonArray tags{QJsonObject{{"id", 60}, {"name", "im_i64"}, {"link", 1}, {"type", 10}, {"address", "@20"}}};
    const QJsonObject display =
        numberDisplay("wide", {40, 40, 320, 60}, {{"totalDigits", 14}, {"maxValue", 999999999999.0}}, "im_i64");
    // The test replaces the start screen, so it must bring its own button to screen 2; the way
    // back is that screen's overviewButton.
    const QJsonObject toDetails{{"class", "KCommandButton"}, {"name", "detailsButton"}, {"geometry", QJsonArray{40, 400, 160, 60}},
                                {"properties", QJsonObject{{"text0", "Details"}, {"text1", "Details"}}},
                                {"actions", QJsonObject{{"ClickAction", QJsonArray{QJsonObject{
                                    {"processor", "SystemKActionProcessor"}, {"action", "ChangeScreen"}, {"argument", "0"},
                                    {"parameters", QJsonObject{{"Screen Num", 2}}}}}}}}};
    ModbusTestSlave slave({"HR:0=5"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    // A display fed by the slave on the same screen, so that values from a device are being read
    // while the internal one is watched.
    const QJsonObject counter =
        numberDisplay("counter", {40, 140, 320, 60}, {{"totalDigits", 6}, {"type", "Display"}}, "hr1_u16");
    SampleProject project(slave.port(), {}, {}, tags, startScreenWith({display, toDetails, counter}));
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    // Watching makes the host print the tag's values. The check at the end accepts one "im_i64 0"
    // line, from before the entry, but not a second one.
    options.watchedTags = QStringList{QStringLiteral("im_i64")};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    // The display is looked up on every call because a screen change may replace it, and a kept
    // pointer could then dangle. While it is missing the text is empty and the waits go on.
    const auto shown = [&] {
        auto *number = host.window()->findChild<KNumInputDisplay *>(QStringLiteral("wide"));
        return number ? shownNumber(number) : QString();
    };
    auto *number = host.shown<KNumInputDisplay>("wide");
    ASSERT_NE(number, nullptr);
    QTest::qWait(250);
    QTest::mouseClick(number, Qt::LeftButton);
    InputPanel *keypad = shownKeyboard();
    ASSERT_NE(keypad, nullptr);
    keypad->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->setText(QStringLiteral("9876543210"));
    typeOn(keypad, QString());
    ASSERT_TRUE(waitUntil([&] { return shown() == QLatin1String("9876543210"); })) << qPrintable(shown() + host.err());
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(host.click("detailsButton"));
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
        ASSERT_TRUE(host.click("overviewButton"));
        // Screen 1 must be back before the value is looked at, or the check could see the display
        // from before the change.
        ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 1; }));
        EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("9876543210"); }, 3000))
            << "return " << round << ": " << qPrintable(shown());
    }
    // The watched value never fell back to 0 either.
    EXPECT_FALSE(host.out().contains(QRegularExpression(QStringLiteral("im_i64 0\\n.*im_i64 0\\n"), QRegularExpression::DotMatchesEverythingOption)))
        << qPrintable(host.out());
    host.shutDown();
}
