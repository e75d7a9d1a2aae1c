#ifndef KDESIGNERCOREEXTRAS_H
#define KDESIGNERCOREEXTRAS_H

#include <QHash>
#include <QObject>
#include <QPointer>

class HMIApplicationInterface;
class KPropertyEditorInterface;
class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QUndoCommand;
class QUndoStack;
class QWidget;
class ScreenManagerInterface;
class WidgetLibraryInterface;

// What a form editor core holds beside Qt's components: guarded references
// to the host's screen manager, widget libraries, project model, K property
// editor, compile-result widget and form popup menu. One lives as a child of
// each core; none of the references is owned.
//
// It also tells the K property editor about every property that an undo
// command sets, resets or restores, by watching the undo stack of each form
// window: after the command ran, with the command's first object and its
// property name.
class KDesignerCoreExtras : public QObject
{
    Q_OBJECT

public:
    // The extras of `core`, made on first use.
    static KDesignerCoreExtras *of(QDesignerFormEditorInterface *core);

    QDesignerFormEditorInterface *core() const { return m_core; }

    ScreenManagerInterface *screenManager() const;
    void setScreenManager(ScreenManagerInterface *manager);
    WidgetLibraryInterface *widgetLibrary() const;
    void setWidgetLibrary(WidgetLibraryInterface *library);
    WidgetLibraryInterface *userWidgetLibrary() const;
    void setUserWidgetLibrary(WidgetLibraryInterface *library);
    HMIApplicationInterface *hmiApplication() const;
    void setHMIApplication(HMIApplicationInterface *application);
    KPropertyEditorInterface *kpropertyEditor() const;
    void setKPropertyEditor(KPropertyEditorInterface *editor);
    QWidget *compileResultWidget() const;
    void setCompileResultWidget(QWidget *widget);
    QWidget *formWidgetPopupMenu() const;
    void setFormWidgetPopupMenu(QWidget *menu);

private:
    explicit KDesignerCoreExtras(QDesignerFormEditorInterface *core);

    void watchFormWindow(QDesignerFormWindowInterface *formWindow);
    void undoIndexChanged(QUndoStack *stack, int index);
    void notifyPropertyCommand(const QUndoCommand *command, bool redone);

    QDesignerFormEditorInterface *m_core;
    QPointer<QObject> m_screenManager;
    QPointer<QObject> m_widgetLibrary;
    QPointer<QObject> m_userWidgetLibrary;
    QPointer<QObject> m_hmiApplication;
    QPointer<QObject> m_kpropertyEditor;
    QPointer<QWidget> m_compileResultWidget;
    QPointer<QWidget> m_formWidgetPopupMenu;
    // The index each watched undo stack had before its last change.
    QHash<QUndoStack *, int> m_undoIndex;
};

#endif // KDESIGNERCOREEXTRAS_H
