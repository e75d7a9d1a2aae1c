#include "kformbuilder.h"

#include "properties.h"
#include "systemkindforms.h"
#include "widgetclasstable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>

namespace {

void builderWarning(const char *text, const QString &first, const QString &second = QString())
{
    QString message = QCoreApplication::translate("QFormBuilder", text).arg(first);
    if (!second.isNull())
        message = message.arg(second);
    qWarning("%s", qPrintable(message));
}

// Qt 4 classes that Qt 5 no longer has, and the classes that took their place.
QString qt5Heir(const QString &className)
{
    if (className == QLatin1String("QWorkspace"))
        return QStringLiteral("QMdiArea");
    if (className == QLatin1String("Q3GroupBox"))
        return QStringLiteral("QGroupBox");
    return QString();
}

} // namespace

KFormBuilder::KFormBuilder()
    : m_containers{std::make_unique<KDialogPlugin>(), std::make_unique<KGroupBoxPlugin>(),
                   std::make_unique<KPanelPlugin>(), std::make_unique<KTabPlugin>()}
{
}

KFormBuilder::~KFormBuilder() = default;

QString KFormBuilder::loadError() const
{
    return m_documentError.isEmpty() ? errorString() : m_documentError;
}

QWidget *KFormBuilder::load(QIODevice *device, QWidget *parentWidget)
{
    const PreparedForm form = prepareForm(*device);
    m_documentError = form.errorMessage;
    if (!form.ok)
        return nullptr;
    m_baseClasses = form.baseClasses;
    QBuffer document;
    document.setData(form.document);
    document.open(QIODevice::ReadOnly);
    QWidget *root = QFormBuilder::load(&document, parentWidget);
    if (root)
        setHeldProperties(root, form.held);
    m_baseClasses.clear();
    return root;
}

void KFormBuilder::save(QIODevice *device, QWidget *widget)
{
    QBuffer qtDocument;
    qtDocument.open(QIODevice::WriteOnly);
    QFormBuilder::save(&qtDocument, widget);
    m_saveError.clear();
    if (!finishSavedForm(qtDocument.data(), widget, *device, &m_saveError))
        qWarning("The form of %s is not saved: %s", qPrintable(widget->objectName()), qPrintable(m_saveError));
}

DomProperty *KFormBuilder::createProperty(QObject *object, const QString &propertyName, const QVariant &value)
{
    // Qt's writer has no element for the system's types; they are added
    // when the document is written again in the system's format.
    if (isSystemValueType(value.userType()))
        return nullptr;
    return QFormBuilder::createProperty(object, propertyName, value);
}

QWidget *KFormBuilder::createWidget(const QString &className, QWidget *parentWidget, const QString &name)
{
    if (className.isEmpty()) {
        builderWarning("An empty class name was passed on to %1 (object name: '%2').",
                       QStringLiteral("virtual QWidget* QFormBuilder::createWidget(const QString&, QWidget*, const QString&)"),
                       name);
        return nullptr;
    }
    const QString heir = qt5Heir(className);
    if (!heir.isEmpty())
        return createWidget(heir, parentWidget, name);

    const bool kRow = WidgetClassTable::isKClassRow(className) && WidgetClassTable::hasCreator(className);
    // Pages of these containers are created without parent; the container
    // takes them in when they are added.
    QWidget *parent = parentWidget;
    if (qobject_cast<QTabWidget *>(parent) || qobject_cast<QStackedWidget *>(parent) || qobject_cast<QToolBox *>(parent))
        parent = nullptr;

    QWidget *widget = nullptr;
    if (kRow)
        widget = WidgetClassTable::create(className, parent);
    else if (className == QLatin1String("Line") || WidgetClassTable::classNames().contains(className))
        widget = QFormBuilder::createWidget(className, parentWidget, name);
    else
        widget = createFromPlugin(className, parent);
    if (!widget) {
        // Base classes that lead back to a class already tried (a form may
        // declare A on B and B on A) end the fallback instead of recursing.
        const QString baseClass = m_baseClasses.value(className);
        if (!baseClass.isEmpty() && baseClass != className && !m_fallbackChain.contains(baseClass)) {
            builderWarning("QFormBuilder was unable to create a custom widget of the class '%1'; "
                           "defaulting to base class '%2'.",
                           className, baseClass);
            m_fallbackChain.append(className);
            widget = createWidget(baseClass, parentWidget, name);
            m_fallbackChain.removeLast();
            return widget;
        }
        builderWarning("QFormBuilder was unable to create a widget of the class '%1'.", className);
        return nullptr;
    }
    widget->setObjectName(name);
    // A dialog in a form is a part of the form, not a window of its own. Its
    // window type goes explicitly: re-parenting to the parent it already has
    // would keep it.
    if (qobject_cast<QDialog *>(widget))
        widget->setParent(parent, widget->windowFlags() & ~Qt::WindowType_Mask);
    return widget;
}

QWidget *KFormBuilder::createFromPlugin(const QString &className, QWidget *parent)
{
    QDesignerCustomWidgetInterface *plugin = m_registry.value(className);
    return plugin ? plugin->createWidget(parent) : nullptr;
}

QLayout *KFormBuilder::createLayout(const QString &layoutName, QObject *parent, const QString &name)
{
    if (!isBuildableLayoutClass(layoutName)) {
        builderWarning("The layout type `%1' is not supported.", layoutName);
        return nullptr;
    }
    return QFormBuilder::createLayout(layoutName, parent, name);
}

void KFormBuilder::updateCustomWidgets()
{
    QFormBuilder::updateCustomWidgets();
    m_registry.clear();
    for (QDesignerCustomWidgetInterface *plugin : customWidgets())
        m_registry.insert(plugin->name(), plugin);
    for (const auto &container : m_containers)
        m_registry.insert(container->name(), container.get());
}
