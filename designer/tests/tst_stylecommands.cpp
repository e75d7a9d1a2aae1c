/*
 * Pushes style commands onto an undo stack and checks the effect on the widget, the number of undo
 * steps and the notifications to the property editor. The fixture's push helper builds a command,
 * initialises it with old and new values and hands it to the stack, which applies it at once.
 * Commands of the same class on the same target, and for the same state where there is one, fold
 * into one step that keeps the first old value and the last new one. A recording editor stands in
 * for the real one and keeps every notification in order.
 */
#include "designertesting.h"
#include "kbutton.h"
#include "kcontrolmultistateobjectpropertyeditor.h"
#include "kdesignercoreextras.h"
#include "kdesignerhostinterfaces.h"
#include "kformwindowextras.h"
#include "kgrouptrendwidget.h"
#include "klist.h"
#include "kreferencetrend.h"
#include "kstylecommands.h"
#include "kxychart2.h"
#include "kxychartwidget.h"
#include "kxytrend2.h"
#include "richtextcontrolinterface.h"
#include "shapewidget.h"

#include <QDesignerFormWindowInterface>
#include <QPixmap>
#include <QUndoStack>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Records every change it is told of, with the object named.
class RecordingPropertyEditor : public KPropertyEditorInterface
{
public:
    void refresh() override {}
    // Keeps just the pointer, which may be null or outlive its object. Tests compare it and must
    // not follow it after a deletion.
    void propertyChanged(QObject *object, const QString &name) override { changes.append({object, name}); }
    void setObject(QObject *) override {}

    // Gives the names in the order they arrived, repeats included, so a test can check how often
    // and in which order the editor was told.
    QStringList names() const
    {
        QStringList list;
        for (const auto &change : changes)
            list.append(change.second);
        return list;
    }

    QList<QPair<QObject *, QString>> changes;
};

// Builds the expected list for a command that notifies once per push, undo and redo.
QStringList repeated(int times, const char *name)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(QLatin1String(name));
    return list;
}

KBrush brushOf(QRgb rgb)
{
    KBrush brush;
    brush.setKColor(KColor(QColor(rgb)));
    return brush;
}

KPen penOf(QRgb rgb)
{
    KPen pen;
    pen.setKBrush(brushOf(rgb));
    return pen;
}

// Compares colours as one number with alpha in the top byte, which is why the constants in the
// tests start with 0xff.
QRgb rgbOf(const KBrush &brush) { return brush.color().getColor().rgb(); }
QRgb rgbOf(const KPen &pen) { return rgbOf(pen.brush()); }

// Provides two buttons, a recording editor and a stack of its own, apart from the form's command
// history. The stack is declared after the designer and the editor, so its commands are destroyed
// while both still exist.
class StyleCommands : public ::testing::Test
{
protected:
    StyleCommands()
    {
        // Registers the recorder with the core, through which the commands find the editor they
        // notify.
        KDesignerCoreExtras::of(core())->setKPropertyEditor(&editor);
        button = qobject_cast<KButton *>(designer.addWidget(QStringLiteral("KButton"), QRect(10, 10, 80, 40)));
        otherButton = qobject_cast<KButton *>(designer.addWidget(QStringLiteral("KButton"), QRect(100, 10, 80, 40)));
    }

    QDesignerFormEditorInterface *core() const { return designer.core(); }

    // The command must be initialised before the push, because QUndoStack::push calls redo()
    // straight away. The stack then owns the command and deletes it at once if it merges into the
    // previous one, so the pointer must not be used afterwards.
    template<typename Command, typename... Args>
    void push(Args &&...args)
    {
        auto *command = new Command(core());
        command->init(QStringLiteral("edit"), std::forward<Args>(args)...);
        stack.push(command);
    }

    DesignerTesting designer;
    RecordingPropertyEditor editor;
    QUndoStack stack;
    KButton *button = nullptr;
    KButton *otherButton = nullptr;
};

TEST_F(StyleCommands, FillChangesOfOneWidgetFoldIntoOneStepThatRestoresTheFirstBrush)
{
    ASSERT_TRUE(button && otherButton);
    const KBrush before = button->fillBrush();
    // The first push stores the old brush "before". The second merges into it, so one undo has to
    // skip the blue in between and go right back to "before".
    push<SetFillColorCommand>(button, before, brushOf(0xff0000ff));
    push<SetFillColorCommand>(button, brushOf(0xff0000ff), brushOf(0xff00ff00));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(rgbOf(button->fillBrush()), 0xff00ff00u);

    stack.undo();
    EXPECT_EQ(rgbOf(button->fillBrush()), rgbOf(before));
    stack.redo();
    EXPECT_EQ(rgbOf(button->fillBrush()), 0xff00ff00u);
    // Four notifications: two pushes, one undo and one redo. Merging reduces the steps but not the
    // notifications.
    EXPECT_EQ(editor.names(), repeated(4, "setColorFill"));
    EXPECT_EQ(editor.changes.first().first, button);
}

TEST_F(StyleCommands, FillChangesOfTwoWidgetsStayTwoSteps)
{
    // Both pushes set the same colour, so the different target is what keeps them apart.
    push<SetFillColorCommand>(button, button->fillBrush(), brushOf(0xff0000ff));
    push<SetFillColorCommand>(otherButton, otherButton->fillBrush(), brushOf(0xff0000ff));
    EXPECT_EQ(stack.count(), 2);
}

TEST_F(StyleCommands, BorderPenMergesOnlyForTheSameState)
{
    struct Case { int first; int second; int steps; };
    // Each case gives two states and the expected number of steps. State -1 merges with -1 but not
    // with 0, since the numbers themselves have to match.
    for (const Case c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{-1, -1, 1}, Case{-1, 0, 2}}) {
        // Starts each case with an empty stack, so a command cannot merge with one from the case
        // before.
        stack.clear();
        push<SetBorderPenCommand>(button, KPen(), penOf(0xff112233), c.first);
        push<SetBorderPenCommand>(button, KPen(), penOf(0xff445566), c.second);
        EXPECT_EQ(stack.count(), c.steps) << c.first << " " << c.second;
    }
}

// With state 1 current, the pen pushed for state -1 lands in state 1 and leaves state 0 alone. The
// second push names state 0 and changes that one, although state 1 is still shown.
TEST_F(StyleCommands, BorderPenOfStateMinusOneGoesToTheSingleStatePen)
{
    button->setCurrentControlState(1);
    const QRgb state0 = rgbOf(button->linePen(0));
    push<SetBorderPenCommand>(button, button->linePen(), penOf(0xff123456), -1);
    EXPECT_EQ(rgbOf(button->linePen(1)), 0xff123456u);
    EXPECT_EQ(rgbOf(button->linePen(0)), state0);

    push<SetBorderPenCommand>(button, button->linePen(0), penOf(0xff654321), 0);
    EXPECT_EQ(rgbOf(button->linePen(0)), 0xff654321u);
    EXPECT_EQ(rgbOf(button->linePen(1)), 0xff123456u);
    EXPECT_EQ(editor.names(), repeated(2, "setLinePen"));
}

TEST_F(StyleCommands, BlinkCommandsSetValueAndIntervalAndMergeTheNewOnes)
{
    push<SetFillColorBlinkCommand>(button, button->fillBrushBlink(), 0, brushOf(0xff0000ff), 500);
    push<SetFillColorBlinkCommand>(button, brushOf(0xff0000ff), 500, brushOf(0xffff0000), 700);
    push<SetBorderPenBlinkCommand>(button, KPen(), 0, penOf(0xff00ff00), 300);
    push<SetFontPenBlinkCommand>(button, KPen(), 0, penOf(0xff0000ff), 900);
    // Four pushes give three steps: the two fill blinks merge, while the border and font blinks
    // are classes of their own.
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(rgbOf(button->fillBrushBlink()), 0xffff0000u);
    EXPECT_EQ(button->fillBlinkTime(), 700);
    EXPECT_EQ(rgbOf(button->linePenBlink()), 0xff00ff00u);
    EXPECT_EQ(button->lineBlinkTime(), 300);
    EXPECT_EQ(rgbOf(button->fontPenBlink()), 0xff0000ffu);
    EXPECT_EQ(button->fontBlinkTime(), 900);
    // Undoes every step, the newest first. The merged fill blink must go back to interval 0, not
    // to the 500 in between.
    stack.setIndex(0);
    EXPECT_EQ(button->fillBlinkTime(), 0);
    EXPECT_EQ(button->lineBlinkTime(), 0);
    EXPECT_EQ(button->fontBlinkTime(), 0);
    EXPECT_TRUE(editor.names().contains(QStringLiteral("setColorFillBlink")));
    EXPECT_TRUE(editor.names().contains(QStringLiteral("setLinePenBlink")));
    EXPECT_TRUE(editor.names().contains(QStringLiteral("setFontPenBlink")));
}

// For a rich-text control the command takes just the colour out of the new pen and writes it to
// state 1, the current one. The control's font pen and the colour of state 0 stay as they were.
TEST_F(StyleCommands, FontPenOnARichTextControlChangesOnlyTheColourOfTheShownState)
{
    button->setCurrentControlState(1);
    const KPen pen = button->fontPen();
    const QColor state0 = button->fontColor(0).getColor();
    push<SetFontPenCommand>(button, pen, penOf(0xffabcdef));
    EXPECT_EQ(button->fontColor(1).getColor().rgb(), 0xffabcdefu);
    EXPECT_EQ(button->fontColor(0).getColor(), state0);
    EXPECT_EQ(rgbOf(button->fontPen()), rgbOf(pen));
    EXPECT_EQ(editor.names(), QStringList{QStringLiteral("setFontPen")});
}

// This shape is no rich-text control, so the same command takes its other path and sets the font
// pen itself.
TEST_F(StyleCommands, FontPenOnAPlainThemeObjectSetsTheWholePen)
{
    auto *shape = qobject_cast<ShapeWidget *>(designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40)));
    ASSERT_TRUE(shape);
    push<SetFontPenCommand>(shape, shape->fontPen(), penOf(0xff0a0b0c));
    EXPECT_EQ(rgbOf(shape->fontPen()), 0xff0a0b0cu);
}

TEST_F(StyleCommands, RichTextCommandsApplyPerStateAndNotifyOnlyWhenApplied)
{
    push<SetFontColorCommand>(button, 0, KColor(), KColor(QColor(0xff102030)));
    // The arguments are state, old colour, old interval, new colour and new interval, so 400
    // becomes the blink time and an undo would return to 0.
    push<SetFontColorBlinkCommand>(button, 1, KColor(), 0, KColor(QColor(0xff405060)), 400);
    QFont font(QStringLiteral("DejaVu Sans"), 21);
    push<SetRichFontCommand>(button, 0, QFont(), font);
    EXPECT_EQ(button->fontColor(0).getColor().rgb(), 0xff102030u);
    EXPECT_EQ(button->bkfontColor(1).getColor().rgb(), 0xff405060u);
    EXPECT_EQ(button->fontBlinkTime(), 400);
    EXPECT_EQ(button->stateFont(0).pointSize(), 21);
    EXPECT_EQ(editor.names(), (QStringList{"setFontColor", "setFontColorBlink", "font"}));

    // A shape is no rich-text control: nothing changes, nothing is told.
    editor.changes.clear();
    auto *shape = qobject_cast<ShapeWidget *>(designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40)));
    const QRgb fontPen = rgbOf(shape->fontPen());
    // These commands still go onto the stack, but applying them must neither touch the shape nor
    // notify the editor.
    push<SetFontColorCommand>(shape, 0, KColor(), KColor(QColor(0xff102030)));
    push<SetRichFontCommand>(shape, 0, QFont(), font);
    push<SetFontColorBlinkCommand>(shape, 0, KColor(), 0, KColor(QColor(0xff405060)), 400);
    EXPECT_EQ(rgbOf(shape->fontPen()), fontPen);
    EXPECT_EQ(shape->fontBlinkTime(), 0);
    EXPECT_TRUE(editor.changes.isEmpty());
}

TEST_F(StyleCommands, MultiStateTextPositionAndAlignmentFollowTheirState)
{
    push<SetMultiStateControlTextCommand>(button, 1, QString(), QStringLiteral("ON"));
    push<SetMultiStateControlTextCommand>(button, 1, QStringLiteral("ON"), QStringLiteral("RUN"));
    push<SetMultiStateControlTextCommand>(button, 0, QString(), QStringLiteral("OFF"));
    push<SetMultiStateControlTextPositionCommand>(button, 0, QPoint(), QPoint(5, 6));
    push<SetMultiStateControlTextAlignmentCommand>(button, 0, KMultiStateControlEnums::Center,
                                                   KMultiStateControlEnums::BottomRight);
    // The two texts for state 1 merge. Together with the text for state 0, the position and the
    // alignment that makes four steps from five pushes.
    EXPECT_EQ(stack.count(), 4);
    EXPECT_EQ(button->getText(1), QStringLiteral("RUN"));
    EXPECT_EQ(button->getText(0), QStringLiteral("OFF"));
    EXPECT_EQ(button->getTextPosition(0), QPoint(5, 6));
    EXPECT_EQ(button->textAlignment(0), KMultiStateControlEnums::BottomRight);
    stack.setIndex(0);
    EXPECT_EQ(button->getText(1), QString());
    EXPECT_EQ(editor.names().count(QStringLiteral("multiStateControlText")), 5);  // three pushes, two undos
    // One push and one undo each for the position and the alignment.
    EXPECT_EQ(editor.names().count(QStringLiteral("multiStateControlTextPosition")), 2);
    EXPECT_EQ(editor.names().count(QStringLiteral("multiStateControlTextAlignment")), 2);
}

TEST_F(StyleCommands, MergedIconCommandsShowTheLaterIcon)
{
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QIcon redIcon(red), blueIcon(blue);
    push<SetMultiStateControlKIconCommand>(button, 0, QString(), QIcon(), QPoint(), QStringLiteral("red"), redIcon,
                                           QPoint(1, 2));
    // Merging has to take over the new name, icon and position together. The redo below would
    // otherwise show a mix of red and blue.
    push<SetMultiStateControlKIconCommand>(button, 0, QStringLiteral("red"), redIcon, QPoint(1, 2),
                                           QStringLiteral("blue"), blueIcon, QPoint(3, 4));
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    // The undo goes back to the empty icon that the first command stored.
    EXPECT_TRUE(button->getKIcon(0).getIcon().isNull());
    stack.redo();
    EXPECT_EQ(button->getKIcon(0).getName(), QStringLiteral("blue"));
    // QIcon has no equality operator. Copies that share their data have the same cache key, so
    // this shows it is the very icon that was passed in.
    EXPECT_EQ(button->getKIcon(0).getIcon().cacheKey(), blueIcon.cacheKey());
    EXPECT_EQ(button->getIconPosition(0), QPoint(3, 4));
    EXPECT_EQ(editor.names(), repeated(4, "MultiStateControlIconSet"));
}

// The command can be initialised in two ways: with separate description, option and flag for old
// and new, or with two complete options that carry the flag themselves.
TEST_F(StyleCommands, FrameStyleTakesTheDescriptionOrTheOptionByItsFlag)
{
    KStyleOptionFrameV3 raised;
    raised.frameShape = QFrame::Box;
    raised.state = QStyle::State_Raised;
    // The last argument is the flag of the new value. Zero picks the option over the description,
    // so the empty description is ignored and the box shape arrives.
    push<SetKFrameStyleCommand>(button, 1, QString(), QStyleOptionFrame(), 0, QString(), raised, 0);
    EXPECT_EQ(button->frameStyleOption(1).frameShape, QFrame::Box);
    EXPECT_EQ(button->frameDrawing(1), int(KStyleOptionFrameV3::OptionDrawing));

    KStyleOptionFrameV3 described;
    described.description = QStringLiteral("round 4");
    described.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
    // Here the option says that its description is to be used, so the text reaches the widget.
    // State 0 differs from state 1 above, which keeps the two pushes as separate steps.
    push<SetKFrameStyleCommand>(button, 0, KStyleOptionFrameV3(), described);
    EXPECT_EQ(button->frameStyleDescription(0), QStringLiteral("round 4"));
    EXPECT_EQ(button->frameDrawing(0), int(KStyleOptionFrameV3::DescriptionDrawing));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(editor.names(), repeated(2, "FrameStyle"));
}

TEST_F(StyleCommands, ListItemsTakeTextAndValueByIndex)
{
    // Created directly with the main container as parent, which deletes it, and not added through
    // the designer helper.
    auto *list = new KList(designer.mainContainer());
    list->setItemCount(2);
    list->setTexts({QStringLiteral("a"), QStringLiteral("b")});
    push<SetKListCommand>(list, 1, QStringLiteral("b"), list->value(1), QStringLiteral("B"), 7);
    push<SetKListCommand>(list, 1, QStringLiteral("B"), 7, QStringLiteral("Bee"), 8);
    push<SetKListCommand>(list, 0, QStringLiteral("a"), list->value(0), QStringLiteral("A"), 9);
    // The two changes at index 1 merge, and the one at index 0 stays separate, so three pushes
    // leave two steps.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(list->textAt(1), QStringLiteral("Bee"));
    EXPECT_EQ(list->value(1), 8);
    stack.setIndex(0);
    EXPECT_EQ(list->textAt(1), QStringLiteral("b"));
    EXPECT_EQ(list->textAt(0), QStringLiteral("a"));
    EXPECT_EQ(editor.names().count(QStringLiteral("klist")), 5);  // three pushes, two undos
}

// The pens are passed as pairs of old and new in the order gridYPen, gridXPen, x axis font, y axis
// font. A different colour for each makes a swapped pair visible.
TEST_F(StyleCommands, ChartQuickStyleGivesTheGridPensTheirDirections)
{
    auto *chart = new KXYChartWidget(designer.mainContainer());
    KXYChart2 *engine = chart->engine();
    const KBrush oldBackground = engine->backgroundBrush;
    push<SetKChartQuickStyleCommand>(chart, oldBackground, brushOf(0xff010101), engine->gridYPen, penOf(0xff020202),
                                     engine->gridXPen, penOf(0xff030303), engine->axisXFontPen(), penOf(0xff040404),
                                     engine->axisYFontPen(), penOf(0xff050505));
    EXPECT_EQ(rgbOf(engine->backgroundBrush), 0xff010101u);
    EXPECT_EQ(rgbOf(engine->gridYPen), 0xff020202u);  // horizontal lines
    EXPECT_EQ(rgbOf(engine->gridXPen), 0xff030303u);  // vertical lines
    EXPECT_EQ(rgbOf(engine->axisXFontPen()), 0xff040404u);
    EXPECT_EQ(rgbOf(engine->axisYFontPen()), 0xff050505u);
    stack.undo();
    EXPECT_EQ(rgbOf(engine->backgroundBrush), rgbOf(oldBackground));
    // One push and one undo, each with a single notification for all five values together.
    EXPECT_EQ(editor.changes.size(), 2);
    EXPECT_EQ(editor.changes.first(), qMakePair(static_cast<QObject *>(chart), QStringLiteral("QuickStyleSet")));
}

TEST_F(StyleCommands, GroupTrendQuickStyleAppliesBothWaysAndTwoGroupTrendsDoNotMerge)
{
    auto *first = new KGroupTrendWidget(designer.mainContainer());
    auto *second = new KGroupTrendWidget(designer.mainContainer());
    const KPen oldVertical = first->engine()->gridXPen;
    // The grid pens come in the reverse order of the chart command: here the first pair goes to
    // gridXPen (0xbb) and the second to gridYPen (0xcc).
    for (KGroupTrendWidget *trend : {first, second})
        push<SetKTrendQuickStyleCommand>(trend, KBrush(), brushOf(0xff0000aa), trend->engine()->gridXPen,
                                         penOf(0xff0000bb), KPen(), penOf(0xff0000cc), KPen(), penOf(0xff0000dd),
                                         KPen(), penOf(0xff0000ee));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(rgbOf(first->engine()->gridXPen), 0xff0000bbu);  // time ticks: vertical
    EXPECT_EQ(rgbOf(first->engine()->gridYPen), 0xff0000ccu);
    EXPECT_EQ(rgbOf(first->engine()->backgroundBrush), 0xff0000aau);
    stack.setIndex(0);
    EXPECT_EQ(rgbOf(first->engine()->gridXPen), rgbOf(oldVertical));
    // Two pushes and two undos. The steps stay apart because the targets differ, although the new
    // values are the same.
    EXPECT_EQ(editor.names(), repeated(4, "QuickStyleSet"));
}

TEST_F(StyleCommands, ReferenceTrendTakesTheQuickStyleOnItsEngine)
{
    KReferenceTrend trend;
    const KBrush oldBackground = trend.backgroundBrush;
    push<SetKReferenceTrendQuickStyleCommand>(&trend, oldBackground, brushOf(0xff0a0000), KPen(), penOf(0xff0b0000),
                                              KPen(), penOf(0xff0c0000), KPen(), penOf(0xff0d0000), KPen(),
                                              penOf(0xff0e0000));
    // Repeats the pens and changes just the background. It merges with the command before, and the
    // undo must return to oldBackground, not to the brush in between.
    push<SetKReferenceTrendQuickStyleCommand>(&trend, brushOf(0xff0a0000), brushOf(0xff0f0000), KPen(),
                                              penOf(0xff0b0000), KPen(), penOf(0xff0c0000), KPen(),
                                              penOf(0xff0d0000), KPen(), penOf(0xff0e0000));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(rgbOf(trend.backgroundBrush), 0xff0f0000u);
    EXPECT_EQ(rgbOf(trend.gridXPen), 0xff0b0000u);
    EXPECT_EQ(rgbOf(trend.gridYPen), 0xff0c0000u);
    EXPECT_EQ(rgbOf(trend.axisXFontPen()), 0xff0d0000u);
    stack.undo();
    EXPECT_EQ(rgbOf(trend.backgroundBrush), rgbOf(oldBackground));
    EXPECT_EQ(editor.names(), repeated(3, "QuickStyleSet"));
    // The trend is a local and goes away before the fixture's stack does, so the commands that
    // refer to it are dropped while it still exists.
    stack.clear();
}

TEST_F(StyleCommands, ShapeRotationAndFormThemeTellNobody)
{
    auto *shape = qobject_cast<ShapeWidget *>(designer.addWidget(QStringLiteral("KHandLine"), QRect(0, 0, 40, 40)));
    QTransform turned;
    turned.rotate(90);
    // Carries geometry and transform together, old pair first, so that one undo restores both.
    push<SetShapeWidgetRotateCommand>(shape, shape->geometry(), shape->transform(), QRect(5, 5, 60, 30), turned);
    EXPECT_EQ(shape->geometry(), QRect(5, 5, 60, 30));
    EXPECT_EQ(shape->transform(), turned);
    stack.undo();
    EXPECT_EQ(shape->geometry(), QRect(0, 0, 40, 40));
    EXPECT_TRUE(shape->transform().isIdentity());

    KFormWindowExtras *form = KFormWindowExtras::of(designer.form());
    form->setColorThemeName(QStringLiteral("Classic"));
    push<SetFormwindowColorThemeCommand>(designer.form(), QStringLiteral("Classic"), QStringLiteral("Night"));
    // Folds into the step before it, so a single undo leads from "Sea" past "Night" to "Classic".
    push<SetFormwindowColorThemeCommand>(designer.form(), QStringLiteral("Night"), QStringLiteral("Sea"));
    EXPECT_EQ(form->colorThemeName(), QStringLiteral("Sea"));
    EXPECT_EQ(stack.count(), 1);  // the undone rotation is dropped
    stack.undo();
    EXPECT_EQ(form->colorThemeName(), QStringLiteral("Classic"));
    // Neither of the two command classes reports to the property editor, on push or on undo.
    EXPECT_TRUE(editor.changes.isEmpty());
}

// Commands can outlive their widgets on the stack, so they have to notice that the target is gone.
// The fill command then notifies with a null object, and the font colour command stays silent.
TEST_F(StyleCommands, ADeletedTargetGetsNothingAndAtMostANullNotification)
{
    push<SetFillColorCommand>(button, button->fillBrush(), brushOf(0xff0000ff));
    push<SetFontColorCommand>(otherButton, 0, KColor(), KColor(QColor(0xff102030)));
    delete button;
    delete otherButton;
    // Drops the records of the two pushes, so that only undo and redo are counted below.
    editor.changes.clear();
    stack.undo();  // the font colour: told only when applied
    stack.undo();  // the fill: always told
    // Redoes the fill, the last step undone. With the undo of the fill this makes two
    // notifications, and the font colour adds none.
    stack.redo();
    ASSERT_EQ(editor.changes.size(), 2);
    for (const auto &change : editor.changes)
        EXPECT_EQ(change, qMakePair(static_cast<QObject *>(nullptr), QStringLiteral("setColorFill")));
}

TEST_F(StyleCommands, WithoutAPropertyEditorTheValueIsStillApplied)
{
    // The recorder still exists but is no longer registered. The commands have to cope with a null
    // editor and still apply their values, and the recorder's list stays empty.
    KDesignerCoreExtras::of(core())->setKPropertyEditor(nullptr);
    push<SetFillColorCommand>(button, button->fillBrush(), brushOf(0xff0000ff));
    push<SetFontColorCommand>(button, 0, KColor(), KColor(QColor(0xff102030)));
    EXPECT_EQ(rgbOf(button->fillBrush()), 0xff0000ffu);
    EXPECT_EQ(button->fontColor(0).getColor().rgb(), 0xff102030u);
    EXPECT_TRUE(editor.changes.isEmpty());
}

TEST_F(StyleCommands, CommandsOfOtherClassesNeverMerge)
{
    // The widget and the new brush are the same in both pushes, so the command class is the one
    // thing that can keep them apart.
    push<SetFillColorCommand>(button, button->fillBrush(), brushOf(0xff0000ff));
    push<SetFillColorBlinkCommand>(button, button->fillBrushBlink(), 0, brushOf(0xff0000ff), 500);
    EXPECT_EQ(stack.count(), 2);
}

// QUndoStack tries a merge only when two commands return the same id and that id is not -1. Two
// classes that shared a number could be offered each other's commands for merging. The commands
// are made with a null core, which works because nothing but id() is called.
TEST(StyleCommandIds, AreTheFixedValues)
{
    const std::vector<std::pair<int, int>> ids = {
        {SetFormwindowColorThemeCommand(nullptr).id(), 5330}, {SetFillColorCommand(nullptr).id(), 5331},
        {SetFillColorBlinkCommand(nullptr).id(), 5332},       {SetBorderPenCommand(nullptr).id(), 5333},
        {SetBorderPenBlinkCommand(nullptr).id(), 5334},       {SetFontPenCommand(nullptr).id(), 5335},
        {SetFontPenBlinkCommand(nullptr).id(), 5336},         {SetMultiStateControlTextCommand(nullptr).id(), 5337},
        {SetKFrameStyleCommand(nullptr).id(), 5345},          {SetKMarqueeTextCommand(nullptr).id(), 5346},
        {SetKListCommand(nullptr).id(), 5347},
        {SetMultiStateControlTextPositionCommand(nullptr).id(), 5349},
        {SetMultiStateControlTextAlignmentCommand(nullptr).id(), 5350},
        {SetKChartQuickStyleCommand(nullptr).id(), 5355},     {SetMultiStateControlKIconCommand(nullptr).id(), 5356},
        {SetShapeWidgetRotateCommand(nullptr).id(), 5359},    {SetKTrendQuickStyleCommand(nullptr).id(), 5360},
        {SetKReferenceTrendQuickStyleCommand(nullptr).id(), 5361}, {SetFontColorBlinkCommand(nullptr).id(), 5362},
        {SetFontColorCommand(nullptr).id(), 5363},            {SetRichFontCommand(nullptr).id(), 5364}};
    for (const auto &id : ids)
        EXPECT_EQ(id.first, id.second);
}

TEST(TemplateLibrary, HoldsTheCoreItIsGiven)
{
    // The library starts without a core and keeps just the pointer it is given. It is declared
    // before the designer, so the designer is destroyed first.
    TemplateLibraryInterface library;
    EXPECT_EQ(library.core(), nullptr);
    DesignerTesting designer;
    library.setQDesignerFormEditorInterface(designer.core());
    EXPECT_EQ(library.core(), designer.core());
}

} // namespace

namespace {

// Repeats the check for each button class by name, because the commands work through the two
// interfaces and not through KButton itself.
TEST_F(StyleCommands, EveryTwoStateButtonTakesTheRichTextAndMultiStateCommands)
{
    for (const char *className : {"KButton", "KCommandButton", "KJogButton"}) {
        QWidget *widget = designer.addWidget(QLatin1String(className), QRect(0, 200, 80, 40));
        // dynamic_cast can go from QWidget sideways to an interface that the widget's real class
        // also inherits. It gives null if the class lacks it, and the assertion then names the
        // class.
        auto *rich = dynamic_cast<RichTextControlInterface *>(widget);
        auto *states = dynamic_cast<KControlMultiStateObjectPropertyEditor *>(widget);
        ASSERT_TRUE(rich && states) << className;
        // The list is emptied for each class, so the two names expected below come from this class
        // alone.
        editor.changes.clear();
        push<SetFontColorCommand>(widget, 1, KColor(), KColor(QColor(0xff203040)));
        push<SetMultiStateControlTextCommand>(widget, 0, QString(), QStringLiteral("GO"));
        EXPECT_EQ(rich->fontColor(1).getColor().rgb(), 0xff203040u) << className;
        EXPECT_EQ(states->getText(0), QStringLiteral("GO")) << className;
        EXPECT_EQ(editor.names(), (QStringList{"setFontColor", "multiStateControlText"})) << className;
    }
}

} // namespace

namespace {

// The new marquee has no state 3, so the text is not stored and getText(3) stays empty. The editor
// is told all the same, unlike with the rich-text commands, which stay silent when nothing was
// applied.
TEST_F(StyleCommands, MarqueeTextIsToldEvenWhenTheStateIsNotThere)
{
    auto *marquee = new KMarqueeText(designer.mainContainer());
    push<SetKMarqueeTextCommand>(marquee, 3, QString(), QStringLiteral("LOW"));
    push<SetKMarqueeTextCommand>(marquee, 3, QStringLiteral("LOW"), QStringLiteral("LOWER"));
    push<SetKMarqueeTextCommand>(marquee, 4, QString(), QStringLiteral("HIGH"));
    // The two pushes for state 3 merge and state 4 is a step of its own. Merging goes by the state
    // number, whether or not the widget has that state.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(marquee->getText(3), QString());
    EXPECT_EQ(editor.names(), repeated(3, "marqueeText"));
    EXPECT_EQ(editor.changes.first().first, marquee);
}

} // namespace
