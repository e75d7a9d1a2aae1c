// The character keyboard forms and which panel gets which.

#include "charforms.h"
#include "kkeyboardbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only direct children count, so a button nested deeper would be missed. findChildren follows the
// page's child list, which keeps the order of creation unless a widget is raised or lowered; the
// order tests below rest on that.
QList<KKeyboardButton *> keysOn(QWidget *page)
{
    return page->findChildren<KKeyboardButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// A form built on a widget of its own.
struct BuiltForm
{
    explicit BuiltForm(CharForms::Kind kind) : form(CharForms::create(kind)) { form->setupUi(&widget); }

    // Declared before the form so that it is built first and destroyed last. The buttons live on
    // this widget, so pointers taken from the form's lists hold only as long as the BuiltForm
    // does.
    QWidget widget;
    std::unique_ptr<CharKeyboardForm> form;
};

// Besides sizes that name a form, the table pins down sizes in between. 640 x 480 is wider than
// high yet gets Char_480_800, as does the square 800 x 800, while 1024 x 768 gets Char_W.
TEST(CharForms, EachPanelSizeGetsItsForm)
{
    const struct
    {
        int width;
        int height;
        CharForms::Kind kind;
    } cases[] = {
        {800, 480, CharForms::Char_W},           {480, 272, CharForms::Char},
        {272, 480, CharForms::Char_272_480},     {480, 800, CharForms::Char_480_800},
        {1280, 800, CharForms::Char_W_1280_800}, {800, 1280, CharForms::Char_W_800_1280},
        {1024, 600, CharForms::Char_W},          {640, 480, CharForms::Char_480_800},
        {320, 240, CharForms::Char},             {800, 800, CharForms::Char_480_800},
        {1920, 1080, CharForms::Char_W_1280_800}, {1024, 768, CharForms::Char_W},
        {600, 1024, CharForms::Char_480_800},    {240, 320, CharForms::Char_272_480},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CharForms::kindForPanel({c.width, c.height}), c.kind) << c.width << " x " << c.height;
}

TEST(CharFormW, FormWidgetAndTopRow)
{
    BuiltForm built(CharForms::Char_W);
    QWidget &w = built.widget;
    EXPECT_EQ(w.objectName(), QStringLiteral("InputPanelForm_Char_W"));
    EXPECT_EQ(w.size(), QSize(800, 262));
    EXPECT_EQ(w.maximumSize(), QSize(800, 262));
    // 0 x 0 is what Qt reports when no minimum was set, so the maximum and the Fixed policies are
    // what hold the size.
    EXPECT_EQ(w.minimumSize(), QSize(0, 0));
    EXPECT_EQ(w.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(w.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // QFont::family() returns the family that was asked for, not the one the system found, so this
    // holds on a machine without the font.
    EXPECT_EQ(w.font().family(), QStringLiteral("Trebuchet MS"));
    EXPECT_EQ(w.font().pointSize(), 16);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Input Panel"));

    // InputPanelContext looks the entry line up by this same object name, so renaming it in the
    // form breaks more than this test.
    auto *entry = w.findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"));
    ASSERT_NE(entry, nullptr);
    // Without focus of its own, the entry line cannot take it away from the widget being edited
    // when it is touched.
    EXPECT_EQ(entry->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(entry->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(entry->minimumSize(), QSize(0, 25));
    auto *label = w.findChild<QLabel *>(QStringLiteral("label_stringLength"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("TextLabel"));

    QVBoxLayout *layout = built.form->verticalLayout;
    EXPECT_EQ(w.layout(), layout);
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(layout->stretch(0), 0);
    // With stretch 0 against 4, the height left over goes to the second item and the first keeps
    // its own.
    EXPECT_EQ(layout->stretch(1), 4);
    EXPECT_EQ(built.form->topRow->objectName(), QStringLiteral("horizontalLayout"));
    EXPECT_EQ(built.form->topRow->indexOf(label), 0);
    EXPECT_EQ(built.form->topRow->indexOf(entry), 1);
}

TEST(CharFormW, TwoPagesOf54KeysWithTheMainPageFirst)
{
    BuiltForm built(CharForms::Char_W);
    auto *stack = built.widget.findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(stack->widget(0)->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(stack->widget(1)->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(built.form->keys.size(), 108);
    // The lists compare pointers, so this asks for the same 54 objects in the same order, not just
    // for equal names. With 108 keys in all, 54 are left for the second page.
    EXPECT_EQ(built.form->keys.mid(0, 54), keysOn(stack->widget(0))) << "the main page's keys come first";
}

TEST(CharFormW, KeysAreCreatedInTheFormsOrder)
{
    BuiltForm built(CharForms::Char_W);
    const QList<KKeyboardButton *> main = keysOn(built.form->pages.at(0));
    const QList<KKeyboardButton *> signs = keysOn(built.form->pages.at(1));
    EXPECT_EQ(main.first()->objectName(), QStringLiteral("panelButton_DEL_3"));
    EXPECT_EQ(main.last()->objectName(), QStringLiteral("panelButton_145"));
    // The ends alone would not show a swap in the middle, so the neighbours of one inner key are
    // checked as well.
    const int f = main.indexOf(built.form->key(QStringLiteral("panelButton_132")));
    EXPECT_EQ(main.at(f - 1)->objectName(), QStringLiteral("panelButton_131"));
    EXPECT_EQ(main.at(f + 1)->objectName(), QStringLiteral("panelButton_133"));
    EXPECT_EQ(signs.first()->objectName(), QStringLiteral("panelButton_82"));
    EXPECT_EQ(signs.last()->objectName(), QStringLiteral("panelButton_144"));
}

TEST(CharFormW, SpecialLabelsAndValues)
{
    BuiltForm built(CharForms::Char_W);
    // Label and value are checked apart because they may differ: panelButton_43 shows U+2015 but
    // carries a plain "-", and the SPACE keys show nothing yet carry a value. A single ampersand
    // in a button's text marks a shortcut, so "&&" is what draws one.
    const struct
    {
        const char *name;
        QString label;
        QString value;
    } cases[] = {
        {"panelButton_43", QStringLiteral("\u2015"), QStringLiteral("-")},
        {"panelButton_106", QStringLiteral("\u2022"), QStringLiteral(".")},
        {"panelButton_SPACE_3", QString(), QStringLiteral("& ")},
        {"panelButton_SPACE_2", QString(), QStringLiteral("& ")},
        {"panelButton_64", QStringLiteral("&&"), QStringLiteral("&&")},
        {"panelButton_o_3", QStringLiteral("O"), QStringLiteral("O")},
        {"panelButton_o_2", QStringLiteral(":"), QStringLiteral(":")},
        {"panelButton_94", QStringLiteral("\\"), QStringLiteral("\\")},
        {"panelButton_73", QStringLiteral("\""), QStringLiteral("\"")},
    };
    for (const auto &c : cases) {
        KKeyboardButton *key = built.form->key(QLatin1String(c.name));
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->text(), c.label) << c.name;
        EXPECT_EQ(KeyTable::keyValue(key), c.value) << c.name;
    }
}

TEST(CharFormW, TheBlankKeysOfTheSignPageAreDisabledAndEmpty)
{
    BuiltForm built(CharForms::Char_W);
    int blanks = 0;
    for (KKeyboardButton *key : keysOn(built.form->pages.at(1))) {
        // Being on the page that is not shown does not disable a key, so isEnabled() reports what
        // the form itself set.
        if (key->isEnabled())
            continue;
        ++blanks;
        EXPECT_TRUE(key->text().isEmpty());
        // An invalid property would also read as an empty string. This line demands that the value
        // was set, and set to empty.
        EXPECT_TRUE(key->property("keyValue").isValid());
        EXPECT_TRUE(key->property("keyValue").toString().isEmpty());
    }
    // The exact count keeps the loop from passing without having checked a key; 25 blanks leave 29
    // usable keys on the page.
    EXPECT_EQ(blanks, 25);
    for (KKeyboardButton *key : keysOn(built.form->pages.at(0)))
        EXPECT_TRUE(key->isEnabled()) << key->objectName().toStdString();
}

TEST(CharFormW, GeometriesAndSizeLimits)
{
    BuiltForm built(CharForms::Char_W);
    // Keys with like names are not copies of each other: panelButton_DEL_3 starts at x 744 with a
    // minimum of 47 x 47, panelButton_DEL_2 at 745 with 45 x 45. Copying one page's numbers to the
    // other would fail here.
    const struct
    {
        const char *name;
        QRect geometry;
        QSize minimum;
        QSize maximum;
    } cases[] = {
        {"panelButton_134", {3, 6, 47, 47}, {45, 45}, {47, 47}},
        {"panelButton_127", {56, 6, 47, 47}, {47, 47}, {47, 47}},
        {"panelButton_DEL_3", {744, 6, 47, 47}, {47, 47}, {47, 47}},
        {"panelButton_DEL_2", {745, 6, 47, 47}, {45, 45}, {47, 47}},
        {"panelButton_ENT", {692, 59, 99, 100}, {45, 45}, {500, 500}},
        {"panelButton_ENT_2", {692, 59, 99, 100}, {50, 70}, {500, 500}},
        // The minimum wins over a smaller maximum: the geometry stays.
        {"panelButton_ESC_3", {5, 112, 55, 47}, {55, 47}, {52, 45}},
        {"panelButton_ESC_2", {5, 112, 55, 47}, {52, 45}, {55, 47}},
        {"panelButton_SPACE_3", {5, 165, 122, 47}, {45, 47}, {500, 45}},
        {"panelButton_SPACE_2", {5, 165, 122, 47}, {100, 35}, {5050, 500}},
        {"panelButton_ALT_3", {728, 165, 63, 47}, {60, 45}, {63, 47}},
        {"panelButton_102", {629, 112, 47, 47}, {47, 47}, {47, 47}},
        {"panelButton_145", {674, 165, 47, 47}, {47, 47}, {47, 47}},
        {"panelButton_144", {674, 165, 47, 47}, {45, 45}, {47, 47}},
        {"panelButton_85", {629, 112, 47, 47}, {45, 45}, {47, 47}},
    };
    for (const auto &c : cases) {
        KKeyboardButton *key = built.form->key(QLatin1String(c.name));
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->geometry(), c.geometry) << c.name;
        EXPECT_EQ(key->minimumSize(), c.minimum) << c.name;
        EXPECT_EQ(key->maximumSize(), c.maximum) << c.name;
    }
}

TEST(CharFormW, EnterSpansTheSecondAndThirdRowsAndNoKeysOverlap)
{
    BuiltForm built(CharForms::Char_W);
    for (QWidget *page : built.form->pages) {
        const QList<KKeyboardButton *> keys = keysOn(page);
        for (int i = 0; i < keys.size(); ++i) {
            EXPECT_TRUE(QRect(0, 0, 800, 220).contains(keys.at(i)->geometry())) << keys.at(i)->objectName().toStdString();
            // Starting at i + 1 compares each pair once and never a key with itself.
            for (int j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(keys.at(i)->geometry().intersects(keys.at(j)->geometry()))
                    << keys.at(i)->objectName().toStdString() << " " << keys.at(j)->objectName().toStdString();
        }
        KKeyboardButton *enter = nullptr;
        int rightOfRowThree = 0;
        for (KKeyboardButton *key : keys) {
            // Enter is found by its value because its object name differs between the pages
            // (panelButton_ENT and panelButton_ENT_2).
            if (KeyTable::keyValue(key) == QStringLiteral("ENT"))
                enter = key;
            else if (key->y() == 112)
                rightOfRowThree = qMax(rightOfRowThree, key->geometry().right());
        }
        ASSERT_NE(enter, nullptr);
        EXPECT_EQ(enter->geometry().top(), 59);
        // QRect's bottom and right are the last pixels inside: 59 + 100 - 1 = 158. Keys 47 high in
        // the row at y 112 end on 158 too, so Enter closes flush with the third row.
        EXPECT_EQ(enter->geometry().bottom(), 158);
        // The last key of the third row starts at 629 and is 47 wide, so it ends on 675, clear of
        // Enter's left edge at 692.
        EXPECT_EQ(rightOfRowThree, 675);
    }
}

TEST(CharFormW, AFormWidgetKeepsANameItAlreadyHas)
{
    QWidget widget;
    widget.setObjectName(QStringLiteral("mine"));
    Ui_InputPanelForm_Char_W form;
    // setupUi() gives its name only to a widget that has none; the name in the spec is unaffected
    // either way.
    form.setupUi(&widget);
    EXPECT_EQ(widget.objectName(), QStringLiteral("mine"));
    EXPECT_EQ(QLatin1String(form.spec().name), QStringLiteral("InputPanelForm_Char_W"));
}

} // namespace
