// Every character keyboard form: its settings, pages, keys and their order.

#include "charforms.h"
#include "kkeyboardbutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Relies on the keys being direct children of their page. The result is in the order the keys were
// created, which the creation order test below depends on.
QList<KKeyboardButton *> keysOn(QWidget *page)
{
    return page->findChildren<KKeyboardButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// The page's key values in reading order (rows top to bottom, keys left to
// right); a blank key shows as "□" and a space key as "␣".
std::string readingOrder(QWidget *page)
{
    QList<KKeyboardButton *> keys = keysOn(page);
    std::sort(keys.begin(), keys.end(), [](const QWidget *a, const QWidget *b) {
        // Rows are told apart by exact y, so a key one pixel lower than its neighbours would sort
        // after all of them. A tall key counts by its top edge: ENT on form Char's digit page
        // starts at y 60 and so ends the row 4 5 6 / CLR.
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList values;
    for (const KKeyboardButton *key : keys) {
        const QString value = KeyTable::keyValue(key);
        // An empty value or a space would be lost among the blanks that join the values, hence the
        // two signs.
        values << (value.isEmpty() ? QStringLiteral("\u25a1") : value == QLatin1String("& ") ? QStringLiteral("\u2423") : value);
    }
    return values.join(QLatin1Char(' ')).toStdString();
}

// A form set up on a widget that is never shown. The member order matters: the widget is declared
// first, so it exists before the constructor body calls setupUi and is destroyed last. The form
// object deletes no widgets itself; the keys and pages go with the widget.
struct BuiltForm
{
    explicit BuiltForm(CharForms::Kind kind) : form(CharForms::create(kind)) { form->setupUi(&widget); }

    QWidget widget;
    std::unique_ptr<CharKeyboardForm> form;
};

// Key values, not labels, of the main page of Char_W and Char_W_1280_800: 54 keys.
const std::string WideMain = "` 1 2 3 4 5 6 7 8 9 0 - = \\ DEL CLR Q W E R T Y U I O P [ ] ENT "
                             "ESC A S D F G H J K L ; ' \u2423 Z X C V B N M , . CAP TAB ALT";
// The sign page of the same two forms, again 54 keys, 25 of them blank (4, 11 and 10 in the last
// three rows). The ampersand key has the value && and not a single &.
const std::string WideSigns = "~ ! @ # $ % ^ && * ( ) _ + | DEL CLR \u25a1 \u25a1 \u25a1 \u25a1 / < > ? : \" { } ENT "
                              "ESC \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 "
                              "\u2423 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 TAB ALT";
// The main page of Char_480_800 and Char_W_800_1280: five rows of nine keys and one of eight, 53
// in all.
const std::string GridMain = "1 2 3 4 5 6 7 8 DEL 9 0 - = \\ [ ] ` CLR A B C D E F G ' ESC H I J K L M N , ALT "
                             "O P Q R S T ; . CAP U V W X Y Z \u2423 ENT";
// The matching sign page, also 53 keys; its blanks come to 6 + 6 + 7 + 6 = 25.
const std::string GridSigns = "! @ # $ % ^ && * DEL ( ) _ + | { } ~ CLR \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 ? \" ESC "
                              "\u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 / < ALT \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 : > \u25a1 "
                              "\u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u25a1 \u2423 ENT";
// The capital page of form Char only; Char_272_480 has its letters in another order and spells
// them out in forms().
const std::string Capitals = "A B C D E F G DEL H I J K L M N ESC O P Q R S T U CLR ALT V W X Y Z \u2423 ENT";
const std::string Digits = "7 8 9 0 = DEL 4 5 6 / CLR ENT 1 2 3 * ESC ALT . - + \u2423";

// What the tests expect of one form, written out by hand and not taken from its spec, so that a
// slip in a data table shows up as a difference.
struct FormFacts
{
    CharForms::Kind kind;
    const char *name;
    QSize size;
    QSize maximumSize;
    QSizePolicy::Policy policy;
    const char *family;
    int pointSize;
    // The size the label, entry line and keys end up with. For a form whose partPointSize is 0
    // this is the form's own size, as with 11 and 11 for Char.
    int keyPointSize;
    int spacing;
    const char *topRow;
    int entryMinimumHeight;
    QStringList pages;
    // One string for each entry of pages, in the same order.
    QList<std::string> readingOrders;
    // Disabled keys, counted over all pages of the form.
    int blanks;
};

// The position in this list is the test parameter, so it has nothing to do with the numbers of
// CharForms::Kind: parameter 0 is Char_W, whose kind is 5. An added form also needs a larger range
// where the suite is instantiated.
const QList<FormFacts> &forms()
{
    static const QList<FormFacts> facts = {
        {CharForms::Char_W, "InputPanelForm_Char_W", {800, 262}, {800, 262}, QSizePolicy::Fixed, "Trebuchet MS", 16, 16,
         0, "horizontalLayout", 25, {"page", "page_2"}, {WideMain, WideSigns}, 25},
        {CharForms::Char_W_1280_800, "InputPanelForm_Char_W_1280_800", {1064, 343}, {1064, 350}, QSizePolicy::Fixed,
         "Trebuchet MS", 16, 20, 0, "horizontalLayout", 46, {"page", "page_2"}, {WideMain, WideSigns}, 25},
        {CharForms::Char_480_800, "InputPanelForm_Char_480_800", {470, 352}, {800, 700}, QSizePolicy::Fixed,
         "Trebuchet MS", 16, 16, 0, "horizontalLayout", 25, {"page", "page_2"}, {GridMain, GridSigns}, 25},
        {CharForms::Char_W_800_1280, "InputPanelForm_Char_W_800_1280", {647, 485}, {2000, 1280}, QSizePolicy::Fixed,
         "Trebuchet MS", 16, 20, 0, "horizontalLayout", 46, {"page", "page_2"}, {GridMain, GridSigns}, 25},
        {CharForms::Char, "InputPanelForm_Char", {450, 251}, {9999, 9999}, QSizePolicy::Minimum, "DejaVu Sans", 11, 11, 1,
         "horizontalLayout_top", 31, {"page_2", "page", "page_3"},
         {Capitals, "a b c d e f g DEL h i j k l m n ESC o p q r s t u CLR ALT v w x y z \u2423 ENT", Digits}, 0},
        {CharForms::Char_272_480, "InputPanelForm_Char_272_480", {248, 456}, {9999, 9999}, QSizePolicy::Minimum,
         "DejaVu Sans", 12, 12, 1, "horizontalLayout_top", 31, {"page_2", "page_3"},
         {"A H P W B I Q X C J R Y D K S Z E L T DEL F M U ESC G N V CLR ALT O \u2423 ENT",
          "/ * = + 7 8 9 DEL 4 5 6 CLR 1 2 3 ESC . 0 - ENT ALT \u2423"},
         0},
    };
    return facts;
}

// Runs each TEST_P below once per entry of forms(); the parameter is an index, so a failing test
// is named by its number in that list.
class EveryCharForm : public ::testing::TestWithParam<int>
{
protected:
    const FormFacts &facts() const { return forms().at(GetParam()); }
};

// Compares the settings that belong to the form as a whole. The widget comes without an object
// name, so setupUi is expected to give it the one from the spec.
TEST_P(EveryCharForm, FormSettings)
{
    BuiltForm built(facts().kind);
    const QWidget &w = built.widget;
    EXPECT_EQ(w.objectName(), QLatin1String(facts().name));
    EXPECT_EQ(w.size(), facts().size);
    EXPECT_EQ(w.maximumSize(), facts().maximumSize);
    EXPECT_EQ(w.minimumSize(), QSize(0, 0));
    EXPECT_EQ(w.sizePolicy().horizontalPolicy(), facts().policy);
    EXPECT_EQ(w.sizePolicy().verticalPolicy(), facts().policy);
    EXPECT_EQ(w.font().family(), QLatin1String(facts().family));
    EXPECT_EQ(w.font().pointSize(), facts().pointSize);
    // The untranslated source text, which holds as long as no translator supplies another one for
    // the form's context.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Input Panel"));
    EXPECT_EQ(built.form->verticalLayout->spacing(), facts().spacing);
    EXPECT_EQ(built.form->topRow->objectName(), QLatin1String(facts().topRow));

    auto *entry = w.findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"));
    auto *label = w.findChild<QLabel *>(QStringLiteral("label_stringLength"));
    // Stops here on a missing widget, as the lines below dereference both pointers.
    ASSERT_TRUE(entry && label);
    EXPECT_EQ(entry->minimumHeight(), facts().entryMinimumHeight);
    EXPECT_EQ(entry->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(entry->font().pointSize(), facts().keyPointSize);
    EXPECT_EQ(label->font().pointSize(), facts().keyPointSize);
    // Guards against a part's own font replacing the family inherited from the form: on
    // Char_W_1280_800 the entry line has 20 points against the form's 16, but still Trebuchet MS.
    EXPECT_EQ(entry->font().family(), QLatin1String(facts().family)) << "a key font sets only the size";
}

// The names are compared as a list, so a swapped pair of pages fails even though both are present.
// Form Char expects page_2, page, page_3, which is not the order of the names.
TEST_P(EveryCharForm, PagesInIndexOrderWithTheFirstShown)
{
    BuiltForm built(facts().kind);
    auto *stack = built.widget.findChild<QStackedWidget *>(QStringLiteral("stacked_widget"));
    ASSERT_NE(stack, nullptr);
    QStringList names;
    for (int i = 0; i < stack->count(); ++i)
        names << stack->widget(i)->objectName();
    EXPECT_EQ(names, facts().pages);
    EXPECT_EQ(stack->currentIndex(), 0);
}

TEST_P(EveryCharForm, KeysInReadingOrder)
{
    BuiltForm built(facts().kind);
    // An assertion and not an expectation, because the loop uses the page index on both lists.
    ASSERT_EQ(built.form->pages.size(), facts().readingOrders.size());
    for (int i = 0; i < built.form->pages.size(); ++i)
        EXPECT_EQ(readingOrder(built.form->pages.at(i)), facts().readingOrders.at(i)) << "page " << i;
}

// Checks rules that hold for the keys of every form, whatever its table says. Overlap is tested
// within a page only, since the pages of a stack reuse the same places.
TEST_P(EveryCharForm, KeysAreUniqueDisjointAndNeverTakeTheFocus)
{
    BuiltForm built(facts().kind);
    QSet<QString> names;
    int blanks = 0;
    for (QWidget *page : built.form->pages) {
        const QList<KKeyboardButton *> keys = keysOn(page);
        for (int i = 0; i < keys.size(); ++i) {
            const KKeyboardButton *key = keys.at(i);
            names.insert(key->objectName());
            EXPECT_TRUE(key->objectName().startsWith(QStringLiteral("panelButton_")));
            EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
            // A blank key must have the property too, with an empty value; isValid fails only
            // where it was never set.
            EXPECT_TRUE(key->property("keyValue").isValid()) << key->objectName().toStdString();
            EXPECT_EQ(key->font().pointSize(), facts().keyPointSize);
            EXPECT_GE(key->x(), 0);
            // QRect::right() is x + width - 1. ENT on the digit page of Char_272_480 gives 186 +
            // 55 - 1 = 240, against a form width of 248. The limit is the width of the form, not
            // that of the page.
            EXPECT_LE(key->geometry().right(), facts().size.width());
            // Disabled is what marks a key as blank, so such a key may have neither a label nor a
            // value.
            if (!key->isEnabled()) {
                ++blanks;
                EXPECT_TRUE(key->text().isEmpty() && KeyTable::keyValue(key).isEmpty());
            }
            // Starting at i + 1 compares each pair once and never a key with itself. Keys that
            // merely touch do not intersect.
            for (int j = i + 1; j < keys.size(); ++j)
                EXPECT_FALSE(key->geometry().intersects(keys.at(j)->geometry()))
                    << key->objectName().toStdString() << " " << keys.at(j)->objectName().toStdString();
        }
    }
    // The set drops duplicates, so a name used twice, even on different pages, makes it smaller
    // than the key list. key() needs this, as it returns only the first match.
    EXPECT_EQ(names.size(), built.form->keys.size());
    EXPECT_EQ(blanks, facts().blanks);
}

// The end is exclusive: parameters 0 to 5, one for each of the six entries in forms().
INSTANTIATE_TEST_SUITE_P(CharForms, EveryCharForm, ::testing::Range(0, 6));

// Key name, label, value and enabled state, for comparing forms.
QMap<QString, QString> keySet(CharForms::Kind kind)
{
    BuiltForm built(kind);
    QMap<QString, QString> set;
    // A letter gives "A|A", form Char's page key "abc|ALT" and a blank key "||off". Place and size
    // are left out, so forms with different layouts can be compared.
    for (const KKeyboardButton *key : built.form->keys)
        set.insert(key->objectName(), key->text() + QLatin1Char('|') + KeyTable::keyValue(key)
                                          + (key->isEnabled() ? QString() : QStringLiteral("|off")));
    return set;
}

// Char_W is the reference. Char_W_1280_800 must have exactly its keys, while the two grid forms
// may add names of their own, provided that those keys are blank.
TEST(CharForms, TheShiftPageFormsShareCharWsKeys)
{
    const QMap<QString, QString> wide = keySet(CharForms::Char_W);
    EXPECT_EQ(keySet(CharForms::Char_W_1280_800), wide);
    for (CharForms::Kind kind : {CharForms::Char_480_800, CharForms::Char_W_800_1280}) {
        const QMap<QString, QString> grid = keySet(kind);
        // Two pages of 53 keys.
        EXPECT_EQ(grid.size(), 106);
        for (auto it = grid.cbegin(); it != grid.cend(); ++it) {
            // panelButton_144 and panelButton_145 are listed by name because they must be blank in
            // the grid forms whatever Char_W has under those names.
            if (!wide.contains(it.key()) || it.key() == QLatin1String("panelButton_144")
                || it.key() == QLatin1String("panelButton_145"))
                EXPECT_EQ(it.value(), QStringLiteral("||off")) << kind << " " << it.key().toStdString();
            else
                EXPECT_EQ(it.value(), wide.value(it.key())) << kind << " " << it.key().toStdString();
        }
    }
}

// 86 is 32 capitals, 32 small letters and 22 digit page keys; without the small letters 54 remain.
// A portrait key unknown to form Char fails as well: value() then returns an empty string, and an
// entry always has at least its separator.
TEST(CharForms, ThePortraitSmallFormHoldsCharsCapitalAndDigitKeys)
{
    const QMap<QString, QString> small = keySet(CharForms::Char);
    const QMap<QString, QString> portrait = keySet(CharForms::Char_272_480);
    EXPECT_EQ(small.size(), 86);
    EXPECT_EQ(portrait.size(), 54);
    for (auto it = portrait.cbegin(); it != portrait.cend(); ++it) {
        if (it.key() == QLatin1String("panelButton_44"))
            EXPECT_EQ(it.value(), QStringLiteral("123|ALT")) << "it leads to the digits here";
        else
            EXPECT_EQ(it.value(), small.value(it.key())) << it.key().toStdString();
    }
    // These three labels show the cycle in form Char: capitals lead to small letters, those to
    // digits, and digits back to capitals.
    EXPECT_EQ(small.value(QStringLiteral("panelButton_44")), QStringLiteral("abc|ALT"));
    EXPECT_EQ(small.value(QStringLiteral("panelButton_54")), QStringLiteral("123|ALT"));
    EXPECT_EQ(small.value(QStringLiteral("panelButton_20")), QStringLiteral("ABC|ALT"));
}

// Reading order sorts by place and so cannot notice a change in the order of creation; the first
// and last key of each page are checked for that here. The names are given without their common
// start, so DEL_3 stands for panelButton_DEL_3.
TEST(CharForms, LargeFormsCreateTheirKeysInTheirOwnOrder)
{
    const struct
    {
        CharForms::Kind kind;
        const char *firstMain;
        const char *lastMain;
        const char *firstSign;
        const char *lastSign;
    } cases[] = {
        {CharForms::Char_W_1280_800, "DEL_3", "132", "82", "144"},
        {CharForms::Char_W_800_1280, "DEL_3", "132", "82", "136"},
        {CharForms::Char_480_800, "DEL_3", "122", "17", "162"},
    };
    for (const auto &c : cases) {
        BuiltForm built(c.kind);
        const QList<KKeyboardButton *> main = keysOn(built.form->pages.at(0));
        const QList<KKeyboardButton *> signs = keysOn(built.form->pages.at(1));
        EXPECT_EQ(main.first()->objectName(), QStringLiteral("panelButton_") + QLatin1String(c.firstMain)) << c.kind;
        EXPECT_EQ(main.last()->objectName(), QStringLiteral("panelButton_") + QLatin1String(c.lastMain)) << c.kind;
        EXPECT_EQ(signs.first()->objectName(), QStringLiteral("panelButton_") + QLatin1String(c.firstSign)) << c.kind;
        EXPECT_EQ(signs.last()->objectName(), QStringLiteral("panelButton_") + QLatin1String(c.lastSign)) << c.kind;
        // Ties the form's key list to the widget tree: it has to begin with all the keys of page
        // 0, in the same order, which is what retranslateUi assumes when it slices the list.
        EXPECT_EQ(built.form->keys.mid(0, main.size()), main);
    }
}

// Spot checks of keys whose size or limits stand out. Two keys of Char_480_800, ESC_3 and SPACE_3,
// have a minimum height of 47 above a maximum of 45; the expected height is 47, so the minimum
// prevails.
TEST(CharForms, OddKeysOfTheOtherForms)
{
    const struct
    {
        CharForms::Kind kind;
        const char *name;
        QRect geometry;
        QSize minimum;
        QSize maximum;
    } cases[] = {
        {CharForms::Char_W_1280_800, "panelButton_ENT", {920, 80, 131, 131}, {45, 45}, {500, 500}},
        {CharForms::Char_W_1280_800, "panelButton_ENT_2", {920, 80, 131, 131}, {50, 70}, {500, 500}},
        {CharForms::Char_W_1280_800, "panelButton_ESC_3", {10, 150, 70, 60}, {70, 60}, {70, 60}},
        {CharForms::Char_W_1280_800, "panelButton_102", {845, 150, 60, 60}, {60, 60}, {60, 60}},
        {CharForms::Char_W_1280_800, "panelButton_SPACE_2", {10, 220, 180, 60}, {100, 35}, {5050, 500}},
        {CharForms::Char_W_1280_800, "panelButton_144", {900, 220, 60, 60}, {60, 60}, {60, 60}},
        {CharForms::Char_W_1280_800, "panelButton_ALT_2", {970, 220, 80, 60}, {80, 60}, {80, 60}},
        {CharForms::Char_W_1280_800, "panelButton_DEL_2", {990, 10, 60, 60}, {60, 60}, {60, 60}},
        {CharForms::Char_480_800, "panelButton_ESC_3", {410, 110, 47, 47}, {47, 47}, {47, 45}},
        {CharForms::Char_480_800, "panelButton_SPACE_3", {310, 260, 97, 47}, {45, 47}, {450, 45}},
        {CharForms::Char_480_800, "panelButton_SPACE_2", {310, 260, 97, 47}, {97, 35}, {5050, 500}},
        {CharForms::Char_480_800, "panelButton_134", {360, 60, 47, 47}, {45, 45}, {47, 47}},
        {CharForms::Char_480_800, "panelButton_149", {260, 110, 47, 47}, {45, 45}, {47, 47}},
        {CharForms::Char_W_800_1280, "panelButton_SPACE_3", {430, 360, 131, 60}, {50, 60}, {180, 60}},
        {CharForms::Char_W_800_1280, "panelButton_ENT", {570, 360, 60, 60}, {60, 45}, {60, 500}},
        {CharForms::Char_W_800_1280, "panelButton_ENT_2", {570, 360, 60, 60}, {50, 60}, {60, 60}},
        {CharForms::Char_W_800_1280, "panelButton_85", {570, 290, 60, 60}, {60, 60}, {60, 60}},
        {CharForms::Char, "panelButton_23", {370, 60, 60, 95}, {60, 45}, {60, 95}},
        {CharForms::Char, "panelButton_21", {300, 160, 130, 45}, {130, 45}, {130, 45}},
        {CharForms::Char, "panelButton_47", {395, 160, 45, 45}, {45, 45}, {45, 45}},
        {CharForms::Char_272_480, "panelButton_23", {186, 282, 55, 128}, {45, 45}, {55, 500}},
        {CharForms::Char_272_480, "panelButton_21", {62, 350, 115, 61}, {90, 45}, {500, 500}},
        {CharForms::Char_272_480, "panelButton_47", {184, 370, 50, 45}, {45, 45}, {50, 45}},
        {CharForms::Char_272_480, "panelButton_8", {0, 10, 55, 60}, {45, 45}, {55, 65}},
    };
    for (const auto &c : cases) {
        BuiltForm built(c.kind);
        const KKeyboardButton *key = built.form->key(QLatin1String(c.name));
        // A misspelt or renamed key gives null, which has to stop the test before the comparisons.
        ASSERT_NE(key, nullptr) << c.kind << " " << c.name;
        EXPECT_EQ(key->geometry(), c.geometry) << c.kind << " " << c.name;
        EXPECT_EQ(key->minimumSize(), c.minimum) << c.kind << " " << c.name;
        EXPECT_EQ(key->maximumSize(), c.maximum) << c.kind << " " << c.name;
    }
}

// Covers what FormSettings leaves out, the entry line's maximum size and the stretches, for the
// two small forms. Both hold the line at 31 high, but only Char lets it grow without a practical
// limit in width.
TEST(CharForms, ThePortraitSmallFormsEntryLineIsAtMost500Wide)
{
    BuiltForm portrait(CharForms::Char_272_480);
    EXPECT_EQ(portrait.form->lineEdit_keyBoard->maximumSize(), QSize(500, 31));
    // Item 1 of the top row is the entry line, after the length label.
    EXPECT_EQ(portrait.form->topRow->stretch(1), 1);
    BuiltForm small(CharForms::Char);
    EXPECT_EQ(small.form->lineEdit_keyBoard->maximumSize(), QSize(QWIDGETSIZE_MAX, 31));
    // Item 1 of the form's layout is the stack of pages; it keeps Qt's default of 0, because
    // setupUi sets a stretch only when the spec's is above 0.
    EXPECT_EQ(small.form->verticalLayout->stretch(1), 0);
}

} // namespace
