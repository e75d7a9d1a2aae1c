#ifndef KDESIGNERHOSTINTERFACES_H
#define KDESIGNERHOSTINTERFACES_H

#include "kwidgetlibraryinterface.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QDesignerFormEditorInterface;

// The parts of the editor that hosts the form editor core and that the core
// keeps references to. The host implements them; the designer side only
// stores them, and tells the property editor what changed. Implementations
// keep the order of the operations: callers reach them through it.

// The editor's screen list.
class ScreenManagerInterface : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenManagerInterface(QWidget *parent = nullptr) : QWidget(parent) {}

    // The screen of the given id is shown in a form window.
    virtual void openScreen(int screenId) = 0;
    // The screens of the project changed; the list reads them anew.
    virtual void reloadScreens() = 0;
};

// The editor of the system's own widget settings, beside Qt's property editor.
class KPropertyEditorInterface : public QObject
{
    Q_OBJECT
public:
    explicit KPropertyEditorInterface(QObject *parent = nullptr) : QObject(parent) {}

    // Reads every value of the current object anew.
    virtual void refresh() = 0;
    // The value `name` of `object` was set, reset or restored by an undo
    // command; `object` is null when the command's target is gone.
    virtual void propertyChanged(QObject *object, const QString &name) = 0;
    // The object that the active form selects now, null for none.
    virtual void setObject(QObject *object) = 0;
};

// A view that shows the form windows of the editor.
class FormWindowViewInterface
{
public:
    FormWindowViewInterface() = default;

    // The form window of the given file is shown in front.
    virtual void showFormWindow(const QString &fileName) = 0;
    // The form window of the given file is closed.
    virtual void closeFormWindow(const QString &fileName) = 0;
    // Every form window is shown side by side.
    virtual void tileFormWindows() = 0;
    virtual ~FormWindowViewInterface() = default;
};

// The library of screen templates; it is given the core it works with.
class TemplateLibraryInterface : public QObject
{
    Q_OBJECT
public:
    TemplateLibraryInterface() = default;

    virtual QDesignerFormEditorInterface *core() const { return m_core; }
    virtual void setQDesignerFormEditorInterface(QDesignerFormEditorInterface *core) { m_core = core; }

private:
    QDesignerFormEditorInterface *m_core = nullptr;
};

// One template of the template library.
class TemplateLibraryItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

#endif // KDESIGNERHOSTINTERFACES_H
