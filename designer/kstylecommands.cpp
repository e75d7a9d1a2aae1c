/*
 * Carries out the undoable style changes on widgets, charts and the form. Each init() packs the
 * old and the new value, with the target and a state or item index, into setUp(). Each apply()
 * gets one such value and writes it to m_target, without knowing whether it is the old or the new
 * one, so a value must hold everything its change touches. Targets are reached through the
 * interfaces they implement, and one that lacks the interface is left as it is. Most commands then
 * tell the property editor which property changed.
 */
#include "kstylecommands.h"

#include "kcolorthememultistateobject.h"
#include "kcontrolmultistateobjectpropertyeditor.h"
#include "kdesignercoreextras.h"
#include "kdesignerhostinterfaces.h"
#include "kformwindowextras.h"
#include "kgrouptrendwidget.h"
#include "kicon.h"
#include "klist.h"
#include "kmarqueetext.h"
#include "kreferencetrend.h"
#include "kxychart2.h"
#include "kxychartwidget.h"
#include "kxytrend2.h"
#include "kxytrendwidget.h"
#include "richtextcontrolinterface.h"
#include "shapewidget.h"

#include <QDesignerFormWindowInterface>

// Does nothing when the core has no property editor.
void notifyPropertyEditor(QDesignerFormEditorInterface *core, QObject *object, const QString &name)
{
    if (KPropertyEditorInterface *editor = KDesignerCoreExtras::of(core)->kpropertyEditor())
        editor->propertyChanged(object, name);
}

namespace {

KColorThemeObject *themeObject(QWidget *widget)
{
    return widget ? qobject_cast<KColorThemeObject *>(widget) : nullptr;
}

// dynamic_cast gives null for a null widget, so callers can pass m_target without testing it
// first.
RichTextControlInterface *richText(QWidget *widget)
{
    return dynamic_cast<RichTextControlInterface *>(widget);
}

KControlMultiStateObjectPropertyEditor *multiStateEditor(QWidget *widget)
{
    return dynamic_cast<KControlMultiStateObjectPropertyEditor *>(widget);
}

// The horizontal grid pen comes before the vertical one here. Four of the parameters are KPens, so
// the compiler does not notice a swap; the trend commands take vertical first in their init() and
// have to turn the pair round for this call.
KPlotQuickStyle plotStyle(const KBrush &background, const KPen &horizontalGrid, const KPen &verticalGrid,
                          const KPen &axisXFont, const KPen &axisYFont)
{
    return {background, horizontalGrid, verticalGrid, axisXFont, axisYFont};
}

// Grid lines at the value ticks run across; those at the X or time ticks
// run up.
template<typename Engine>
void applyPlotStyle(Engine *engine, const KPlotQuickStyle &style)
{
    // Engine is any type with these three fields and two setters. The chart and trend engines fit,
    // and so does KReferenceTrend itself, with no common base needed.
    engine->backgroundBrush = style.background;
    engine->gridYPen = style.horizontalGrid;
    engine->gridXPen = style.verticalGrid;
    engine->setAxisXFontPen(style.axisXFont, true);
    engine->setAxisYFontPen(style.axisYFont, true);
}

} // namespace

void SetFormwindowColorThemeCommand::init(const QString &text, QDesignerFormWindowInterface *formWindow,
                                          const QString &oldTheme, const QString &newTheme)
{
    // The 0 only fills the index, which apply() does not read here. The same goes for the other
    // commands that pass a fixed 0.
    setUp(text, formWindow, 0, oldTheme, newTheme);
}

void SetFormwindowColorThemeCommand::apply(const QString &theme)
{
    // The name may be empty, which puts a form back to naming no theme.
    if (m_target)
        KFormWindowExtras::of(m_target)->setColorThemeName(theme);
}

void SetFillColorCommand::init(const QString &text, QWidget *widget, const KBrush &oldBrush, const KBrush &newBrush)
{
    setUp(text, widget, 0, oldBrush, newBrush);
}

void SetFillColorCommand::apply(const KBrush &brush)
{
    if (KColorThemeObject *object = themeObject(m_target))
        object->setFillBrush(brush);
    notify(QStringLiteral("setColorFill"));
}

void SetFillColorBlinkCommand::init(const QString &text, QWidget *widget, const KBrush &oldBrush, int oldBlinkTime,
                                    const KBrush &newBrush, int newBlinkTime)
{
    // Each pair in braces is a value with its blink time. The two travel together, so one undo
    // restores both.
    setUp(text, widget, 0, {oldBrush, oldBlinkTime}, {newBrush, newBlinkTime});
}

void SetFillColorBlinkCommand::apply(const KBlinkValue<KBrush> &blink)
{
    if (KColorThemeObject *object = themeObject(m_target)) {
        object->setFillBrushBlink(blink.value);
        object->setFillBlinkTime(blink.blinkTime);
    }
    notify(QStringLiteral("setColorFillBlink"));
}

// The state picks the pen: -1 is the widget's own, any other number that of one state of a
// multi-state widget.
void SetBorderPenCommand::init(const QString &text, QWidget *widget, const KPen &oldPen, const KPen &newPen,
                               int state)
{
    setUp(text, widget, state, oldPen, newPen);
}

void SetBorderPenCommand::apply(const KPen &pen)
{
    // State 0 is a state like any other and goes to the second branch; only -1 reaches the pen
    // without a state. A widget that is not a KColorThemeMultiStateObject ignores a command made
    // for a state.
    if (m_index == -1) {
        if (KColorThemeObject *object = themeObject(m_target))
            object->setLinePen(pen);
    } else if (m_target) {
        if (auto *object = qobject_cast<KColorThemeMultiStateObject *>(m_target.data()))
            object->setLinePen(pen, m_index);
    }
    notify(QStringLiteral("setLinePen"));
}

void SetBorderPenBlinkCommand::init(const QString &text, QWidget *widget, const KPen &oldPen, int oldBlinkTime,
                                    const KPen &newPen, int newBlinkTime)
{
    setUp(text, widget, 0, {oldPen, oldBlinkTime}, {newPen, newBlinkTime});
}

void SetBorderPenBlinkCommand::apply(const KBlinkValue<KPen> &blink)
{
    // The blink pen has its own setter, so the normal line pen is not written here.
    if (KColorThemeObject *object = themeObject(m_target)) {
        object->setLinePenBlink(blink.value);
        object->setLineBlinkTime(blink.blinkTime);
    }
    notify(QStringLiteral("setLinePenBlink"));
}

void SetFontPenCommand::init(const QString &text, QWidget *widget, const KPen &oldPen, const KPen &newPen)
{
    setUp(text, widget, 0, oldPen, newPen);
}

void SetFontPenCommand::apply(const KPen &pen)
{
    if (KColorThemeObject *object = themeObject(m_target)) {
        // Rich text takes only the colour of the pen, for the state the widget reports as current
        // when this runs. Other widgets take the whole pen. The theme object is required in both
        // cases, even though the rich text branch does not use it.
        if (RichTextControlInterface *rich = richText(m_target)) {
            KColor colour = pen.brush().color();
            rich->setFontColor(colour, rich->currentRichTextControlState());
        } else {
            object->setFontPen(pen);
        }
    }
    notify(QStringLiteral("setFontPen"));
}

void SetFontPenBlinkCommand::init(const QString &text, QWidget *widget, const KPen &oldPen, int oldBlinkTime,
                                  const KPen &newPen, int newBlinkTime)
{
    setUp(text, widget, 0, {oldPen, oldBlinkTime}, {newPen, newBlinkTime});
}

void SetFontPenBlinkCommand::apply(const KBlinkValue<KPen> &blink)
{
    if (KColorThemeObject *object = themeObject(m_target)) {
        // Unlike SetFontPenCommand, this makes no exception for rich text;
        // SetFontColorBlinkCommand is the one that sets a blink colour by state.
        object->setFontPenBlink(blink.value);
        object->setFontBlinkTime(blink.blinkTime);
    }
    notify(QStringLiteral("setFontPenBlink"));
}

void SetMultiStateControlTextCommand::init(const QString &text, QWidget *widget, int state, const QString &oldText,
                                           const QString &newText)
{
    setUp(text, widget, state, oldText, newText);
}

void SetMultiStateControlTextCommand::apply(const QString &stateText)
{
    // The editor is told only if the text was really handed over; a widget without the interface
    // causes no notice.
    if (KControlMultiStateObjectPropertyEditor *editor = multiStateEditor(m_target)) {
        editor->setText(stateText, m_index);
        notify(QStringLiteral("multiStateControlText"));
    }
}

void SetKFrameStyleCommand::init(const QString &text, QWidget *widget, int state, const QString &oldDescription,
                                 const QStyleOptionFrame &oldOption, int oldDrawing, const QString &newDescription,
                                 const QStyleOptionFrame &newOption, int newDrawing)
{
    setUp(text, widget, state, {oldDescription, oldOption, oldDrawing}, {newDescription, newOption, newDrawing});
}

void SetKFrameStyleCommand::init(const QString &text, QWidget *widget, int state,
                                 const KStyleOptionFrameV3 &oldFrame, const KStyleOptionFrameV3 &newFrame)
{
    // The other init() sees each frame as a plain QStyleOptionFrame, which has no description or
    // drawing. Those two are therefore passed beside it, or they would be lost.
    init(text, widget, state, oldFrame.description, oldFrame, oldFrame.frameDrawing, newFrame.description,
         newFrame, newFrame.frameDrawing);
}

void SetKFrameStyleCommand::apply(const KFrameStyleValue &frame)
{
    // An option that rules the frame carries no description.
    KStyleOptionFrameV3 option(frame.option);
    option.description.clear();
    if (m_target) {
        // The multi-state interface is tried first because a widget may offer both, and the plain
        // one has no state to pass m_index to. With drawing 0 the style option rules the frame,
        // with any other number the description does. Just one of the two is set.
        if (auto *states = qobject_cast<KColorThemeMultiStateObject *>(m_target.data())) {
            if (frame.drawing)
                states->setFrameStyleDescription(frame.description, m_index);
            else
                states->setFrameStyleOption(option, m_index);
        } else if (KColorThemeObject *object = themeObject(m_target)) {
            if (frame.drawing)
                object->setFrameStyleDescription(frame.description);
            else
                object->setFrameStyleOption(option);
        }
    }
    notify(QStringLiteral("FrameStyle"));
}

void SetKMarqueeTextCommand::init(const QString &text, KMarqueeText *marquee, int state, const QString &oldText,
                                  const QString &newText)
{
    setUp(text, marquee, state, oldText, newText);
}

void SetKMarqueeTextCommand::apply(const QString &stateText)
{
    // The index is the state whose text changes; the texts of the other states are not touched.
    if (m_target)
        m_target->setText(stateText, m_index);
    notify(QStringLiteral("marqueeText"));
}

void SetKListCommand::init(const QString &text, KList *list, int index, const QString &oldText, int oldValue,
                           const QString &newText, int newValue)
{
    setUp(text, list, index, {oldText, oldValue}, {newText, newValue});
}

void SetKListCommand::apply(const KListItemValue &item)
{
    // The index is the list item. Text and value are written as a pair, so a command that changes
    // only one of them must still be given the current other one, as old and as new.
    if (m_target) {
        m_target->setText(item.text, m_index);
        m_target->setValue(item.value, m_index);
    }
    notify(QStringLiteral("klist"));
}

void SetMultiStateControlTextPositionCommand::init(const QString &text, QWidget *widget, int state,
                                                   const QPoint &oldPosition, const QPoint &newPosition)
{
    setUp(text, widget, state, oldPosition, newPosition);
}

void SetMultiStateControlTextPositionCommand::apply(const QPoint &position)
{
    // The position belongs to the text of one state, the one given to init().
    if (KControlMultiStateObjectPropertyEditor *editor = multiStateEditor(m_target)) {
        editor->setTextPosition(position, m_index);
        notify(QStringLiteral("multiStateControlTextPosition"));
    }
}

void SetMultiStateControlTextAlignmentCommand::init(const QString &text, QWidget *widget, int state,
                                                    KMultiStateControlEnums::TextAlignment oldAlignment,
                                                    KMultiStateControlEnums::TextAlignment newAlignment)
{
    setUp(text, widget, state, oldAlignment, newAlignment);
}

void SetMultiStateControlTextAlignmentCommand::apply(const KMultiStateControlEnums::TextAlignment &alignment)
{
    // Works by state like the text and its position, through the same interface.
    if (KControlMultiStateObjectPropertyEditor *editor = multiStateEditor(m_target)) {
        editor->setTextAlignment(alignment, m_index);
        notify(QStringLiteral("multiStateControlTextAlignment"));
    }
}

void SetKChartQuickStyleCommand::init(const QString &text, KXYChartWidget *chart, const KBrush &oldBackground,
                                      const KBrush &newBackground, const KPen &oldHorizontalGrid,
                                      const KPen &newHorizontalGrid, const KPen &oldVerticalGrid,
                                      const KPen &newVerticalGrid, const KPen &oldAxisXFont,
                                      const KPen &newAxisXFont, const KPen &oldAxisYFont, const KPen &newAxisYFont)
{
    // The arguments come as old and new side by side and are sorted here into one complete old
    // style and one complete new one. The horizontal grid comes first, unlike in the trend
    // commands.
    setUp(text, chart, 0, plotStyle(oldBackground, oldHorizontalGrid, oldVerticalGrid, oldAxisXFont, oldAxisYFont),
          plotStyle(newBackground, newHorizontalGrid, newVerticalGrid, newAxisXFont, newAxisYFont));
}

void SetKChartQuickStyleCommand::apply(const KPlotQuickStyle &style)
{
    if (m_target) {
        // The style goes to the chart's engine, not to the widget.
        applyPlotStyle(m_target->engine(), style);
        notify(QStringLiteral("QuickStyleSet"));
    }
}

void SetMultiStateControlKIconCommand::init(const QString &text, QWidget *widget, int state, const QString &oldName,
                                            const QIcon &oldIcon, const QPoint &oldPosition, const QString &newName,
                                            const QIcon &newIcon, const QPoint &newPosition)
{
    setUp(text, widget, state, {oldName, oldIcon, oldPosition}, {newName, newIcon, newPosition});
}

void SetMultiStateControlKIconCommand::apply(const KIconValue &value)
{
    QString name = value.name;
    // The icon is made from its name and then given the recorded QIcon, so that undo brings back
    // both the name and the picture.
    KIcon icon(name);
    icon.setIcon(value.icon);
    if (KControlMultiStateObjectPropertyEditor *editor = multiStateEditor(m_target)) {
        editor->setKIcon(icon, m_index);
        // The position is set apart from the icon, for the same state.
        editor->setIconPosition(value.position, m_index);
        notify(QStringLiteral("MultiStateControlIconSet"));
    }
}

void SetShapeWidgetRotateCommand::init(const QString &text, ShapeWidget *shape, const QRect &oldGeometry,
                                       const QTransform &oldTransform, const QRect &newGeometry,
                                       const QTransform &newTransform)
{
    setUp(text, shape, 0, {oldGeometry, oldTransform}, {newGeometry, newTransform});
}

void SetShapeWidgetRotateCommand::apply(const KShapeRotation &rotation)
{
    if (!m_target)
        return;
    // The transform goes in first, so that resetRegion() runs with the new rotation in place. The
    // geometry follows last. Both are recorded, since turning a shape can change its rectangle
    // too.
    m_target->setTransform(rotation.transform);
    m_target->resetRegion();
    m_target->setGeometry(rotation.geometry);
}

void SetKTrendQuickStyleCommand::init(const QString &text, KXYTrendWidget *trend, const KBrush &oldBackground,
                                      const KBrush &newBackground, const KPen &oldVerticalGrid,
                                      const KPen &newVerticalGrid, const KPen &oldHorizontalGrid,
                                      const KPen &newHorizontalGrid, const KPen &oldAxisXFont,
                                      const KPen &newAxisXFont, const KPen &oldAxisYFont, const KPen &newAxisYFont)
{
    // The parameters arrive with vertical before horizontal, while plotStyle() wants horizontal
    // first.
    setUp(text, trend, 0, plotStyle(oldBackground, oldHorizontalGrid, oldVerticalGrid, oldAxisXFont, oldAxisYFont),
          plotStyle(newBackground, newHorizontalGrid, newVerticalGrid, newAxisXFont, newAxisYFont));
}

void SetKTrendQuickStyleCommand::init(const QString &text, KGroupTrendWidget *trend, const KBrush &oldBackground,
                                      const KBrush &newBackground, const KPen &oldVerticalGrid,
                                      const KPen &newVerticalGrid, const KPen &oldHorizontalGrid,
                                      const KPen &newHorizontalGrid, const KPen &oldAxisXFont,
                                      const KPen &newAxisXFont, const KPen &oldAxisYFont, const KPen &newAxisYFont)
{
    // The cast selects the KXYTrendWidget overload. Without it the call would match this very
    // init() again and recurse without end.
    init(text, static_cast<KXYTrendWidget *>(trend), oldBackground, newBackground, oldVerticalGrid, newVerticalGrid,
         oldHorizontalGrid, newHorizontalGrid, oldAxisXFont, newAxisXFont, oldAxisYFont, newAxisYFont);
}

void SetKTrendQuickStyleCommand::apply(const KPlotQuickStyle &style)
{
    if (m_target) {
        // Group trends come through here as well, as the KXYTrendWidget they were recorded as.
        applyPlotStyle(m_target->engine(), style);
        notify(QStringLiteral("QuickStyleSet"));
    }
}

void SetKReferenceTrendQuickStyleCommand::init(const QString &text, KReferenceTrend *trend,
                                               const KBrush &oldBackground, const KBrush &newBackground,
                                               const KPen &oldVerticalGrid, const KPen &newVerticalGrid,
                                               const KPen &oldHorizontalGrid, const KPen &newHorizontalGrid,
                                               const KPen &oldAxisXFont, const KPen &newAxisXFont,
                                               const KPen &oldAxisYFont, const KPen &newAxisYFont)
{
    // Same order as for the other trends: vertical first in the parameters, horizontal first in
    // the call.
    setUp(text, trend, 0, plotStyle(oldBackground, oldHorizontalGrid, oldVerticalGrid, oldAxisXFont, oldAxisYFont),
          plotStyle(newBackground, newHorizontalGrid, newVerticalGrid, newAxisXFont, newAxisYFont));
}

void SetKReferenceTrendQuickStyleCommand::apply(const KPlotQuickStyle &style)
{
    if (m_target) {
        // This trend holds the plot fields itself and has no engine in between. data() is needed
        // because the template parameter is deduced from a plain pointer.
        applyPlotStyle(m_target.data(), style);
        // Assigning the brush and grid fields does not by itself schedule a repaint.
        m_target->update();
        notify(QStringLiteral("QuickStyleSet"));
    }
}

void SetFontColorBlinkCommand::init(const QString &text, QWidget *widget, int state, const KColor &oldColor,
                                    int oldBlinkTime, const KColor &newColor, int newBlinkTime)
{
    setUp(text, widget, state, {oldColor, oldBlinkTime}, {newColor, newBlinkTime});
}

void SetFontColorBlinkCommand::apply(const KBlinkValue<KColor> &blink)
{
    KColorThemeObject *object = themeObject(m_target);
    RichTextControlInterface *rich = richText(m_target);
    // Both interfaces are needed: the colour goes to one state of the rich text, the blink time to
    // the widget as a whole. If either is missing nothing is written, so the pair is never half
    // applied.
    if (object && rich) {
        KColor colour = blink.value;
        rich->setBKFontColor(colour, m_index);
        object->setFontBlinkTime(blink.blinkTime);
        notify(QStringLiteral("setFontColorBlink"));
    }
}

void SetFontColorCommand::init(const QString &text, QWidget *widget, int state, const KColor &oldColor,
                               const KColor &newColor)
{
    setUp(text, widget, state, oldColor, newColor);
}

void SetFontColorCommand::apply(const KColor &color)
{
    // The colour goes to the state recorded by init(), whichever state the widget shows now.
    // SetFontPenCommand, in contrast, asks for the current one.
    if (RichTextControlInterface *rich = richText(m_target)) {
        // The value arrives const; the copy gives the interface an object it can modify.
        // SetRichFontCommand does the same with its font.
        KColor colour = color;
        rich->setFontColor(colour, m_index);
        notify(QStringLiteral("setFontColor"));
    }
}

void SetRichFontCommand::init(const QString &text, QWidget *widget, int state, const QFont &oldFont,
                              const QFont &newFont)
{
    setUp(text, widget, state, oldFont, newFont);
}

void SetRichFontCommand::apply(const QFont &font)
{
    // The whole font of that one state is replaced, not single attributes of it.
    if (RichTextControlInterface *rich = richText(m_target)) {
        QFont stateFont = font;
        rich->setStateFont(stateFont, m_index);
        notify(QStringLiteral("font"));
    }
}
