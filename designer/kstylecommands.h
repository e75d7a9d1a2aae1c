#ifndef KSTYLECOMMANDS_H
#define KSTYLECOMMANDS_H

#include "kbrush.h"
#include "kcolor.h"
#include "kcontrolenums.h"
#include "kpen.h"
#include "kstyleoptionframev3.h"

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStyleOptionFrame>
#include <QTransform>
#include <QUndoCommand>

// The targets are held by guarded pointers, which need their classes.
#include "kgrouptrendwidget.h"
#include "klist.h"
#include "kmarqueetext.h"
#include "kreferencetrend.h"
#include "kxychartwidget.h"
#include "kxytrendwidget.h"
#include "shapewidget.h"

#include <QDesignerFormWindowInterface>

class QDesignerFormEditorInterface;

// Tells the core's K property editor, when there is one, that `name` of
// `object` changed; `object` is null when the command's target is gone.
void notifyPropertyEditor(QDesignerFormEditorInterface *core, QObject *object, const QString &name);

// The undo commands of style changes. Each keeps a guarded target, an
// index where the value belongs to one state or item, and the old and the
// new value; redo applies the new value, undo the old one, through the
// target's interfaces, and then tells the core's K property editor which
// value changed. A command pushed right after one of the same class, target
// and index folds into it: the first old value stays, the last new one wins.
template<typename Target, typename Value>
class KStyleCommand : public QUndoCommand
{
public:
    void redo() override { apply(m_new); }
    void undo() override { apply(m_old); }

    bool mergeWith(const QUndoCommand *other) override
    {
        if (other->id() != id())
            return false;
        // Equal ids belong to the same class.
        const auto *same = static_cast<const KStyleCommand *>(other);
        if (same->m_target != m_target || same->m_index != m_index)
            return false;
        m_new = same->m_new;
        return true;
    }

    Target *target() const { return m_target; }
    int index() const { return m_index; }

protected:
    explicit KStyleCommand(QDesignerFormEditorInterface *core) : m_core(core) {}

    void setUp(const QString &text, Target *target, int index, const Value &oldValue, const Value &newValue)
    {
        setText(text);
        m_target = target;
        m_index = index;
        m_old = oldValue;
        m_new = newValue;
    }

    virtual void apply(const Value &value) = 0;
    void notify(const QString &name) const { notifyPropertyEditor(m_core, m_target, name); }

    QDesignerFormEditorInterface *m_core;
    QPointer<Target> m_target;
    int m_index = 0;
    Value m_old{};
    Value m_new{};
};

// A value with the blink interval that goes with it.
template<typename T>
struct KBlinkValue
{
    T value{};
    int blinkTime = 0;
};

// How a frame is drawn: by its description when `drawing` is non-zero,
// else by the option.
struct KFrameStyleValue
{
    QString description;
    QStyleOptionFrame option;
    int drawing = 0;
};

// The quick style of a chart or trend engine.
struct KPlotQuickStyle
{
    KBrush background;
    KPen horizontalGrid;
    KPen verticalGrid;
    KPen axisXFont;
    KPen axisYFont;
};

struct KListItemValue
{
    QString text;
    int value = 0;
};

struct KIconValue
{
    QString name;
    QIcon icon;
    QPoint position;
};

struct KShapeRotation
{
    QRect geometry;
    QTransform transform;
};

class SetFormwindowColorThemeCommand : public KStyleCommand<QDesignerFormWindowInterface, QString>
{
public:
    explicit SetFormwindowColorThemeCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QDesignerFormWindowInterface *formWindow, const QString &oldTheme,
              const QString &newTheme);
    int id() const override { return 5330; }

private:
    void apply(const QString &theme) override;
};

class SetFillColorCommand : public KStyleCommand<QWidget, KBrush>
{
public:
    explicit SetFillColorCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KBrush &oldBrush, const KBrush &newBrush);
    int id() const override { return 5331; }

private:
    void apply(const KBrush &brush) override;
};

class SetFillColorBlinkCommand : public KStyleCommand<QWidget, KBlinkValue<KBrush>>
{
public:
    explicit SetFillColorBlinkCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KBrush &oldBrush, int oldBlinkTime,
              const KBrush &newBrush, int newBlinkTime);
    int id() const override { return 5332; }

private:
    void apply(const KBlinkValue<KBrush> &blink) override;
};

// State -1 is the pen of a widget without states.
class SetBorderPenCommand : public KStyleCommand<QWidget, KPen>
{
public:
    explicit SetBorderPenCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KPen &oldPen, const KPen &newPen, int state);
    int id() const override { return 5333; }

private:
    void apply(const KPen &pen) override;
};

class SetBorderPenBlinkCommand : public KStyleCommand<QWidget, KBlinkValue<KPen>>
{
public:
    explicit SetBorderPenBlinkCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KPen &oldPen, int oldBlinkTime, const KPen &newPen,
              int newBlinkTime);
    int id() const override { return 5334; }

private:
    void apply(const KBlinkValue<KPen> &blink) override;
};

// A rich-text control takes only the pen's colour, for the state it shows.
class SetFontPenCommand : public KStyleCommand<QWidget, KPen>
{
public:
    explicit SetFontPenCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KPen &oldPen, const KPen &newPen);
    int id() const override { return 5335; }

private:
    void apply(const KPen &pen) override;
};

class SetFontPenBlinkCommand : public KStyleCommand<QWidget, KBlinkValue<KPen>>
{
public:
    explicit SetFontPenBlinkCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, const KPen &oldPen, int oldBlinkTime, const KPen &newPen,
              int newBlinkTime);
    int id() const override { return 5336; }

private:
    void apply(const KBlinkValue<KPen> &blink) override;
};

class SetMultiStateControlTextCommand : public KStyleCommand<QWidget, QString>
{
public:
    explicit SetMultiStateControlTextCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const QString &oldText, const QString &newText);
    int id() const override { return 5337; }

private:
    void apply(const QString &stateText) override;
};

class SetKFrameStyleCommand : public KStyleCommand<QWidget, KFrameStyleValue>
{
public:
    explicit SetKFrameStyleCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const QString &oldDescription,
              const QStyleOptionFrame &oldOption, int oldDrawing, const QString &newDescription,
              const QStyleOptionFrame &newOption, int newDrawing);
    void init(const QString &text, QWidget *widget, int state, const KStyleOptionFrameV3 &oldFrame,
              const KStyleOptionFrameV3 &newFrame);
    int id() const override { return 5345; }

private:
    void apply(const KFrameStyleValue &frame) override;
};

class SetKMarqueeTextCommand : public KStyleCommand<KMarqueeText, QString>
{
public:
    explicit SetKMarqueeTextCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, KMarqueeText *marquee, int state, const QString &oldText, const QString &newText);
    int id() const override { return 5346; }

private:
    void apply(const QString &stateText) override;
};

class SetKListCommand : public KStyleCommand<KList, KListItemValue>
{
public:
    explicit SetKListCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, KList *list, int index, const QString &oldText, int oldValue,
              const QString &newText, int newValue);
    int id() const override { return 5347; }

private:
    void apply(const KListItemValue &item) override;
};

class SetMultiStateControlTextPositionCommand : public KStyleCommand<QWidget, QPoint>
{
public:
    explicit SetMultiStateControlTextPositionCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const QPoint &oldPosition, const QPoint &newPosition);
    int id() const override { return 5349; }

private:
    void apply(const QPoint &position) override;
};

class SetMultiStateControlTextAlignmentCommand
    : public KStyleCommand<QWidget, KMultiStateControlEnums::TextAlignment>
{
public:
    explicit SetMultiStateControlTextAlignmentCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, KMultiStateControlEnums::TextAlignment oldAlignment,
              KMultiStateControlEnums::TextAlignment newAlignment);
    int id() const override { return 5350; }

private:
    void apply(const KMultiStateControlEnums::TextAlignment &alignment) override;
};

class SetKChartQuickStyleCommand : public KStyleCommand<KXYChartWidget, KPlotQuickStyle>
{
public:
    explicit SetKChartQuickStyleCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, KXYChartWidget *chart, const KBrush &oldBackground, const KBrush &newBackground,
              const KPen &oldHorizontalGrid, const KPen &newHorizontalGrid, const KPen &oldVerticalGrid,
              const KPen &newVerticalGrid, const KPen &oldAxisXFont, const KPen &newAxisXFont,
              const KPen &oldAxisYFont, const KPen &newAxisYFont);
    int id() const override { return 5355; }

private:
    void apply(const KPlotQuickStyle &style) override;
};

class SetMultiStateControlKIconCommand : public KStyleCommand<QWidget, KIconValue>
{
public:
    explicit SetMultiStateControlKIconCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const QString &oldName, const QIcon &oldIcon,
              const QPoint &oldPosition, const QString &newName, const QIcon &newIcon, const QPoint &newPosition);
    int id() const override { return 5356; }

private:
    void apply(const KIconValue &icon) override;
};

class SetShapeWidgetRotateCommand : public KStyleCommand<ShapeWidget, KShapeRotation>
{
public:
    explicit SetShapeWidgetRotateCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, ShapeWidget *shape, const QRect &oldGeometry, const QTransform &oldTransform,
              const QRect &newGeometry, const QTransform &newTransform);
    int id() const override { return 5359; }

private:
    void apply(const KShapeRotation &rotation) override;
};

// A group trend is a trend widget with groups; either takes the same style.
class SetKTrendQuickStyleCommand : public KStyleCommand<KXYTrendWidget, KPlotQuickStyle>
{
public:
    explicit SetKTrendQuickStyleCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, KXYTrendWidget *trend, const KBrush &oldBackground, const KBrush &newBackground,
              const KPen &oldVerticalGrid, const KPen &newVerticalGrid, const KPen &oldHorizontalGrid,
              const KPen &newHorizontalGrid, const KPen &oldAxisXFont, const KPen &newAxisXFont,
              const KPen &oldAxisYFont, const KPen &newAxisYFont);
    void init(const QString &text, KGroupTrendWidget *trend, const KBrush &oldBackground, const KBrush &newBackground,
              const KPen &oldVerticalGrid, const KPen &newVerticalGrid, const KPen &oldHorizontalGrid,
              const KPen &newHorizontalGrid, const KPen &oldAxisXFont, const KPen &newAxisXFont,
              const KPen &oldAxisYFont, const KPen &newAxisYFont);
    int id() const override { return 5360; }

private:
    void apply(const KPlotQuickStyle &style) override;
};

// The reference trend is its own engine and takes the style as a trend's
// engine does.
class SetKReferenceTrendQuickStyleCommand : public KStyleCommand<KReferenceTrend, KPlotQuickStyle>
{
public:
    explicit SetKReferenceTrendQuickStyleCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, KReferenceTrend *trend, const KBrush &oldBackground, const KBrush &newBackground,
              const KPen &oldVerticalGrid, const KPen &newVerticalGrid, const KPen &oldHorizontalGrid,
              const KPen &newHorizontalGrid, const KPen &oldAxisXFont, const KPen &newAxisXFont,
              const KPen &oldAxisYFont, const KPen &newAxisYFont);
    int id() const override { return 5361; }

private:
    void apply(const KPlotQuickStyle &style) override;
};

class SetFontColorBlinkCommand : public KStyleCommand<QWidget, KBlinkValue<KColor>>
{
public:
    explicit SetFontColorBlinkCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const KColor &oldColor, int oldBlinkTime,
              const KColor &newColor, int newBlinkTime);
    int id() const override { return 5362; }

private:
    void apply(const KBlinkValue<KColor> &blink) override;
};

class SetFontColorCommand : public KStyleCommand<QWidget, KColor>
{
public:
    explicit SetFontColorCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const KColor &oldColor, const KColor &newColor);
    int id() const override { return 5363; }

private:
    void apply(const KColor &color) override;
};

class SetRichFontCommand : public KStyleCommand<QWidget, QFont>
{
public:
    explicit SetRichFontCommand(QDesignerFormEditorInterface *core) : KStyleCommand(core) {}
    void init(const QString &text, QWidget *widget, int state, const QFont &oldFont, const QFont &newFont);
    int id() const override { return 5364; }

private:
    void apply(const QFont &font) override;
};

#endif // KSTYLECOMMANDS_H
