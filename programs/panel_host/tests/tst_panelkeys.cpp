// The K03 keypad's keys, fed through a pipe as key records, reach the
// on-screen keypad the host shows, or the focused control when none is
// open, in the pattern of the keyboard that is open. While the screen saver
// shows, a key only ends it.
#include "hardwarekeyhost.h"
#include "inputpanelcontext.h"
#include "khomekey.h"
#include "panelkeyhost.h"
#include "systemtagmanager.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Linux key codes of the keypad.
enum { Key1 = 2, Key2 = 3, Key7 = 8, Key0 = 11, KeyMinus = 12, KeyEnter = 28, KeyF1 = 59 };

// Notes the keys that reach a widget without a keyboard.
class KeyNotes : public QObject
{
public:
    QList<int> pressed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            pressed << static_cast<QKeyEvent *>(event)->key();
        return QObject::eventFilter(watched, event);
    }
};

class PanelKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.controller().setPanelSize(800, 480);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(plain);
        layout->addWidget(decimal);
        layout->addWidget(hex);
        decimal->setProperty("BaseSystem", "Dec");
        hex->setProperty("BaseSystem", "Hex");
        plain->installEventFilter(&notes);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        HardwareKeyHost::setInstance(&keyHost);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
        writeEnd = ends[1];
        keys = std::make_unique<KHomeKey>(ends[0]);
    }
    void TearDown() override
    {
        keys.reset();
        ::close(writeEnd);
        HardwareKeyHost::setInstance(nullptr);
    }

    // Gives the widget the focus and touches it, as an operator would.
    void touch(QLineEdit *widget)
    {
        QApplication::setActiveWindow(&window);
        widget->setFocus();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Presses and releases the keys, then lets the host read them.
    void type(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            for (int value : {1, 0}) {
                input_event event{};
                event.type = EV_KEY;
                event.code = quint16(code);
                event.value = value;
                ASSERT_EQ(::write(writeEnd, &event, sizeof event), ssize_t(sizeof event));
            }
        }
        waitUntil([] { return false; }, 100);
    }

    TestHost host;
    InputPanelContext context{&host.controller()};
    PanelKeyHost keyHost;
    KeyNotes notes;
    QWidget window;
    QLineEdit *plain = new QLineEdit;
    QLineEdit *decimal = new QLineEdit;
    QLineEdit *hex = new QLineEdit;
    int writeEnd = -1;
    std::unique_ptr<KHomeKey> keys;
};

TEST_F(PanelKeys, WithoutAKeyboardTheDigitsAreFunctionKeysAndArrowsForTheFocusedControl)
{
    plain->setFocus();
    ASSERT_TRUE(waitUntil([this] { return QApplication::focusWidget() == plain; }));
    ASSERT_EQ(context.currentVisibleInputPanel(), nullptr);
    EXPECT_EQ(keyHost.visibleKeyboardType(), -1);
    type({Key7, Key0, Key1, KeyF1});
    EXPECT_EQ(notes.pressed, QList<int>({Qt::Key_F6, Qt::Key_Down, Qt::Key_Left, Qt::Key_F1}));
}

TEST_F(PanelKeys, TheDecimalKeypadTakesDigitsAndTheMinusKey)
{
    touch(decimal);
    ASSERT_NE(context.currentVisibleInputPanel(), nullptr);
    EXPECT_EQ(keyHost.visibleKeyboardType(), 1);
    type({KeyMinus, Key1, Key2, Key0, KeyEnter});
    EXPECT_EQ(decimal->text(), "-120");
    EXPECT_TRUE(notes.pressed.isEmpty());
}

TEST_F(PanelKeys, TheHexadecimalKeypadTakesFunctionKeysAsLettersAndMinusAsF)
{
    touch(hex);
    ASSERT_NE(context.currentVisibleInputPanel(), nullptr);
    EXPECT_EQ(keyHost.visibleKeyboardType(), 2);
    type({KeyF1, KeyMinus, Key1, KeyEnter});
    EXPECT_EQ(hex->text(), QString::number(0xAF1));
}

// The system tags' screen saver, shown before each key.
class PanelKeysOnTheScreenSaver : public PanelKeys, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        PanelKeys::SetUp();
        systemTags = SystemTagManager::instance(QString());
        PanelKeyHost::wakeOnHomeKey(keys.get(), systemTags);
        plain->setFocus();
        systemTags->turnOnScreenSaver();
    }
    void TearDown() override
    {
        SystemTagManager::drop();
        PanelKeys::TearDown();
    }

    SystemTagManager *systemTags = nullptr;
};

TEST_P(PanelKeysOnTheScreenSaver, AKeyOnlyEndsTheScreenSaver)
{
    ASSERT_TRUE(keyHost.isScreenSaverShown());
    type({GetParam()});
    EXPECT_FALSE(systemTags->isScreenSaverOn());
    EXPECT_FALSE(keyHost.isScreenSaverShown());
    EXPECT_TRUE(notes.pressed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeypadAndHomeKey, PanelKeysOnTheScreenSaver, ::testing::Values(Key7, KHomeKey::HomeKeyCode));

} // namespace
