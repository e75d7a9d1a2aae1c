#ifndef KSTYLECHOOSERS_H
#define KSTYLECHOOSERS_H

#include "kcolor.h"
#include "kquickstyledata.h"

#include <QHash>
#include <QObject>

#include <functional>

class KColorBorderButton;
class KColorButton;
class KColorFillButton;
class KColorFontButton;
class KColorStyleSelectorAction;
class KQuickStylePanel;
class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QMenu;
class QToolBar;
class QToolButton;

// The drop-down choosers of a style tool bar: fill, border and font colour,
// quick styles and the form's colour theme. Each pick is pushed onto the
// form's undo stack as the style commands that make it, on the widget the
// form has selected.
class KStyleChoosers : public QObject
{
    Q_OBJECT

public:
    KStyleChoosers(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form, QToolBar *bar);

    QDesignerFormEditorInterface *core() const { return m_core; }
    QDesignerFormWindowInterface *form() const { return m_form; }
    KColorFillButton *fillButton() const { return m_fill; }
    KColorBorderButton *borderButton() const { return m_border; }
    KColorFontButton *fontButton() const { return m_font; }
    KQuickStylePanel *quickStylePanel() const { return m_quickStyles; }
    KColorStyleSelectorAction *themeSelector() const { return m_themes; }

    // Drops the menu down that holds the chooser of that class name
    // ("KColorFillButton", "KQuickStylePanel", "KColorStylePanel" ...) and
    // returns the chooser; null for a class it has none of.
    QWidget *open(const QString &className);
    QMenu *menuOf(const QString &className) const { return m_menus.value(className); }

    void applyFill(const KColor &color);
    void applyBorder(const KColor &color);
    void applyFont(const KColor &color);
    void applyQuickStyle(const KQuickStyleData &style);
    // The theme of that row of the colour-theme list.
    void applyTheme(int row);

    // A tool bar button whose menu holds the chooser, known to open() by
    // that class name.
    QMenu *addDropDown(QToolBar *bar, const QString &className, const QString &text, QWidget *chooser);
    // The selected widget, which the choosers work on; null for none.
    QWidget *selected() const;
    // The form's colour theme; the default one while it names none.
    QString themeName() const;
    int themeIndex() const;

private:
    void addColourButton(QToolBar *bar, KColorButton *button, const QString &text,
                         void (KStyleChoosers::*apply)(const KColor &));

    QDesignerFormEditorInterface *m_core;
    QDesignerFormWindowInterface *m_form;
    KColorFillButton *m_fill;
    KColorBorderButton *m_border;
    KColorFontButton *m_font;
    KQuickStylePanel *m_quickStyles;
    KColorStyleSelectorAction *m_themes;
    QHash<QString, QMenu *> m_menus;
};

#endif // KSTYLECHOOSERS_H
