// What the style commands change on a control's state texts shows at once,
// before the screen is compiled, and travels through the compiled record
// into the control the panel loads; undo gives the look back.
#include "compiledrecords.h"
#include "designertesting.h"
#include "kbutton.h"
#include "kcontrolmultistateobjectpropertyeditor.h"
#include "klamp.h"
#include "kmarqueetext.h"
#include "kmultistatebutton.h"
#include "kstatictext.h"
#include "kstylecommands.h"
#include "richtextcontrolinterface.h"
#include "statetextedit.h"

#include <QImage>
#include <QUndoStack>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace CompiledRecords;

namespace {

// Opaque on purpose: QColor::rgb() and the pixels of an opaque grab carry alpha ff, so whole
// values can be compared without masking.
constexpr QRgb Edited = 0xffd01010;

// One row of the parameter table: how to make a control, and which commands and checks apply to
// it.
struct EditedControl
{
    const char *name;
    // A bare control, or one with the text "Run" typed in its first state
    // and "Stop" in its second, when it has one.
    std::function<QWidget *(bool typed)> make;
    bool multiState;  // also takes the text, position and alignment commands
    // There is no second state to compare with, so the check that other states stay unedited is
    // skipped.
    bool singleState;
};

QWidget *lamp(bool typed)
{
    auto *control = new KLamp;
    if (!typed)
        return control;
    control->setStateTexts({"Run", "Stop"});
    return control;
}

QWidget *multiStateButton(bool typed)
{
    auto *control = new KMultiStateButton;
    if (!typed)
        return control;
    control->setStateTexts({"Run", "Stop"});
    return control;
}

QWidget *bitButton(bool typed)
{
    auto *control = new KButton;
    if (!typed)
        return control;
    // This control takes its texts one state at a time, by index, where the lamp takes them as a
    // list.
    control->setText(QStringLiteral("Run"), 0);
    control->setText(QStringLiteral("Stop"), 1);
    return control;
}

QWidget *staticText(bool typed)
{
    auto *control = new KStaticText;
    if (!typed)
        return control;
    control->setText(QStringLiteral("Run"));
    return control;
}

QWidget *marqueeText(bool typed)
{
    auto *control = new KMarqueeText;
    if (!typed)
        return control;
    control->setStateTexts({"Run", "Stop"});
    return control;
}

// The marquee has both flags false: it has a second state to compare, but does not take the text,
// position and alignment commands.
const EditedControl controls[] = {
    {"KLamp", lamp, true, false},
    {"KMultiStateButton", multiStateButton, true, false},
    {"KButton", bitButton, true, false},
    {"KStaticText", staticText, false, true},
    {"KMarqueeText", marqueeText, false, false},
};

// Counts exact matches only. Blended pixels at the edges of smoothed letters do not count, so a
// result above zero means solid strokes in that colour.
int pixelsOf(QWidget *widget, QRgb rgb)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == rgb;
    return count;
}

class EditedStateTexts : public ::testing::TestWithParam<EditedControl>
{
protected:
    template<typename Command, typename... Args>
    void push(Args &&...args)
    {
        // The arguments after the widget and the state index are the old value and the new one;
        // the new one is in effect as soon as push returns.
        auto *command = new Command(designer.core());
        command->init(QStringLiteral("edit"), std::forward<Args>(args)...);
        stack.push(command);
    }

    QWidget *make()
    {
        QWidget *widget = GetParam().make(true);
        // The form's container becomes the owner, so a test may drop the pointer. It may also
        // delete the widget sooner, since a QWidget removes itself from its parent.
        widget->setParent(designer.mainContainer());
        widget->setGeometry(0, 0, 160, 60);
        return widget;
    }

    // The control as the panel loads it from its compiled record. One pool
    // takes every compile, as one project's compile does.
    std::unique_ptr<QWidget> loaded(QWidget *widget)
    {
        // Casting to a reference throws std::bad_cast if the control lacks the interface, so a
        // wrong row in the table fails here and not on a null pointer later.
        const QByteArray bytes = compiled(*dynamic_cast<KControlInterface *>(widget));
        pool.publish();
        // The new control is made without texts, so what it shows after restore can only come from
        // the record.
        std::unique_ptr<QWidget> control(GetParam().make(false));
        restore(*dynamic_cast<KControlInterface *>(control.get()), bytes);
        return control;
    }

    DesignerTesting designer;
    CompilePool pool;
    // Declared last and therefore destroyed first: the commands it owns were built with the core,
    // which must still exist when they go.
    QUndoStack stack;
};

TEST_P(EditedStateTexts, AColourAndAFontShowBeforeCompilingAgainAndGoBackOnUndo)
{
    // The edits go to a control loaded from a record, not to the typed one, because its texts are
    // already in compiled form.
    const std::unique_ptr<QWidget> control = loaded(make());
    QWidget *widget = control.get();
    auto *rich = dynamic_cast<RichTextControlInterface *>(widget);
    ASSERT_NE(rich, nullptr);
    QFont big(QStringLiteral("DejaVu Sans"));
    // Large and heavy letters make strokes with solid cores, which keeps the pixel count well
    // clear of the limit of 20.
    big.setPixelSize(36);
    big.setWeight(QFont::Black);
    push<SetFontColorCommand>(widget, 0, KColor(), KColor(QColor(Edited)));
    push<SetRichFontCommand>(widget, 0, QFont(), big);
    EXPECT_EQ(rich->fontColor(0).getColor().rgb(), Edited);
    EXPECT_EQ(rich->stateFont(0).pixelSize(), 36);
    EXPECT_GT(pixelsOf(widget, Edited), 20) << "the text is painted in the edited colour";

    // Index 0 undoes everything pushed so far, here the font and then the colour.
    stack.setIndex(0);
    EXPECT_NE(rich->fontColor(0).getColor().rgb(), Edited);
    EXPECT_EQ(pixelsOf(widget, Edited), 0);
}

// Both a control whose texts were typed and one loaded from its record.
TEST_P(EditedStateTexts, TheCompiledRecordCarriesTheEditsIntoTheLoadedControl)
{
    const std::unique_ptr<QWidget> typed(make());
    const std::unique_ptr<QWidget> restored = loaded(make());
    // Both controls go through the same stack and pool, so the second round also runs with the
    // first round's compiled data already present.
    for (QWidget *widget : {typed.get(), restored.get()}) {
        const char *origin = widget == typed.get() ? "typed" : "restored";
        QFont big(QStringLiteral("DejaVu Sans"));
        big.setPixelSize(26);
        push<SetFontColorCommand>(widget, 0, KColor(), KColor(QColor(Edited)));
        push<SetRichFontCommand>(widget, 0, QFont(), big);
        if (GetParam().multiState) {
            push<SetMultiStateControlTextPositionCommand>(widget, 0, QPoint(), QPoint(7, 9));
            push<SetMultiStateControlTextAlignmentCommand>(widget, 0, KMultiStateControlEnums::Center,
                                                           KMultiStateControlEnums::TopLeft);
        }

        // A second compile after the edits: the values checked below have passed through the
        // record into a fresh control, not been read from the edited one.
        const std::unique_ptr<QWidget> control = loaded(widget);
        auto *rich = dynamic_cast<RichTextControlInterface *>(control.get());
        EXPECT_EQ(rich->fontColor(0).getColor().rgb(), Edited) << origin;
        EXPECT_EQ(rich->stateFont(0).pixelSize(), 26) << origin;
        if (!GetParam().singleState) {
            // Editing state 0 must not spill over to state 1, which would happen if the states
            // shared one colour entry.
            EXPECT_NE(rich->fontColor(1).getColor().rgb(), Edited) << origin << ": only the edited state";
        }
        if (GetParam().multiState) {
            auto *states = dynamic_cast<KControlMultiStateObjectPropertyEditor *>(control.get());
            // The position and alignment commands must leave the wording alone.
            EXPECT_EQ(states->getText(0), QStringLiteral("Run")) << origin;
            EXPECT_EQ(states->getTextPosition(0), QPoint(7, 9)) << origin;
            EXPECT_EQ(states->textAlignment(0), KMultiStateControlEnums::TopLeft) << origin;
        }
    }
}

TEST_P(EditedStateTexts, TheMultiStateCommandsReachEveryMultiStateControl)
{
    QWidget *widget = make();
    auto *states = dynamic_cast<KControlMultiStateObjectPropertyEditor *>(widget);
    if (!GetParam().multiState) {
        // The other controls must not offer the interface at all, so the cast gives null and the
        // flag in the table agrees with the class.
        EXPECT_EQ(states, nullptr);
        return;
    }
    ASSERT_NE(states, nullptr);
    push<SetMultiStateControlTextCommand>(widget, 1, QString(), QStringLiteral("Halt"));
    push<SetMultiStateControlTextPositionCommand>(widget, 1, QPoint(), QPoint(3, 4));
    EXPECT_EQ(states->getText(1), QStringLiteral("Halt"));
    EXPECT_EQ(states->getTextPosition(1), QPoint(3, 4));
    // State 0 keeps its text, which shows that the commands honour the state index.
    EXPECT_EQ(states->getText(0), QStringLiteral("Run"));
    // The controls are given texts for states 0 and 1, so index 9 is out of range. The command
    // must neither fail nor create the state, and reading it gives an empty string.
    push<SetMultiStateControlTextCommand>(widget, 9, QString(), QStringLiteral("None"));
    EXPECT_EQ(states->getText(9), QString()) << "a state the control lacks is ignored";
    // Undo runs through the ignored command too, which therefore has to cope with the missing
    // state in both directions.
    stack.setIndex(0);
    EXPECT_NE(states->getText(1), QStringLiteral("Halt"));
}

// The generator returns the control's name, so a failure reads as KLamp or KButton and not as a
// number. GoogleTest requires these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Controls, EditedStateTexts, ::testing::ValuesIn(controls),
                         [](const ::testing::TestParamInfo<EditedControl> &info) { return info.param.name; });

// A compiled text keeps its other languages when only its look is edited.
TEST(EditedStateText, AnEditedLookKeepsEveryLanguagesText)
{
    CompilePool pool;
    armI18nString text;
    I18nString source;
    source.setString(0, QStringLiteral("Run"));
    source.setString(1, QStringLiteral("Lauf"));
    text.setString(KCompiledData::getInstance(), source, nullptr);
    // Only colour and alignment are filled in; the edit must treat the parts left unset as "keep",
    // or it would wipe the texts.
    StateTextEdit edit;
    edit.color = QColor(Edited);
    edit.alignment = KMultiStateControlEnums::Right;
    edit.applyTo(text, KCompiledData::getInstance());
    I18nString back = text.getString(KCompiledData::getInstance());
    EXPECT_EQ(back.string(0), QStringLiteral("Run"));
    EXPECT_EQ(back.string(1), QStringLiteral("Lauf"));
    // The look is stored per language, so the edit has to reach both entries and not just the
    // first.
    for (int language : {0, 1}) {
        // The text holds a reference that the compiled data resolves to a colour, so it must be
        // read through the same instance the edit was applied with.
        EXPECT_EQ(KCompiledData::getInstance()->getQColor(text.color[language]).rgb(), Edited) << language;
        EXPECT_EQ(text.textAlignment[language], KMultiStateControlEnums::Right) << language;
    }
}

} // namespace
