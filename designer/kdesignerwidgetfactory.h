#ifndef KDESIGNERWIDGETFACTORY_H
#define KDESIGNERWIDGETFACTORY_H

#include <functional>

#include <QtDesigner/private/widgetfactory_p.h>

// The form editor's widget factory: Qt Designer's, which also creates the
// system's K classes by name and makes the background of a form and of a
// container page a themed KDesignerWidget. A K class that this program does
// not build in stays creatable: Qt's fall-back makes it a promoted QWidget.
class KDesignerWidgetFactory : public qdesigner_internal::WidgetFactory
{
    Q_OBJECT

public:
    using EditorSetup = std::function<void(QWidget *)>;

    explicit KDesignerWidgetFactory(QDesignerFormEditorInterface *core, QObject *parent = nullptr);

    QWidget *createWidget(const QString &className, QWidget *parentWidget) const override;
    void initialize(QObject *object) const override;

    // A new widget of a K class built into this program, on `parent`; null
    // for any other name. Goes through the registries the runtime fills.
    static QWidget *createSystemWidget(const QString &className, QWidget *parent);

    // What a class needs to be edited on a form (the tab container's editor
    // event filter), run on each instance prepared for a form, never on a
    // preview. An empty setup removes the class's.
    static void setEditorSetup(const QString &className, EditorSetup setup);

private:
    QDesignerFormWindowInterface *formWindowFor(QWidget *parentWidget) const;
    bool isPluginClass(const QString &className) const;
    QWidget *createFormBackground(QDesignerFormWindowInterface *formWindow, QWidget *parentWidget) const;
};

#endif // KDESIGNERWIDGETFACTORY_H
