/*
 * Builds a main window around one form window and turns its tool bar actions into undo commands on
 * the form's command history. A colour action takes the form's current widget, checks that it
 * offers the interface needed, and pushes a command holding the old and the new value. Panels go
 * through a table shared by all windows: a class name leads to a factory, the factory returns a
 * widget for the window asking, and openPanel shows it. An open panel can then be driven by pick,
 * which sends synthetic mouse events so that a choice runs through the panel's own mouse handling.
 */
#include "styleeditorwindow.h"

#include "alabel.h"
#include "colorthemepanel.h"
#include "kborderpanels.h"
#include "kborderstylechoosers.h"
#include "kcolorbuttons.h"
#include "kcolorgradientpanel.h"
#include "kcolorpanelwidget.h"
#include "kcolorstylepanel.h"
#include "kcolorthemeobject.h"
#include "kdesignercoreextras.h"
#include "kframestyle.h"
#include "kmaterialpanels.h"
#include "kquickstylepanel.h"
#include "kstylechoosers.h"
#include "kstylecommands.h"
#include "listitemlabel.h"
#include "richtextcontrolinterface.h"
#include "tagnoteoverlay.h"

#include <QAction>
#include <QApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QDockWidget>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QUndoStack>
#include <QUndoView>

namespace {

// Function-local, so the table exists at its first use, even from a static initialiser. All
// windows share it.
QHash<QString, StyleEditorWindow::PanelFactory> &panels()
{
    static QHash<QString, StyleEditorWindow::PanelFactory> factories;
    return factories;
}

QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A letter in the colour, for the text colour actions.
QIcon letter(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(pixmap);
}

// The position is in the widget's own coordinates. sendEvent delivers at once, so the handlers
// have run when this returns and the events can live on the stack. The release reports no held
// button, since Qt gives the button state after the event.
void sendClick(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

const char *const kChooserClasses[] = {"KColorFillButton",   "KColorBorderButton",  "KColorFontButton",
                                       "KQuickStylePanel",   "KColorStylePanel",    "KBorderWidthPanel",
                                       "KBorderDotPanel",    "KColorGradientPanel", "KColorMaterialPanel",
                                       "KBorderMaterialPanel", "KFrameStyleButton"};

// Clicks the row of a list as the user does, on its entry when it has one.
bool clickRow(QListWidget *list, int row)
{
    // A row out of range, such as the -1 of rowOfWidth, has no item and so ends in false.
    QListWidgetItem *item = list->item(row);
    if (!item)
        return false;
    // Scrolling comes first because visualItemRect is relative to the viewport and changes with
    // the scroll position.
    list->scrollToItem(item);
    if (QWidget *entry = list->itemWidget(item))
        sendClick(entry, entry->rect().center());
    else
        sendClick(list->viewport(), list->visualItemRect(item).center());
    return true;
}

// The row of the width list whose entry stands for that width; -1 for none.
int rowOfWidth(const KBorderWidthPanel *widths, int width)
{
    for (int row = 0; row < widths->count(); ++row) {
        const auto *entry = qobject_cast<ListItemLabel *>(widths->itemWidget(widths->item(row)));
        if (entry && entry->getWidth() == width)
            return row;
    }
    return -1;
}

} // namespace

ChangedValueList::ChangedValueList(QListWidget *view, QObject *parent)
    : KPropertyEditorInterface(parent)
    , m_view(view)
{
}

void ChangedValueList::refresh()
{
    m_view->clear();
}

void ChangedValueList::propertyChanged(QObject *object, const QString &name)
{
    const QString who = object ? object->objectName() : QStringLiteral("(gone)");
    m_view->addItem(who + QLatin1String(": ") + name);
    QTextStream(stdout) << name << Qt::endl;
}

void ChangedValueList::setObject(QObject *object)
{
    m_object = object;
}

StyleEditorWindow::StyleEditorWindow(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form,
                                     QWidget *parent)
    : QMainWindow(parent)
    , m_core(core)
    , m_form(form)
{
    setWindowTitle(tr("Style editor"));
    setCentralWidget(form);

    auto *changes = new QListWidget;
    m_changes = new ChangedValueList(changes, this);
    KDesignerCoreExtras::of(core)->setKPropertyEditor(m_changes);
    auto *changesDock = new QDockWidget(tr("Changed values"), this);
    changesDock->setObjectName(QStringLiteral("changes"));
    changesDock->setWidget(changes);
    addDockWidget(Qt::RightDockWidgetArea, changesDock);

    auto *historyDock = new QDockWidget(tr("History"), this);
    historyDock->setObjectName(QStringLiteral("history"));
    historyDock->setWidget(new QUndoView(form->commandHistory()));
    addDockWidget(Qt::RightDockWidgetArea, historyDock);

    QToolBar *bar = addToolBar(tr("Style"));
    bar->setObjectName(QStringLiteral("style"));
    m_undo = form->commandHistory()->createUndoAction(this);
    bar->addAction(m_undo);
    bar->addSeparator();
    // The name is at once the colour, part of the label and the lookup key. The two sets differ:
    // fillAction("yellow") finds an action, textColourAction("yellow") gives null.
    for (const char *name : {"red", "green", "blue", "yellow", "white"})
        addFillAction(bar, QColor(QLatin1String(name)), QLatin1String(name));
    bar->addSeparator();
    for (const char *name : {"black", "red", "green", "blue", "white"})
        addTextColourAction(bar, QColor(QLatin1String(name)), QLatin1String(name));
    bar->addSeparator();
    m_tagNotes = bar->addAction(tr("Tag notes"));
    m_tagNotes->setCheckable(true);
    connect(m_tagNotes, &QAction::toggled, this, &StyleEditorWindow::showTagNotes);
    // Starts hidden to match the unchecked action, whose slot uses m_overlay.
    m_overlay = new TagNoteOverlay(form);
    m_overlay->hide();
    m_clickAction = bar->addAction(tr("Action\u2026"));
    // An unregistered dialog and a factory that refuses the selection both come back as null, so
    // both show this message.
    connect(m_clickAction, &QAction::triggered, this, [this] {
        if (!openPanel(QStringLiteral("KactionDialog")))
            statusBar()->showMessage(tr("Select a button with a click action first."), 5000);
    });
    bar->addSeparator();
    m_choosers = new KStyleChoosers(core, form, bar);
    addToolBarBreak();
    QToolBar *borderBar = addToolBar(tr("Border and fill"));
    borderBar->setObjectName(QStringLiteral("border"));
    m_borderChoosers = new KBorderStyleChoosers(m_choosers, borderBar);
    // Each new window replaces these entries with equal ones. A factory captures only a pointer to
    // a string literal and gets its window at the call, so the entries stay usable after the
    // window that made them is gone.
    for (const char *className : kChooserClasses) {
        registerPanel(QLatin1String(className), [className](StyleEditorWindow *window) {
            return window->choosers()->open(QLatin1String(className));
        });
    }
}

// The panel's type decides what the number means. The first cast that succeeds handles it, and
// false means that no click was sent.
bool StyleEditorWindow::pick(QWidget *panel, int number)
{
    if (auto *button = qobject_cast<KColorButton *>(panel)) {
        ColorThemePanel *grid = button->picker()->themePanel();
        const QRect block = grid->blockRect(number);
        if (block.isNull())
            return false;
        sendClick(grid, block.center());
        return true;
    }
    if (auto *quickStyles = qobject_cast<KQuickStylePanel *>(panel)) {
        // Quick-style blocks are found by object name, so 7 looks for a child named "7".
        ALabel *block = quickStyles->findChild<ALabel *>(QString::number(number));
        if (!block)
            return false;
        sendClick(block, block->rect().center());
        return true;
    }
    if (auto *widths = qobject_cast<KBorderWidthPanel *>(panel))
        return clickRow(widths, rowOfWidth(widths, number));
    if (auto *styles = qobject_cast<KBorderDotPanel *>(panel))
        return clickRow(styles, number);
    if (auto *materials = qobject_cast<KMaterialPanel *>(panel))
        return clickRow(materials, number);
    if (auto *gradients = qobject_cast<KColorGradientPanel *>(panel)) {
        // One numbering runs over both lists: with 13 lighter rows, 15 is row 2 of the darker
        // list. A negative number goes to the lighter list, which has no such row.
        const int lighter = gradients->lighterView()->count();
        return number < lighter ? clickRow(gradients->lighterView(), number)
                                : clickRow(gradients->darkerView(), number - lighter);
    }
    if (auto *frames = qobject_cast<KFrameStyleButton *>(panel)) {
        KFrame *tile = frames->frames().value(number);
        if (!tile)
            return false;
        sendClick(tile, tile->rect().center());
        return true;
    }
    if (auto *themes = qobject_cast<KColorStylePanel *>(panel)) {
        QListWidgetItem *row = themes->item(number);
        if (!row)
            return false;
        themes->scrollToItem(row);
        sendClick(themes->viewport(), themes->visualItemRect(row).center());
        return true;
    }
    return false;
}

void StyleEditorWindow::addTextColourAction(QToolBar *bar, const QColor &colour, const QString &name)
{
    QAction *action = bar->addAction(letter(colour), tr("Text %1").arg(name));
    // The colour is captured by value, since the reference may not outlast this call.
    connect(action, &QAction::triggered, this, [this, colour] { colourSelectedText(colour); });
    m_textColourActions.insert(name, action);
}

QAction *StyleEditorWindow::textColourAction(const QString &colourName) const
{
    return m_textColourActions.value(colourName);
}

void StyleEditorWindow::colourSelectedText(const QColor &colour)
{
    QWidget *widget = selectedWidget();
    // The cast also gives null when nothing is selected, so both cases leave the history as it is.
    auto *rich = dynamic_cast<RichTextControlInterface *>(widget);
    if (!rich)
        return;
    // Read once, so that the old colour and the command refer to the same state of the control.
    const int state = rich->currentRichTextControlState();
    auto *command = new SetFontColorCommand(m_core);
    command->init(tr("Text colour of %1").arg(widget->objectName()), widget, state, rich->fontColor(state),
                  KColor(colour));
    // The stack takes ownership and runs the command's redo, which is what changes the widget;
    // nothing is set directly here.
    m_form->commandHistory()->push(command);
}

void StyleEditorWindow::addFillAction(QToolBar *bar, const QColor &colour, const QString &name)
{
    QAction *action = bar->addAction(swatch(colour), tr("Fill %1").arg(name));
    connect(action, &QAction::triggered, this, [this, colour] { fillSelected(colour); });
    m_fillActions.insert(name, action);
}

QAction *StyleEditorWindow::fillAction(const QString &colourName) const
{
    return m_fillActions.value(colourName);
}

bool StyleEditorWindow::select(const QString &name)
{
    // findChild also reaches helper widgets inside controls, and isManaged keeps those out. The
    // container itself is never found. A refused name leaves the selection as it was.
    QWidget *widget = m_form->mainContainer()->findChild<QWidget *>(name);
    if (!widget || !m_form->isManaged(widget))
        return false;
    m_form->clearSelection(false);
    m_form->selectWidget(widget, true);
    return true;
}

QWidget *StyleEditorWindow::selectedWidget() const
{
    return m_form->cursor()->current();
}

void StyleEditorWindow::fillSelected(const QColor &colour)
{
    QWidget *widget = selectedWidget();
    auto *themed = widget ? qobject_cast<KColorThemeObject *>(widget) : nullptr;
    if (!themed)
        return;
    // Starts from a default brush, so nothing of the old fill carries over into the new one.
    KBrush brush;
    brush.setKColor(KColor(colour));
    auto *command = new SetFillColorCommand(m_core);
    command->init(tr("Fill of %1").arg(widget->objectName()), widget, themed->fillBrush(), brush);
    m_form->commandHistory()->push(command);
    widget->update();
}

void StyleEditorWindow::showTagNotes(bool shown)
{
    // The editor's choice of notes, unless the caller made its own.
    const QPair<const char *, QVariant> defaults[] = {
            {"__zqeditor_taglist_showtype", QStringLiteral("WRCN")},
            {"__zqeditor_taglist_showaddress", true},
            {"__zqeditor_taglist_fontcolor", QStringLiteral("#00007f")},
            {"__zqeditor_taglist_backgroundcolor", QStringLiteral("#ffffc0")},
    };
    for (const auto &option : defaults) {
        // Only a property that was never set is invalid, so a caller's false for the address
        // option stays. The values live on the application and hold for later windows too.
        if (!qApp->property(option.first).isValid())
            qApp->setProperty(option.first, option.second);
    }
    m_overlay->setVisible(shown);
    // Showing refreshes through showEvent, but Qt holds that event back while the form itself is
    // hidden.
    if (shown)
        m_overlay->refresh();
}

void StyleEditorWindow::registerPanel(const QString &className, PanelFactory factory)
{
    panels().insert(className, std::move(factory));
}

bool StyleEditorWindow::knowsPanel(const QString &className)
{
    // True says only that an entry exists; openPanel can still return null for it.
    return panels().contains(className);
}

QWidget *StyleEditorWindow::openPanel(const QString &className)
{
    // A copy, so it stays alive even if the entry is replaced while it runs. An unknown class
    // gives an empty function, which must not be called, as that throws.
    const PanelFactory factory = panels().value(className);
    if (!factory)
        return nullptr;
    QWidget *panel = factory(this);
    if (!panel)
        return nullptr;
    panel->show();
    return panel;
}
