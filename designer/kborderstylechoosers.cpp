/*
 * Adds drop-downs for border, fill and frame to a tool bar and turns each choice into an undoable
 * command on the selected widget. Where a panel depends on the selection, it gets the selected
 * object just before its menu opens. Its choice signal then leads to an apply method, which
 * prepares the new pen, brush or frame and pushes a command that also receives the old value. The
 * selection is looked up again at every step, so this class keeps no widget pointer of its own.
 */
#include "kborderstylechoosers.h"

#include "kborderpanels.h"
#include "kcolorgradientpanel.h"
#include "kcolorthememultistateobject.h"
#include "kcolorthemeobject.h"
#include "kframestyle.h"
#include "kmaterialpanels.h"
#include "kstylechoosers.h"
#include "kstylecommands.h"

#include <QDesignerFormWindowCursorInterface>
#include <QMenu>
#include <QToolBar>
#include <QUndoStack>

namespace {

KColorThemeObject *themeObjectOf(QWidget *widget)
{
    // Null means either that nothing is selected or that the widget is not a theme object. The
    // apply methods treat both alike and do nothing.
    return widget ? qobject_cast<KColorThemeObject *>(widget) : nullptr;
}

// The state whose frame a multi-state control shows; others have one frame.
int shownState(QWidget *widget)
{
    auto *states = qobject_cast<KColorThemeMultiStateObject *>(widget);
    return states ? states->currentControlState() : 0;
}

KBrush textureBrush(const QPixmap &picture)
{
    KBrush brush;
    brush.setTexture(picture);
    return brush;
}

} // namespace

// The tool bar is the parent, so this object is deleted with it, and the connections that use
// `this` as context end then.
KBorderStyleChoosers::KBorderStyleChoosers(KStyleChoosers *choosers, QToolBar *bar)
    : QObject(bar)
    , m_choosers(choosers)
    , m_width(new KBorderWidthPanel)
    , m_dot(new KBorderDotPanel)
    , m_gradient(new KColorGradientPanel)
    , m_fillMaterial(new KColorMaterialPanel)
    , m_borderMaterial(new KBorderMaterialPanel)
    , m_frame(new KFrameStyleButton)
{
    // Room for a dozen widths and every line style; the rest scroll.
    m_width->setFixedSize(110, 260);
    m_dot->setFixedSize(140, 110);
    m_gradient->setFixedSize(200, 380);
    m_fillMaterial->setFixedSize(540, 400);
    m_borderMaterial->setFixedSize(540, 400);

    // aboutToShow comes before the panel's showEvent(), which marks the current row from this
    // object. Setting it any later would mark the row of the object from the time before.
    QMenu *width = addDropDown(bar, m_width, tr("Border width"), [this] {
        m_width->setCurrentWidth(selectedObject());
    });
    // The captured `width` is the menu, while `chosen` is the number of pixels. The menu stays
    // open until it is closed here.
    connect(m_width, &KBorderWidthPanel::chooseWidth, this, [this, width](int chosen) {
        applyWidth(chosen);
        width->close();
    });

    QMenu *dot = addDropDown(bar, m_dot, tr("Line style"), [this] { m_dot->setCurrentDot(selectedObject()); });
    connect(m_dot, &KBorderDotPanel::chooseDot, this, [this, dot](Qt::PenStyle style) {
        applyDot(style);
        dot->close();
    });

    // The gradients are refilled at each opening, so they follow the theme index that is current
    // at that moment.
    QMenu *gradient = addDropDown(bar, m_gradient, tr("Gradient"), [this] {
        m_gradient->setPressedColor(selectedObject());
        m_gradient->reFill(m_choosers->themeIndex());
    });
    connect(m_gradient, &KColorGradientPanel::chooseGradient, this,
            [this, gradient](int, int, KGradient *chosen) {
                applyGradient(chosen);
                gradient->close();
            });

    // The empty function means that nothing has to be updated when the menu opens: the material
    // panels are not told about the selection.
    QMenu *fillMaterial = addDropDown(bar, m_fillMaterial, tr("Fill material"), {});
    connect(m_fillMaterial, &KMaterialPanel::chooseMaterial, this, [this, fillMaterial](int, const QPixmap &pic) {
        applyFillMaterial(pic);
        fillMaterial->close();
    });
    QMenu *borderMaterial = addDropDown(bar, m_borderMaterial, tr("Border material"), {});
    connect(m_borderMaterial, &KMaterialPanel::chooseMaterial, this,
            [this, borderMaterial](int, const QPixmap &pic) {
                applyBorderMaterial(pic);
                borderMaterial->close();
            });

    QMenu *frame = addDropDown(bar, m_frame, tr("Frame style"), [this] {
        m_frame->setCurrentFrame(selectedObject());
    });
    // blockPress is overloaded, so each variant needs qOverload and a connection of its own. A
    // style option and a textual description end up in different applyFrame() methods.
    connect(m_frame, qOverload<QStyleOptionFrame>(&KFrameStyleButton::blockPress), this,
            [this, frame](const QStyleOptionFrame &option) {
                applyFrame(option);
                frame->close();
            });
    connect(m_frame, qOverload<QString>(&KFrameStyleButton::blockPress), this,
            [this, frame](const QString &description) {
                applyFrame(description);
                frame->close();
            });
}

QMenu *KBorderStyleChoosers::addDropDown(QToolBar *bar, QWidget *panel, const QString &text,
                                         const std::function<void()> &follow)
{
    // The first text is the panel's class name, for example "KBorderWidthPanel", so renaming a
    // panel class changes what is handed over here.
    QMenu *menu = m_choosers->addDropDown(bar, QLatin1String(panel->metaObject()->className()), text, panel);
    // Calling an empty std::function throws, so it must not be connected at all.
    if (follow)
        connect(menu, &QMenu::aboutToShow, this, follow);
    return menu;
}

KColorThemeObject *KBorderStyleChoosers::selectedObject() const
{
    return themeObjectOf(m_choosers->selected());
}

// Expects a selected theme object and uses it unchecked; the callers return early without one.
// `what` must contain %1, which becomes the widget's object name.
void KBorderStyleChoosers::pushBorder(const QString &what, const KPen &pen)
{
    QWidget *widget = m_choosers->selected();
    KColorThemeObject *object = themeObjectOf(widget);
    auto *command = new SetBorderPenCommand(m_choosers->core());
    command->init(what.arg(widget->objectName()), widget, object->linePen(), pen, -1);
    // The undo stack takes ownership of the command and runs its redo() at once, so no apply
    // method has to touch the widget itself.
    m_choosers->form()->commandHistory()->push(command);
}

void KBorderStyleChoosers::applyWidth(int width)
{
    KColorThemeObject *object = selectedObject();
    if (!object)
        return;
    // Working on copies of the current pen keeps its other properties: a dashed 2 px line with 5
    // chosen becomes a dashed 5 px line. The object's own pen stays as it was, so pushBorder() can
    // still read it as the old value.
    KPen pen = object->linePen();
    QPen line = pen.pen();
    line.setWidth(width);
    pen.setQPen(line);
    pushBorder(tr("Border width of %1"), pen);
}

void KBorderStyleChoosers::applyDot(Qt::PenStyle style)
{
    KColorThemeObject *object = selectedObject();
    if (!object)
        return;
    KPen pen = object->linePen();
    QPen line = pen.pen();
    // The width is kept in turn: a solid 3 px line becomes a dotted 3 px line.
    line.setStyle(style);
    pen.setQPen(line);
    pushBorder(tr("Line style of %1"), pen);
}

void KBorderStyleChoosers::applyBorderMaterial(const QPixmap &picture)
{
    KColorThemeObject *object = selectedObject();
    if (!object)
        return;
    KPen pen = object->linePen();
    // The picture goes into the pen's brush, so this takes the route through pushBorder() and not
    // the fill command used for the fill material.
    pen.setKBrush(textureBrush(picture));
    pushBorder(tr("Border material of %1"), pen);
}

void KBorderStyleChoosers::applyGradient(const KGradient *gradient)
{
    QWidget *widget = m_choosers->selected();
    KColorThemeObject *object = themeObjectOf(widget);
    // Without a gradient no command is pushed, so the undo history gets no empty step.
    if (!object || !gradient)
        return;
    // The brush keeps a copy: the panel's gradient goes at its next rebuild.
    KBrush brush;
    brush.setKGradient(gradient);
    auto *command = new SetFillColorCommand(m_choosers->core());
    command->init(tr("Gradient of %1").arg(widget->objectName()), widget, object->fillBrush(), brush);
    m_choosers->form()->commandHistory()->push(command);
}

void KBorderStyleChoosers::applyFillMaterial(const QPixmap &picture)
{
    QWidget *widget = m_choosers->selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    auto *command = new SetFillColorCommand(m_choosers->core());
    // The new brush is built from scratch and replaces the whole fill; nothing of the old brush is
    // merged into it.
    command->init(tr("Fill material of %1").arg(widget->objectName()), widget, object->fillBrush(),
                  textureBrush(picture));
    m_choosers->form()->commandHistory()->push(command);
}

// Checks the selection itself, so both applyFrame() methods can call it without a test of their
// own.
void KBorderStyleChoosers::pushFrame(const QString &what, const KStyleOptionFrameV3 &frame)
{
    QWidget *widget = m_choosers->selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    auto *command = new SetKFrameStyleCommand(m_choosers->core());
    // The state tells the command which frame is meant: a multi-state control showing state 2
    // passes 2, and a widget with a single frame passes 0.
    command->init(what.arg(widget->objectName()), widget, shownState(widget), object->frameStyleOption(), frame);
    m_choosers->form()->commandHistory()->push(command);
}

void KBorderStyleChoosers::applyFrame(const QStyleOptionFrame &option)
{
    pushFrame(tr("Frame of %1"), KStyleOptionFrameV3(option));
}

void KBorderStyleChoosers::applyFrame(const QString &description)
{
    KStyleOptionFrameV3 frame;
    frame.description = description;
    // The description alone is not enough, as this field says which way the frame is drawn. The
    // width list in KBorderWidthPanel also reads it: its rule for raised and sunken frames applies
    // to OptionDrawing and so passes over a frame made here.
    frame.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
    pushFrame(tr("Frame of %1"), frame);
}
