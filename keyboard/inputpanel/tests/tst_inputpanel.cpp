// The character keyboard engine: keys, pages, case, limits, idle close.

#include "keyboardtesting.h"

#include "kcolormanagement.h"
#include "kkeyboardbutton.h"
#include "kstandardcolortheme.h"
#include "messageboxhook.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

namespace {

QStringList characters(const QString &text)
{
    QStringList keys;
    for (const QChar c : text)
        keys << QString(c);
    return keys;
}

TEST_F(KeyboardTest, TheWideLandscapeFormMakesAWideCharacterKeyboardOfItsSize)
{
    auto keyboard = makeKeyboard();
    EXPECT_EQ(keyboard->getCharKeyboardType(), 5);
    EXPECT_EQ(keyboard->checkType(), InputPanel::WideCharacter);
    EXPECT_EQ(keyboard->minimumSize(), QSize(800, 262));
    EXPECT_EQ(keyboard->maximumSize(), QSize(800, 262));
    EXPECT_TRUE(keyboard->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(keyboard->windowTitle(), QStringLiteral("Character keyboard"));
    EXPECT_FALSE(keyboard->windowIcon().isNull());
    EXPECT_EQ(keyboard->findChildren<QPushButton *>().size(), 108);
    EXPECT_FALSE(keyboard->findChild<QLineEdit *>()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(KeyboardTest, EnterRefusesAnEntryLongerThanTheLimit)
{
    auto keyboard = makeKeyboard();
    keyboard->setCharNum(20);
    EXPECT_EQ(keyboard->windowTitle(), QStringLiteral("Character keyboard(Max.:20)"));
    EXPECT_EQ(keyboard->findChild<QLabel *>(QStringLiteral("label_stringLength"))->text(), QStringLiteral("Max:20"));
    QSignalSpy generated(keyboard.get(), &InputPanel::characterGenerated);
    keyboard->show();

    const QString tooLong = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");
    press(*keyboard, characters(tooLong) << QStringLiteral("ENT"));
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    const MessageBoxHook::Request warning = MessageBoxRecorder::requests().first();
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.title, QStringLiteral("Warning"));
    EXPECT_EQ(warning.text, QStringLiteral("Out of border length"));
    EXPECT_EQ(warning.fontFamily, QStringLiteral("unifont"));
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(entry(*keyboard), tooLong) << "the entry stays";
    EXPECT_TRUE(generated.isEmpty());

    press(*keyboard, {QStringLiteral("Q")});
    EXPECT_EQ(entry(*keyboard), QStringLiteral("Q")) << "the next character replaces the refused entry";
    press(*keyboard, characters(QStringLiteral("WERTYUIOPASDFGHJKLZ")) << QStringLiteral("ENT"));
    ASSERT_EQ(generated.size(), 1) << "exactly 20 characters pass";
    EXPECT_EQ(generated.first().first().toString(), QStringLiteral("QWERTYUIOPASDFGHJKLZ"));
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_TRUE(entry(*keyboard).isEmpty());
}

TEST_F(KeyboardTest, TheWarningBoxLeavesTheApplicationFontAlone)
{
    auto keyboard = makeKeyboard();
    keyboard->setCharNum(0);
    keyboard->show();
    const QFont before = QApplication::font();
    QFont duringBox;
    bool tickingDuringBox = true;
    const MessageBoxHook::Handler previous = MessageBoxHook::setHandler([&](const MessageBoxHook::Request &) {
        duringBox = QApplication::font();
        tickingDuringBox = ticker->isActive();
        return QMessageBox::Ok;
    });
    press(*keyboard, {QStringLiteral("A"), QStringLiteral("ENT")});
    MessageBoxHook::setHandler(previous);
    EXPECT_EQ(duringBox, before);
    EXPECT_EQ(QApplication::font(), before);
    EXPECT_FALSE(tickingDuringBox) << "the idle count pauses while the box is open";
    EXPECT_TRUE(ticker->isActive());
}

TEST_F(KeyboardTest, AStartTextIsReplacedByTheFirstTypedCharacter)
{
    const struct
    {
        QStringList keys;
        const char *entry;
    } cases[] = {
        {{QStringLiteral("X")}, "X"},
        {{QStringLiteral("DEL")}, "ab"},
        {{QStringLiteral("DEL"), QStringLiteral("X")}, "abX"},
        {{QStringLiteral("& ")}, "abc "},
        {{QStringLiteral("& "), QStringLiteral("X")}, "X"},
        {{QStringLiteral("CLR"), QStringLiteral("X")}, "X"},
        {{QStringLiteral("&&")}, "&"},
        {{QStringLiteral("-"), QStringLiteral(".")}, "-."},
    };
    auto keyboard = makeKeyboard();
    for (const auto &c : cases) {
        keyboard->setDefaultText(QStringLiteral("abc"));
        press(*keyboard, c.keys);
        EXPECT_EQ(entry(*keyboard), QLatin1String(c.entry)) << c.keys.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(KeyboardTest, AStartTextLosesItsTrailingNulCharacters)
{
    auto keyboard = makeKeyboard();
    keyboard->setDefaultText(QStringLiteral("ab") + QChar(0) + QChar(0));
    EXPECT_EQ(entry(*keyboard), QStringLiteral("ab"));
    keyboard->appendKey(QStringLiteral("Z"));
    EXPECT_EQ(entry(*keyboard), QStringLiteral("Z"));
    keyboard->appendKey(QStringLiteral("Y"));
    EXPECT_EQ(entry(*keyboard), QStringLiteral("ZY"));
}

TEST_F(KeyboardTest, ScannedInputReplacesTheEntryButKeepsAStartTextPending)
{
    auto keyboard = makeKeyboard();
    keyboard->setDefaultText(QStringLiteral("abc"));
    keyboard->externInput(QByteArray("4711\xc3\xa9"));
    EXPECT_EQ(entry(*keyboard), QStringLiteral("4711\u00e9"));
    press(*keyboard, {QStringLiteral("X")});
    EXPECT_EQ(entry(*keyboard), QStringLiteral("X"));
}

TEST_F(KeyboardTest, PasswordEchoOnRequest)
{
    auto keyboard = makeKeyboard();
    auto *line = keyboard->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"));
    keyboard->hideInput();
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    keyboard->showInput();
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
}

TEST_F(KeyboardTest, AltStepsThroughEnabledPagesAndBackToTheFirst)
{
    auto keyboard = makeKeyboard();
    auto *pages = keyboard->findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
    press(*keyboard, {QStringLiteral("ALT")});
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("page_2"));
    keyboard->changePage();
    EXPECT_EQ(pages->currentIndex(), 0);

    auto *third = new QWidget;
    pages->addWidget(third);
    pages->widget(1)->setEnabled(false);
    keyboard->changePage();
    EXPECT_EQ(pages->currentWidget(), third) << "a disabled page is passed over";
    keyboard->changePage();
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(KeyboardTest, CapSwitchesTheCaseOfLetterKeysOnly)
{
    auto keyboard = makeKeyboard();
    keyboard->show();
    press(*keyboard, {QStringLiteral("CAP"), QStringLiteral("q"), QStringLiteral("1")});
    EXPECT_EQ(key(*keyboard, QStringLiteral("w"))->text(), QStringLiteral("w"));
    EXPECT_EQ(key(*keyboard, QStringLiteral("DEL"))->text(), QStringLiteral("DEL"));
    EXPECT_EQ(KeyTable::keyValue(key(*keyboard, QStringLiteral("& "))), QStringLiteral("& "));
    press(*keyboard, {QStringLiteral("CAP"), QStringLiteral("Q")});
    EXPECT_EQ(entry(*keyboard), QStringLiteral("q1Q"));
    EXPECT_EQ(key(*keyboard, QStringLiteral("W"))->text(), QStringLiteral("W"));
}

TEST_F(KeyboardTest, EnterClosesBeforeItHandsOverTheText)
{
    auto keyboard = makeKeyboard();
    keyboard->show();
    QStringList order;
    QObject::connect(keyboard.get(), &InputPanel::closeWidget, [&](QObject *closed) {
        EXPECT_EQ(closed, keyboard.get());
        order << QStringLiteral("closed");
    });
    QObject::connect(keyboard.get(), &InputPanel::characterGenerated,
                     [&](const QString &text) { order << text; });
    press(*keyboard, {QStringLiteral("O"), QStringLiteral("K"), QStringLiteral("ENT")});
    EXPECT_EQ(order, QStringList({QStringLiteral("closed"), QStringLiteral("OK")}));

    order.clear();
    keyboard->show();
    press(*keyboard, {QStringLiteral("N"), QStringLiteral("ESC")});
    EXPECT_EQ(order, QStringList({QStringLiteral("closed")})) << "escape hands over nothing";
    EXPECT_TRUE(entry(*keyboard).isEmpty());
}

TEST_F(KeyboardTest, TabAsksForTheNextFocusWidget)
{
    auto keyboard = makeKeyboard();
    QSignalSpy next(keyboard.get(), &InputPanel::nextFocusWidget);
    press(*keyboard, {QStringLiteral("TAB")});
    EXPECT_EQ(next.size(), 1);
    EXPECT_TRUE(entry(*keyboard).isEmpty());
}

TEST_F(KeyboardTest, AShownKeyboardLeftAloneClosesOnTheFortiethTick)
{
    auto keyboard = makeKeyboard();
    QSignalSpy closed(keyboard.get(), &InputPanel::closeWidget);
    QSignalSpy generated(keyboard.get(), &InputPanel::characterGenerated);
    ticker->tick(100);
    keyboard->show();
    EXPECT_TRUE(keyboard->isVisible()) << "ticks while hidden do not count";

    ticker->tick(30);
    press(*keyboard, {QStringLiteral("A")});
    ticker->tick(39);
    EXPECT_TRUE(keyboard->isVisible()) << "a key starts the count again";
    keyboard->appendKey(QStringLiteral("7"));
    ticker->tick();
    EXPECT_FALSE(keyboard->isVisible()) << "typed-in text does not";
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(generated.isEmpty());

    keyboard->show();
    ticker->tick(39);
    EXPECT_TRUE(keyboard->isVisible()) << "showing starts the count again";
    ticker->tick();
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(KeyboardTest, TheRealIdleTickIsOneSecond)
{
    InputPanel keyboard({800, 480});
    EXPECT_EQ(IdleTicker::IntervalMs, 1000);
    TimerIdleTicker real;
    real.start();
    EXPECT_TRUE(real.isActive());
}

// A keyboard of hand-made keys.
class HandMadeKeyboard : public InputPanel
{
public:
    explicit HandMadeKeyboard(const QStringList &values)
    {
        for (const QString &value : values) {
            auto *key = new KKeyboardButton(this);
            key->setText(value);
            KeyTable::setKeyValue(key, value);
            keys << key;
        }
    }

    QStringList values() const
    {
        QStringList values;
        for (const QPushButton *key : keys)
            values << KeyTable::keyValue(key);
        return values;
    }

    QList<QPushButton *> keys;
};

TEST_F(KeyboardTest, OnlyEnabledCharacterKeysAreScrambled)
{
    HandMadeKeyboard keyboard({QStringLiteral("ENT"), QStringLiteral("a"), QStringLiteral("."), QStringLiteral("b"),
                               QStringLiteral("x"), QStringLiteral("c"), QStringLiteral("-"), QStringLiteral("TAB")});
    keyboard.keys.at(4)->setEnabled(false);
    QList<int> bounds;
    keyboard.setRandomSource([&](int bound) {
        bounds << bound;
        return bound - 1;
    });
    // Shuffleable: a, b, c, TAB. The first two draw; the last two keep
    // their places among what is left.
    keyboard.randomKey();
    EXPECT_EQ(bounds, QList<int>({4, 3}));
    EXPECT_EQ(keyboard.values(), QStringList({QStringLiteral("ENT"), QStringLiteral("TAB"), QStringLiteral("."),
                                              QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("b"),
                                              QStringLiteral("-"), QStringLiteral("a")}));
    EXPECT_EQ(keyboard.keys.at(1)->text(), QStringLiteral("TAB")) << "the label moves with the value";
}

TEST_F(KeyboardTest, WithThreeKeysOnlyTheFirstTradesPlaces)
{
    HandMadeKeyboard keyboard({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    int draws = 0;
    keyboard.setRandomSource([&](int) {
        ++draws;
        return 2;
    });
    keyboard.randomKey();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(keyboard.values(), QStringList({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(KeyboardTest, ScramblingTheWideFormKeepsItsKeysAndFunctionKeys)
{
    auto keyboard = makeKeyboard();
    QList<QPushButton *> keys = keyboard->findChildren<QPushButton *>();
    QStringList before;
    for (const QPushButton *key : keys)
        before << KeyTable::keyValue(key);
    QList<QPushButton *> shuffleable = keys;
    InputPanel::filterFuncKey(shuffleable);
    EXPECT_EQ(shuffleable.size(), 108 - 25 - 2 * 6 - 2 - 1) << "blanks, the six function keys per page, . and - go";

    int draws = 0;
    keyboard->setRandomSource([&](int bound) {
        ++draws;
        return (draws * 7) % bound;
    });
    keyboard->randomKey();
    EXPECT_EQ(draws, shuffleable.size() - 2);
    QStringList after;
    for (int i = 0; i < keys.size(); ++i) {
        after << KeyTable::keyValue(keys.at(i));
        if (!shuffleable.contains(keys.at(i))) {
            EXPECT_EQ(after.last(), before.at(i)) << keys.at(i)->objectName().toStdString();
        }
    }
    EXPECT_NE(after, before);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(KeyboardTest, ABaseColourColoursKeysTextAndBackground)
{
    auto keyboard = makeKeyboard();
    const struct
    {
        QColor base;
        int textLightness;
        int backgroundLightness;
    } cases[] = {
        {QColor::fromHsl(200, 100, 100), 228, 150},
        {QColor::fromHsl(10, 50, 128), 0, 178},
        {QColor::fromHsl(10, 50, 220), 92, 250},
    };
    for (const auto &c : cases) {
        keyboard->changeColorBase(c.base);
        EXPECT_EQ(keyboard->backgroundColor().lightness(), c.backgroundLightness);
        const QPushButton *anyKey = key(*keyboard, QStringLiteral("ENT"));
        EXPECT_EQ(anyKey->palette().color(QPalette::Button), c.base);
        EXPECT_NEAR(anyKey->palette().color(QPalette::ButtonText).lightness(), c.textLightness, 1);
        EXPECT_EQ(keyboard->palette().color(QPalette::ButtonText).lightness(), c.textLightness);
    }
}

TEST_F(KeyboardTest, AColourIndexPicksOneOfTheThemesBaseColours)
{
    auto keyboard = makeKeyboard();
    const QVector<QColor> base = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getBaseColor();
    ASSERT_EQ(base.size(), 12);
    keyboard->changeColorBase(5);
    EXPECT_EQ(key(*keyboard, QStringLiteral("ENT"))->palette().color(QPalette::Button), base.at(5));
    const QColor background = keyboard->backgroundColor();
    keyboard->changeColorBase(12);
    keyboard->changeColorBase(-1);
    EXPECT_EQ(keyboard->backgroundColor(), background) << "an index outside the base colours changes nothing";
}

TEST_F(KeyboardTest, TheBackgroundIsPaintedInTheKeyboardColour)
{
    auto keyboard = makeKeyboard();
    keyboard->changeColorBase(QColor::fromHsl(120, 200, 60));
    const QImage image = keyboard->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), keyboard->backgroundColor().rgb());
}

} // namespace

namespace {

TEST_F(KeyboardTest, EachPanelGetsItsFormAndTheFormsSize)
{
    const struct
    {
        QSize panel;
        int charType;
        int type;
        QSize size;
    } cases[] = {
        {{800, 480}, 5, InputPanel::WideCharacter, {800, 262}},   {{480, 272}, 4, InputPanel::Character, {450, 251}},
        {{272, 480}, 1, InputPanel::Character, {248, 456}},       {{480, 800}, 2, InputPanel::WideCharacter, {470, 352}},
        {{1280, 800}, 6, InputPanel::WideCharacter, {1064, 343}}, {{800, 1280}, 3, InputPanel::WideCharacter, {647, 485}},
        {{1024, 600}, 5, InputPanel::WideCharacter, {800, 262}},  {{640, 480}, 2, InputPanel::WideCharacter, {470, 352}},
        {{320, 240}, 4, InputPanel::Character, {450, 251}},       {{800, 800}, 2, InputPanel::WideCharacter, {470, 352}},
        {{1280, 768}, 5, InputPanel::WideCharacter, {800, 262}},  {{1280, 1280}, 2, InputPanel::WideCharacter, {470, 352}},
    };
    for (const auto &c : cases) {
        auto keyboard = makeKeyboard(c.panel);
        EXPECT_EQ(keyboard->getCharKeyboardType(), c.charType) << c.panel.width() << " x " << c.panel.height();
        EXPECT_EQ(keyboard->checkType(), c.type) << c.panel.width() << " x " << c.panel.height();
        EXPECT_EQ(keyboard->minimumSize(), c.size) << c.panel.width() << " x " << c.panel.height();
        EXPECT_EQ(keyboard->maximumSize(), c.size) << c.panel.width() << " x " << c.panel.height();
    }
}

TEST_F(KeyboardTest, ThePageKeyCyclesThroughEveryFormsPages)
{
    const struct
    {
        QSize panel;
        QStringList cycle;
    } cases[] = {
        {{480, 272}, {"page_2", "page", "page_3", "page_2"}},
        {{272, 480}, {"page_2", "page_3", "page_2"}},
        {{800, 480}, {"page", "page_2", "page"}},
        {{480, 800}, {"page", "page_2", "page"}},
        {{1280, 800}, {"page", "page_2", "page"}},
        {{800, 1280}, {"page", "page_2", "page"}},
    };
    for (const auto &c : cases) {
        auto keyboard = makeKeyboard(c.panel);
        auto *pages = keyboard->findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
        QStringList seen{pages->currentWidget()->objectName()};
        QStringList labels;
        for (int step = 1; step < c.cycle.size(); ++step) {
            // The page key of the page shown.
            for (QPushButton *key : pages->currentWidget()->findChildren<QPushButton *>()) {
                if (KeyTable::keyValue(key) == QLatin1String("ALT")) {
                    labels << key->text();
                    key->click();
                    break;
                }
            }
            seen << pages->currentWidget()->objectName();
        }
        EXPECT_EQ(seen, c.cycle) << c.panel.width() << " x " << c.panel.height();
        if (c.panel == QSize(480, 272)) {
            EXPECT_EQ(labels, QStringList({"abc", "123", "ABC"}));
        }
    }
}

TEST_F(KeyboardTest, ThePortraitSmallFormShowsTheLimitInItsEntryLine)
{
    auto keyboard = makeKeyboard({272, 480});
    keyboard->setCharNum(12);
    EXPECT_EQ(keyboard->findChild<QLabel *>(QStringLiteral("label_stringLength"))->text(), QStringLiteral("12"));
    EXPECT_EQ(keyboard->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("Max:12"));
    for (QSize panel : {QSize(480, 272), QSize(1280, 800), QSize(480, 800)}) {
        auto other = makeKeyboard(panel);
        other->setCharNum(12);
        EXPECT_EQ(other->findChild<QLabel *>(QStringLiteral("label_stringLength"))->text(), QStringLiteral("Max:12"));
        EXPECT_TRUE(other->findChild<QLineEdit *>()->placeholderText().isEmpty());
    }
}

// The form's placeholder caption is no limit: a keyboard without one shows
// no length, and one whose limit is lifted takes any length again.
TEST_F(KeyboardTest, WithoutALimitNoLengthShowsAndEnterTakesAnyLength)
{
    for (QSize panel : {QSize(800, 480), QSize(272, 480), QSize(480, 272), QSize(1280, 800), QSize(480, 800)}) {
        SCOPED_TRACE(panel.width());
        auto keyboard = makeKeyboard(panel);
        auto *length = keyboard->findChild<QLabel *>(QStringLiteral("label_stringLength"));
        EXPECT_EQ(length->text(), QString());
        keyboard->setCharNum(3);
        keyboard->clearCharNum();
        EXPECT_EQ(length->text(), QString());
        EXPECT_TRUE(keyboard->findChild<QLineEdit *>()->placeholderText().isEmpty());
        EXPECT_EQ(keyboard->windowTitle(), QStringLiteral("Character keyboard"));
    }
    auto keyboard = makeKeyboard();
    keyboard->setCharNum(3);
    keyboard->clearCharNum();
    QSignalSpy generated(keyboard.get(), &InputPanel::characterGenerated);
    keyboard->show();
    press(*keyboard, characters(QStringLiteral("ABCDEFGHIJ")) << QStringLiteral("ENT"));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    ASSERT_EQ(generated.size(), 1);
    EXPECT_EQ(generated.first().first().toString(), QStringLiteral("ABCDEFGHIJ"));
}

TEST_F(KeyboardTest, EachUseStartsOnTheFirstPageInTheFormsCase)
{
    auto keyboard = makeKeyboard();
    auto *pages = keyboard->findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
    const auto shows = [&](const QString &text) {
        const QList<QPushButton *> keys = keyboard->findChildren<QPushButton *>();
        return std::any_of(keys.begin(), keys.end(), [&](QPushButton *k) {
            return k->text() == text && KeyTable::keyValue(k) == text;
        });
    };
    keyboard->show();
    press(*keyboard, {QStringLiteral("CAP"), QStringLiteral("ALT")});
    ASSERT_EQ(pages->currentIndex(), 1);
    ASSERT_TRUE(shows(QStringLiteral("q")));
    keyboard->showFirstLayout();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(shows(QStringLiteral("Q")));
    EXPECT_FALSE(shows(QStringLiteral("q")));
    keyboard->showFirstLayout();
    EXPECT_TRUE(shows(QStringLiteral("Q"))) << "a second start changes nothing";
}

} // namespace
