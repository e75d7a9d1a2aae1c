/*
 * Puts the style choosers into a tool bar and turns each pick into undo commands for the form. A
 * chooser sits in the menu of a tool button; when a colour or quick style menu is about to show,
 * its chooser is brought up to date with the form's theme. A pick runs one of the apply methods,
 * which reads the old value from the selected widget, or from the form for a theme, and pushes a
 * command holding old and new. Pushing runs the command, so the apply methods set nothing
 * themselves.
 */
#include "kstylechoosers.h"

#include "kcolorbuttons.h"
#include "kcolormanagement.h"
#include "kcolorpanelwidget.h"
#include "kcolorstylepanel.h"
#include "kcolorthemeobject.h"
#include "kformwindowextras.h"
#include "kquickstylepanel.h"
#include "kstandardcolortheme.h"
#include "kstylecommands.h"
#include "kwidgetactions.h"

#include <QDesignerFormWindowCursorInterface>
#include <QDesignerFormWindowInterface>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWidgetAction>

namespace {

KBrush brushOf(const KColor &color)
{
    KBrush brush;
    brush.setKColor(color);
    return brush;
}

// The pen with another colour, its width and line kept.
KPen recoloured(KPen pen, const KColor &color)
{
    pen.setKBrush(brushOf(color));
    return pen;
}

// Null both for no widget and for one that is not a KColorThemeObject; the apply methods then do
// nothing.
KColorThemeObject *themeObjectOf(QWidget *widget)
{
    return widget ? qobject_cast<KColorThemeObject *>(widget) : nullptr;
}

} // namespace

// themeName() and themeIndex() already run in the initialiser list and read m_form, so m_form has
// to stay declared ahead of the buttons and the panel. The tool bar is the parent, so the choosers
// go when it goes.
KStyleChoosers::KStyleChoosers(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form,
                               QToolBar *bar)
    : QObject(bar)
    , m_core(core)
    , m_form(form)
    , m_fill(new KColorFillButton(themeName()))
    , m_border(new KColorBorderButton(themeName()))
    , m_font(new KColorFontButton(themeName()))
    , m_quickStyles(new KQuickStylePanel(themeIndex()))
    , m_themes(new KColorStyleSelectorAction(core, this))
{
    m_fill->setObjectName(QStringLiteral("fill"));
    m_border->setObjectName(QStringLiteral("border"));
    m_font->setObjectName(QStringLiteral("font"));
    addColourButton(bar, m_fill, tr("Fill colour"), &KStyleChoosers::applyFill);
    addColourButton(bar, m_border, tr("Border colour"), &KStyleChoosers::applyBorder);
    addColourButton(bar, m_font, tr("Font colour"), &KStyleChoosers::applyFont);

    QMenu *quickStyles = addDropDown(bar, QStringLiteral("KQuickStylePanel"), tr("Quick style"), m_quickStyles);
    // The theme may have changed since the last time, by a pick or by undo. refill() returns at
    // once when it has not.
    connect(quickStyles, &QMenu::aboutToShow, this, [this] {
        m_quickStyles->refill(themeIndex());
    });
    connect(m_quickStyles, &KQuickStylePanel::blockPress, this, [this, quickStyles](const KQuickStyleData &style) {
        applyQuickStyle(style);
        quickStyles->close();
    });

    auto *themeButton = new QToolButton(bar);
    themeButton->setText(m_themes->text());
    themeButton->setToolTip(m_themes->toolTip());
    themeButton->setPopupMode(QToolButton::InstantPopup);
    // The selector is an action itself and goes into the menu directly, not through addDropDown().
    // Its menu therefore has to be entered in m_menus here, under the name open() treats apart.
    auto *themeMenu = new QMenu(themeButton);
    themeMenu->addAction(m_themes);
    themeButton->setMenu(themeMenu);
    bar->addWidget(themeButton);
    m_menus.insert(QStringLiteral("KColorStylePanel"), themeMenu);
    connect(m_themes, qOverload<int>(&KColorStyleSelectorAction::itemClicked), this, [this, themeMenu](int row) {
        applyTheme(row);
        themeMenu->close();
    });
}

// open() relies on this structure: the menu's parent is the tool button, and the menu's first
// action is a QWidgetAction with the chooser as its default widget. The action takes ownership of
// the chooser. A class name used twice would keep only the later menu.
QMenu *KStyleChoosers::addDropDown(QToolBar *bar, const QString &className, const QString &text, QWidget *chooser)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(text);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    auto *holder = new QWidgetAction(menu);
    holder->setDefaultWidget(chooser);
    menu->addAction(holder);
    button->setMenu(menu);
    bar->addWidget(button);
    m_menus.insert(className, menu);
    return menu;
}

void KStyleChoosers::addColourButton(QToolBar *bar, KColorButton *button, const QString &text,
                                     void (KStyleChoosers::*apply)(const KColor &))
{
    // The name comes from the button's run-time class, so a KColorFillButton is found by
    // open("KColorFillButton").
    QMenu *menu = addDropDown(bar, QLatin1String(button->metaObject()->className()), text, button);
    // The button marks the selected widget's colour when it shows.
    connect(menu, &QMenu::aboutToShow, this, [this, button] {
        // Null when no suitable widget is selected.
        button->setCurrentBlock(themeObjectOf(selected()));
        button->picker()->reFill(themeIndex());
    });
    connect(button, &KColorButton::blockPress, this, [this, apply](const KColor &color) { (this->*apply)(color); });
    // The menu closes when the picker says it is finished, not on blockPress.
    connect(button->picker(), &KColorPanelWidget::editingFinished, menu, &QMenu::close);
}

// popup() does not wait for a choice, so the caller gets the chooser while its menu is up. The
// menu's aboutToShow handlers have run by then. It opens at the button's lower left corner.
QWidget *KStyleChoosers::open(const QString &className)
{
    QMenu *menu = m_menus.value(className);
    if (!menu)
        return nullptr;
    auto *button = qobject_cast<QToolButton *>(menu->parentWidget());
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    if (className == QLatin1String("KColorStylePanel"))
        return m_themes->panels().value(0);
    return qobject_cast<QWidgetAction *>(menu->actions().value(0))->defaultWidget();
}

QWidget *KStyleChoosers::selected() const
{
    return m_form->cursor() ? m_form->cursor()->current() : nullptr;
}

// Empty only if the form names no theme and there is no default one either.
QString KStyleChoosers::themeName() const
{
    const QString name = KFormWindowExtras::of(m_form)->colorThemeName();
    if (!name.isEmpty())
        return name;
    const KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getDefaultColorTheme();
    return theme ? theme->getName() : QString();
}

int KStyleChoosers::themeIndex() const
{
    // A negative index becomes 0, the first theme.
    return qMax(0, KColorManagement::getGlobalManagement()->getColorThemesIndex(themeName()));
}

void KStyleChoosers::applyFill(const KColor &color)
{
    QWidget *widget = selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    // The old brush has to be read before the push, which already applies the new one. The stack
    // owns the command from then on.
    auto *command = new SetFillColorCommand(m_core);
    command->init(tr("Fill of %1").arg(widget->objectName()), widget, object->fillBrush(), brushOf(color));
    m_form->commandHistory()->push(command);
}

void KStyleChoosers::applyBorder(const KColor &color)
{
    QWidget *widget = selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    auto *command = new SetBorderPenCommand(m_core);
    // State -1 means the widget's own pen and not that of one state. Only the colour is new: a pen
    // 3 wide stays 3 wide.
    command->init(tr("Border of %1").arg(widget->objectName()), widget, object->linePen(),
                  recoloured(object->linePen(), color), -1);
    m_form->commandHistory()->push(command);
}

void KStyleChoosers::applyFont(const KColor &color)
{
    QWidget *widget = selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    auto *command = new SetFontPenCommand(m_core);
    command->init(tr("Font colour of %1").arg(widget->objectName()), widget, object->fontPen(),
                  recoloured(object->fontPen(), color));
    m_form->commandHistory()->push(command);
}

// The macro makes the three commands one undo step. The check for a suitable widget comes before
// beginMacro(), so no macro is left open. The border takes the style's whole pen, width included,
// while the font pen only changes colour.
void KStyleChoosers::applyQuickStyle(const KQuickStyleData &style)
{
    QWidget *widget = selected();
    KColorThemeObject *object = themeObjectOf(widget);
    if (!object)
        return;
    QUndoStack *history = m_form->commandHistory();
    history->beginMacro(tr("Quick style of %1").arg(widget->objectName()));
    auto *fill = new SetFillColorCommand(m_core);
    fill->init(tr("Fill of %1").arg(widget->objectName()), widget, object->fillBrush(), style.backgroundBrush());
    history->push(fill);
    auto *border = new SetBorderPenCommand(m_core);
    border->init(tr("Border of %1").arg(widget->objectName()), widget, object->linePen(), style.borderPen(), -1);
    history->push(border);
    auto *font = new SetFontPenCommand(m_core);
    font->init(tr("Font colour of %1").arg(widget->objectName()), widget, object->fontPen(),
               recoloured(object->fontPen(), style.fontColor()));
    history->push(font);
    history->endMacro();
}

void KStyleChoosers::applyTheme(int row)
{
    const KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getColorThemes(row);
    if (!theme)
        return;
    // The form's own name is compared, not themeName(). On a form that names no theme, picking the
    // default one is thus still a change, and undoing it brings back the empty name.
    const QString old = KFormWindowExtras::of(m_form)->colorThemeName();
    if (old == theme->getName())
        return;
    auto *command = new SetFormwindowColorThemeCommand(m_core);
    command->init(tr("Colour theme %1").arg(theme->getName()), m_form, old, theme->getName());
    m_form->commandHistory()->push(command);
}
