#ifndef KWIDGETDATABASE_H
#define KWIDGETDATABASE_H

#include <QDesignerWidgetDataBaseInterface>
#include <QSize>
#include <QStringList>
#include <QVariant>

// The form editor's registry of widget classes: Qt's widgets, the system's
// K classes in the order the form builder knows them, and Qt Designer's own
// pseudo-classes, 228 built-in entries; the custom-widget plug-ins join
// through loadPlugins. The widget-group classes are containers, so widgets
// can be placed into them. No class is offered as the base of a new form.
//
// Names need not be unique: QSplitter, KGroupWidget, KResizeGroupWidget and
// KBlock1 stand twice, and a lookup by name finds the first.
class KWidgetDataBase : public QDesignerWidgetDataBaseInterface
{
    Q_OBJECT

public:
    explicit KWidgetDataBase(QDesignerFormEditorInterface *core, QObject *parent = nullptr);

    // The built-in class names in list order.
    static QStringList builtInClassNames();

    QDesignerFormEditorInterface *core() const override { return m_core; }
    int indexOfObject(QObject *object, bool resolveName = true) const override;

    // Takes the item out and deletes it.
    void remove(int index);

    // Merges the custom widgets of the core's plug-in manager: a known
    // plug-in class keeps its place, a new one is appended, one named like a
    // built-in or promoted class is refused, one that no plug-in supplies any
    // more is dropped.
    void loadPlugins();
    // Stores in every item the property values of a fresh instance.
    void grabDefaultPropertyValues();
    // Gives the built-in items without an icon the widget box's icon.
    void grabStandardWidgetBoxIcons();

    static QStringList formWidgetClasses(const QDesignerFormEditorInterface *core);
    static QStringList customFormWidgetClasses(const QDesignerFormEditorInterface *core);
    static QString formTemplate(const QDesignerFormEditorInterface *core, const QString &className,
                                const QString &objectName);
    static QString scaleFormTemplate(const QString &xml, const QSize &size, bool fixed);

private:
    QList<QVariant> defaultPropertyValues(const QString &className) const;

    QDesignerFormEditorInterface *m_core;
};

#endif // KWIDGETDATABASE_H
