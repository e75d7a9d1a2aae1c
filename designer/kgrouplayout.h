#ifndef KGROUPLAYOUT_H
#define KGROUPLAYOUT_H

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidgetList>

#include <memory>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QLayout;

// The layout kinds of the editor: Qt Designer's (0 to 6), the two widget
// groups, and a layout of any other class. Qt Designer's own functions only
// ever see Qt's kinds; the group kinds are handled here.
enum class KLayoutType {
    NoLayout = 0,
    HSplitter = 1,
    VSplitter = 2,
    HBox = 3,
    VBox = 4,
    Grid = 5,
    Form = 6,
    Group = 7,
    ResizeGroup = 8,
    UnknownLayout = 9
};

namespace KLayoutInfo {

// A splitter by its orientation, a resize group, a group, else the kind of
// the widget's QLayout.
KLayoutType layoutType(const QDesignerFormEditorInterface *core, const QWidget *widget);
KLayoutType layoutType(const QDesignerFormEditorInterface *core, const QLayout *layout);
// As layoutType for splitters and groups (which leave `layout` null);
// otherwise the kind of the widget's layout when the form knows it, and
// NoLayout when it does not.
KLayoutType managedLayoutType(const QDesignerFormEditorInterface *core, const QWidget *widget,
                              QLayout **layout = nullptr);
bool isGroupType(KLayoutType type);

} // namespace KLayoutInfo

// Gathers widgets of a form into a group widget laid over their bounding
// rectangle, so that nothing moves on the screen, and gives them back to the
// group's parent at the same places and sizes when the group is broken. The
// widgets keep the order in which they were given. The group widget is never
// deleted here: undoing hides it and takes it off the form.
class KWidgetGroupLayout : public QObject
{
    Q_OBJECT

public:
    ~KWidgetGroupLayout() override;

    // A GroupLayout or ResizeGroupLayout for the kind; null for any other.
    // `layoutBase` is the group to lay out into, null to create one.
    static std::unique_ptr<KWidgetGroupLayout> create(KLayoutType type, const QWidgetList &widgets,
                                                      QWidget *parentWidget,
                                                      QDesignerFormWindowInterface *formWindow,
                                                      QWidget *layoutBase = nullptr);

    KLayoutType type() const { return m_type; }
    QWidgetList widgets() const { return m_widgets; }
    QWidget *layoutBaseWidget() const { return m_layoutBase; }
    QWidget *parentWidget() const { return m_parentWidget; }

    // Once before the first layout: keeps the largest set of widgets with one
    // parent that no managed layout holds, in the given order.
    void setup();
    void doLayout();
    void undoLayout();
    void breakLayout();

protected:
    KWidgetGroupLayout(KLayoutType type, const QWidgetList &widgets, QWidget *parentWidget,
                       QDesignerFormWindowInterface *formWindow, QWidget *layoutBase);

    // After the widgets moved into the group.
    virtual void groupFilled() {}

private:
    QDesignerFormEditorInterface *core() const;
    void prepareLayout(bool &needMove, bool &needReparent);
    void finishLayout(bool needMove);
    void widgetDestroyed(QObject *widget);

    KLayoutType m_type;
    QWidgetList m_widgets;
    QPointer<QWidget> m_parentWidget;
    QHash<QObject *, QRect> m_geometries;
    QPointer<QWidget> m_layoutBase;
    QDesignerFormWindowInterface *m_formWindow;
    QPoint m_startPoint;
};

// A group whose widgets keep their own geometry (KGroupWidget).
class GroupLayout : public KWidgetGroupLayout
{
    Q_OBJECT
public:
    GroupLayout(const QWidgetList &widgets, QWidget *parentWidget, QDesignerFormWindowInterface *formWindow,
                QWidget *layoutBase = nullptr);
};

// A group that stretches its widgets with it (KResizeGroupWidget); their
// proportions are taken once they are in the group.
class ResizeGroupLayout : public KWidgetGroupLayout
{
    Q_OBJECT
public:
    ResizeGroupLayout(const QWidgetList &widgets, QWidget *parentWidget, QDesignerFormWindowInterface *formWindow,
                      QWidget *layoutBase = nullptr);

protected:
    void groupFilled() override;
};

#endif // KGROUPLAYOUT_H
