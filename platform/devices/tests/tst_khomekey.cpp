// The hardware keys, their records fed through a pipe.
#include "devicetesting.h"
#include "hardwarekeyhost.h"
#include "khomekey.h"
#include "khost.h"
#include "waituntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The keyboard and the screen saver as the test sets them.
class FakeKeyHost : public HardwareKeyHost
{
public:
    FakeKeyHost() { setInstance(this); }
    ~FakeKeyHost() override { setInstance(nullptr); }

    int visibleKeyboardType() const override { return keyboardType; }
    bool isScreenSaverShown() const override { return screenSaver; }
    void turnOffScreenSaver() override
    {
        screenSaver = false;
        ++turnedOff;
    }

    int keyboardType = -1;
    bool screenSaver = false;
    int turnedOff = 0;
};

// A focused line edit that notes the keys it gets: "+Key" for a press,
// "-Key" for a release, "r" after a key marked auto-repeat.
class KeyLog : public QLineEdit
{
public:
    QStringList keys;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys << (event->type() == QEvent::KeyPress ? "+" : "-") + QKeySequence(key->key()).toString() +
                        (key->isAutoRepeat() ? "r" : "");
            return true;
        }
        return QLineEdit::event(event);
    }
};

class KHomeKeyTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
        writeEnd = ends[1];
        keys = std::make_unique<KHomeKey>(ends[0]);
        log.show();
        log.activateWindow();
        log.setFocus();
        ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == &log; }));
    }
    void TearDown() override
    {
        keys.reset();
        ::close(writeEnd);
        KHost::setExit(false);
        DeviceTest::TearDown();
    }

    void feed(int code, int value, int type = EV_KEY)
    {
        input_event event{};
        event.type = quint16(type);
        event.code = quint16(code);
        event.value = value;
        ASSERT_EQ(::write(writeEnd, &event, sizeof event), ssize_t(sizeof event));
    }
    void press(int code)
    {
        feed(code, 1);
        feed(code, 0);
    }
    // Lets the keys read what was fed.
    void settle() { waitUntil([] { return false; }, 50); }

    FakeKeyHost host;
    KeyLog log;
    int writeEnd = -1;
    std::unique_ptr<KHomeKey> keys;
};

// Linux key codes of the keypad.
enum { Key7 = 8, Key1 = 2, Key0 = 11, KeyMinus = 12, KeyF1 = 59, KeyEnter = 28, KeyDot = 52 };

TEST_F(KHomeKeyTest, KeypadKeysFollowTheKeyboardThatIsOpen)
{
    const struct
    {
        int keyboardType;
        int code;
        const char *key;
    } cases[] = {{-1, Key7, "F6"},     {-1, Key0, "Down"},   {-1, Key1, "Left"},  {-1, KeyF1, "F1"},
                 {-1, KeyEnter, "Return"}, {1, KeyF1, "A"},   {1, KeyMinus, "-"},  {1, Key7, "7"},
                 {2, KeyMinus, "F"},   {3, KeyMinus, "F"},    {4, Key0, "0"},      {2, KeyDot, "."}};
    for (const auto &c : cases) {
        host.keyboardType = c.keyboardType;
        log.keys.clear();
        press(c.code);
        settle();
        EXPECT_EQ(log.keys, QStringList({QString("+") + c.key, QString("-") + c.key}))
            << c.keyboardType << " " << c.code;
    }
}

TEST_F(KHomeKeyTest, AReleaseUsesThePatternOfItsPress)
{
    feed(Key7, 1);
    settle();
    host.keyboardType = 1;
    feed(Key7, 0);
    settle();
    EXPECT_EQ(log.keys, QStringList({"+F6", "-F6"}));
}

TEST_F(KHomeKeyTest, AutoRepeatSendsAnotherPressAndOnlyKeyEventsCount)
{
    feed(Key0, 1);
    feed(Key0, 2);
    feed(4, 30, EV_MSC);  // a scan code, whose code would be KEY_3's
    feed(Key0, 0);
    feed(99, 1);  // not a key of the keypad
    settle();
    EXPECT_EQ(log.keys, QStringList({"+Down", "+Down", "-Down"}));
}

TEST_F(KHomeKeyTest, ARecordThatComesInTwoPartsIsReadWhole)
{
    input_event event{};
    event.type = EV_KEY;
    event.code = Key7;
    event.value = 1;
    const char *bytes = reinterpret_cast<const char *>(&event);
    ASSERT_EQ(::write(writeEnd, bytes, 5), 5);
    settle();
    EXPECT_TRUE(log.keys.isEmpty());
    ASSERT_EQ(::write(writeEnd, bytes + 5, sizeof event - 5), ssize_t(sizeof event - 5));
    settle();
    EXPECT_EQ(log.keys, QStringList({"+F6"}));
}

TEST_F(KHomeKeyTest, WhileTheScreenSaverShowsKeysOnlyWakeThePanel)
{
    host.screenSaver = true;
    feed(Key7, 1);
    settle();
    EXPECT_EQ(host.turnedOff, 0);
    feed(Key7, 0);
    settle();
    EXPECT_EQ(host.turnedOff, 1);
    EXPECT_TRUE(log.keys.isEmpty());
    press(Key7);
    settle();
    EXPECT_EQ(log.keys, QStringList({"+F6", "-F6"}));
}

TEST_F(KHomeKeyTest, TheHomeKeyFiresItsActionOrTogglesBetweenTwo)
{
    const KAction on(KACTION_PACKDATA{{"000@System Service:ChangeScreen:001", {{"screen", 1}}}});
    const KAction off(KACTION_PACKDATA{{"000@System Service:ChangeScreen:001", {{"screen", 2}}}});
    keys->setToggleOnKAction(on);
    keys->setToggleOffKAction(off);
    qRegisterMetaType<KACTION_PACKDATA>("KACTION_PACKDATA");
    QSignalSpy fired(keys.get(), &KHomeKey::keySignal);
    const auto screens = [&fired] {
        QList<int> numbers;
        for (const QList<QVariant> &arguments : fired)
            numbers << arguments.first().value<KACTION_PACKDATA>().first().value("screen").toInt();
        fired.clear();
        return numbers;
    };

    press(KHomeKey::HomeKeyCode);
    press(KHomeKey::HomeKeyCode);
    settle();
    EXPECT_EQ(screens(), QList<int>({1, 1}));
    keys->setHomeButtonType(1);
    for (int i = 0; i < 3; ++i)
        press(KHomeKey::HomeKeyCode);
    settle();
    EXPECT_EQ(screens(), QList<int>({1, 2, 1}));
    EXPECT_TRUE(log.keys.isEmpty());
}

TEST_F(KHomeKeyTest, ClosingTheApplicationEndsTheReading)
{
    KHost::setExit(true);
    QSignalSpy fired(keys.get(), &KHomeKey::keySignal);
    press(KHomeKey::HomeKeyCode);
    press(Key7);
    settle();
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_TRUE(log.keys.isEmpty());
}

TEST_F(KHomeKeyTest, ADeviceThatIsMissingLeavesTheKeysSilent)
{
    qputenv("VT_HOMEKEY", QFile::encodeName(inRoot("/dev/input/none")));
    KHomeKey *missing = KHomeKey::getInstance();
    qunsetenv("VT_HOMEKEY");
    EXPECT_EQ(missing->findChild<QSocketNotifier *>(), nullptr);
    EXPECT_NE(keys->findChild<QSocketNotifier *>(), nullptr);
}

} // namespace
