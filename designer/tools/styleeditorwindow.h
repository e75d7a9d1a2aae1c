#ifndef STYLEEDITORWINDOW_H
#define STYLEEDITORWINDOW_H

#include "kdesignerhostinterfaces.h"

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class KBorderStyleChoosers;
class KStyleChoosers;
class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QListWidget;
class QSettings;
class QToolBar;
class TagNoteOverlay;

// The editor's list of changed values: each change the core reports is
// shown as a row and printed on standard output, one name a line.
class ChangedValueList : public KPropertyEditorInterface
{
    Q_OBJECT

public:
    explicit ChangedValueList(QListWidget *view, QObject *parent = nullptr);

    void refresh() override;
    void propertyChanged(QObject *object, const QString &name) override;
    void setObject(QObject *object) override;

    QObject *object() const { return m_object; }

private:
    QListWidget *m_view;
    QPointer<QObject> m_object;
};

// A small editor window: one form window of a form editor core, the list of
// changed values, the undo history and a style tool bar whose actions change
// the selected widget through the style undo commands.
class StyleEditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    StyleEditorWindow(QDesignerFormEditorInterface *core, QDesignerFormWindowInterface *form,
                      QWidget *parent = nullptr);

    QDesignerFormEditorInterface *core() const { return m_core; }
    QDesignerFormWindowInterface *form() const { return m_form; }
    // Selects the form's widget of that object name; false when it has none.
    bool select(const QString &name);
    QWidget *selectedWidget() const;

    // The tool bar's fill and text colour actions for a colour name, null
    // when it has none.
    QAction *fillAction(const QString &colourName) const;
    QAction *textColourAction(const QString &colourName) const;
    QAction *undoAction() const { return m_undo; }
    // Lays the tag notes over the form, or takes them away.
    QAction *tagNotesAction() const { return m_tagNotes; }
    TagNoteOverlay *tagNoteOverlay() const { return m_overlay; }
    // Opens the action dialog on the selected control's click action.
    QAction *clickActionAction() const { return m_clickAction; }
    // The tool bar's drop-down colour, quick-style and theme choosers.
    KStyleChoosers *choosers() const { return m_choosers; }
    // The tool bar's border, gradient, material and frame drop-downs.
    KBorderStyleChoosers *borderChoosers() const { return m_borderChoosers; }

    // Panels and dialogs of the style tool bar by class name.
    using PanelFactory = std::function<QWidget *(StyleEditorWindow *)>;
    static void registerPanel(const QString &className, PanelFactory factory);
    static bool knowsPanel(const QString &className);
    // Opens the panel or dialog of that class; null when none is known or
    // it does not fit the selected widget.
    QWidget *openPanel(const QString &className);
    // Clicks choice `number` of an open panel as the user does: the theme
    // colour of a colour button's picker, the quick-style block of that
    // name, the row of the colour-theme list, the entry of that width, the
    // row of the line style or material list, gradient 0 to 12 of the
    // lighter list and 13 on of the darker one, the frame tile in reading
    // order. False for another panel or a choice it does not have.
    static bool pick(QWidget *panel, int number);

private:
    void addFillAction(QToolBar *bar, const QColor &colour, const QString &name);
    void addTextColourAction(QToolBar *bar, const QColor &colour, const QString &name);
    void fillSelected(const QColor &colour);
    void showTagNotes(bool shown);
    // The text colour of the state the selected rich-text control shows.
    void colourSelectedText(const QColor &colour);

    QDesignerFormEditorInterface *m_core;
    QDesignerFormWindowInterface *m_form;
    ChangedValueList *m_changes;
    QHash<QString, QAction *> m_fillActions;
    QHash<QString, QAction *> m_textColourActions;
    QAction *m_undo;
    QAction *m_tagNotes;
    QAction *m_clickAction;
    TagNoteOverlay *m_overlay;
    KStyleChoosers *m_choosers;
    KBorderStyleChoosers *m_borderChoosers;
};

#endif // STYLEEDITORWINDOW_H
