#ifndef KFORMBUILDER_H
#define KFORMBUILDER_H

#include "kcontainerplugins.h"

#include <QHash>
#include <QMap>
#include <QtDesigner/QFormBuilder>

#include <array>
#include <memory>

// Builds live widgets from a form: Qt's form builder, taught the system's
// K classes, its four container plug-ins and the system's property kinds.
// The form is read with the system's own document classes; the properties of
// the system's kinds are held aside, Qt's builder builds the rest, and the
// held values are then set on their objects by name.
class KFormBuilder : public QFormBuilder
{
public:
    KFormBuilder();
    ~KFormBuilder() override;

    QWidget *load(QIODevice *device, QWidget *parentWidget = nullptr) override;
    // Writes the form of `widget` in this system's form format, the
    // properties of the system's value types included. When the form
    // cannot be written, nothing is, and saveError() says why.
    void save(QIODevice *device, QWidget *widget) override;

    // Why the last load failed: the document's own fault (with line and
    // column) or the builder's.
    QString loadError() const;
    // Why the last save wrote nothing; empty after a save that wrote the form.
    QString saveError() const { return m_saveError; }

    // The custom-widget plug-ins by class name: empty until the plug-in
    // paths are first set, then those of the folders, the statically linked
    // ones and the four built-in containers, which replace any of their names.
    QMap<QString, QDesignerCustomWidgetInterface *> customWidgetRegistry() const { return m_registry; }

protected:
    QWidget *createWidget(const QString &className, QWidget *parentWidget, const QString &name) override;
    QLayout *createLayout(const QString &layoutName, QObject *parent, const QString &name) override;
    void updateCustomWidgets() override;
    DomProperty *createProperty(QObject *object, const QString &propertyName, const QVariant &value) override;

private:
    QWidget *createFromPlugin(const QString &className, QWidget *parent);

    QMap<QString, QDesignerCustomWidgetInterface *> m_registry;
    std::array<std::unique_ptr<KContainerPlugin>, 4> m_containers;
    QHash<QString, QString> m_baseClasses;
    QStringList m_fallbackChain;
    QString m_documentError;
    QString m_saveError;
};

#endif // KFORMBUILDER_H
