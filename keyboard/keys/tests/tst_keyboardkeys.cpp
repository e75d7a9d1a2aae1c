// The keyboard's themed key and label.

#include "keyboardkeykinds.h"
#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kstandardcolortheme.h"
#include "kkeyboardbutton.h"
#include "kkeyboardlabel.h"
#include "recordingbuzzer.h"
#include "widgetclasstable.h"

#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Expected colours are read from the default theme, so the tests hold no colour values of their
// own for it.
QColor themeColor(int index)
{
    return KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(index);
}

// Samples the middle column but row 2, near the top edge and away from centred text: pixel (30, 2)
// for a 60 by 40 key. The grab also paints the widget, which puts its style sheet on.
QColor centreOf(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() / 2, 2);
}

// Marks the application as the panel runtime while it lives.
class PanelRuntime
{
public:
    PanelRuntime() { qApp->setProperty("wxr_env", true); }
    // Setting an invalid QVariant removes a dynamic property, so later tests run as in the editor
    // again.
    ~PanelRuntime() { qApp->setProperty("wxr_env", QVariant()); }
};

TEST(KKeyboardButton, EveryPressBeepsTheKeyboardSoundOnceBeforeTheButtonReacts)
{
    RecordingBuzzer buzzer;
    KKeyboardButton key;
    key.resize(40, 30);
    QList<int> soundsAtPress;
    int clicks = 0;
    // The button emits pressed from its own press handler, so the copy taken here shows which
    // sounds came before it.
    QObject::connect(&key, &QPushButton::pressed, [&] { soundsAtPress = buzzer.sounds; });
    QObject::connect(&key, &QPushButton::clicked, [&] { ++clicks; });

    QTest::mouseClick(&key, Qt::LeftButton);
    EXPECT_EQ(soundsAtPress, QList<int>({ButtonBuzzer::KeyboardKeySound}));
    QTest::mouseClick(&key, Qt::LeftButton);
    // Two clicks give two sounds, so the release adds none.
    EXPECT_EQ(buzzer.sounds, QList<int>({5, 5}));
    EXPECT_EQ(clicks, 2);
}

TEST(KKeyboardButton, KeysCarryTheirOwnSelectorAndTheThemesKeyColour)
{
    QWidget form;
    KKeyboardButton a(&form);
    KKeyboardButton b(&form);
    a.setGeometry(0, 0, 60, 40);
    b.setGeometry(60, 0, 60, 40);
    const QString idA = a.property("objID").toString();
    EXPECT_FALSE(idA.isEmpty());
    EXPECT_EQ(idA, a.objID());
    EXPECT_NE(idA, b.property("objID").toString());
    // Painting the form paints both keys, and only then do they have style sheets to look at.
    form.grab();
    EXPECT_TRUE(a.styleSheet().contains(QStringLiteral("[objID = \"%1\" ]").arg(idA))) << a.styleSheet().toStdString();
    EXPECT_TRUE(a.hasPrimitiveStyle());

    // A white key colour could be mistaken for a plain background, and the next check would then
    // prove little.
    ASSERT_NE(themeColor(24), QColor(Qt::white));
    EXPECT_EQ(centreOf(a), themeColor(24));

    // A rule for A's selector, given to the whole form, colours A alone.
    a.enableColorTheme(false);
    // With the theme on, a key's own sheet would win over the rule given to the form.
    b.enableColorTheme(false);
    form.setStyleSheet(QStringLiteral("[objID = \"%1\" ] { background-color: #ff0000; }").arg(idA));
    EXPECT_EQ(centreOf(a), QColor(Qt::red));
    EXPECT_NE(centreOf(b), QColor(Qt::red));
}

TEST(KKeyboardButton, KeysTakeTheFontOfTheFormTheyJoinLater)
{
    QWidget form;
    QFont formFont;
    formFont.setPointSize(23);
    form.setFont(formFont);
    auto *page = new QWidget;
    KKeyboardButton key(page);
    // The key exists before its page joins the form, so a sheet put on in the constructor would
    // have fixed the font too early for the 23 points to arrive.
    page->setParent(&form);
    form.grab();
    // Shows that the sheet was really put on, without which the font check would prove nothing.
    EXPECT_FALSE(key.styleSheet().isEmpty());
    EXPECT_EQ(key.font().pointSize(), 23);
    key.setParent(nullptr);
}

TEST(KKeyboardButton, OnlyTheEditorGivesTheKeyAStyleOfItsOwn)
{
    KKeyboardButton inEditor;
    EXPECT_EQ(inEditor.findChildren<QCommonStyle *>().size(), 1);

    // Must be made before the key, whose constructor reads the mark.
    PanelRuntime panel;
    KKeyboardButton inPanel;
    EXPECT_TRUE(inPanel.findChildren<QCommonStyle *>().isEmpty());
}

TEST(KKeyboardLabel, PaintsInTheThemeColoursAndClearsItsSheetWhenTheThemeIsOff)
{
    KKeyboardLabel label;
    label.setText(QStringLiteral("Max:20"));
    label.resize(80, 24);
    EXPECT_FALSE(label.property("objID").toString().isEmpty());

    label.grab();
    const QString sheet = label.styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("background-color:") + themeColor(30).name())) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("border:1px solid ") + themeColor(18).name())) << sheet.toStdString();
    // The leading newline keeps this from matching the end of "background-color:".
    EXPECT_TRUE(sheet.contains(QStringLiteral("\ncolor:") + themeColor(6).name())) << sheet.toStdString();
    const QImage painted = label.grab().toImage();
    EXPECT_EQ(painted.pixelColor(0, 0), themeColor(18)) << "the frame";
    // The border is 1px wide, so (0, 0) lies on the frame and (1, 1) is already fill.
    EXPECT_EQ(painted.pixelColor(1, 1), themeColor(30));

    label.enableColorTheme(false);
    // Switching the theme does not touch the sheet by itself; the paint does, hence a grab after
    // each switch.
    label.grab();
    EXPECT_TRUE(label.styleSheet().isEmpty());
    label.enableColorTheme(true);
    label.grab();
    EXPECT_EQ(label.styleSheet(), sheet);
}

TEST(KeyboardKeyKinds, FormsCreateTheKeyAndTheLabelByName)
{
    KeyboardKeyKinds::registerMissingKinds();
    QWidget parent;
    // The cast checks the type of the created widget, not merely that the name produced one.
    EXPECT_NE(qobject_cast<KKeyboardButton *>(WidgetClassTable::create(QStringLiteral("KKeyboardButton"), &parent)),
              nullptr);
    EXPECT_NE(qobject_cast<KKeyboardLabel *>(WidgetClassTable::create(QStringLiteral("KKeyboardLabel"), &parent)),
              nullptr);
}

} // namespace
