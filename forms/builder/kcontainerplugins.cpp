/*
 * Creates the container widgets by class name, supplies the XML a new container starts from, and
 * registers the page extensions with each editor core's extension manager. The extension factories
 * come from one process-wide table of makers keyed by class name; a maker has to be in it before
 * initialize() runs for that class, because a manager is handled only once. The tab plug-in also
 * connects to the widgets it creates and, from their signals, finds the form window around the
 * sender to update the editor.
 */
#include "kcontainerplugins.h"

#include "widgetclasstable.h"

#include <QDesignerContainerExtension>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionFactory>
#include <QExtensionManager>
#include <QHash>
#include <QIcon>

namespace {

// The table is built on first use, so makers can be registered during static initialization in
// whatever order that runs. The reference lets callers change the shared table.
QHash<QString, KContainerPlugin::ExtensionFactoryMaker> &extensionFactories()
{
    static QHash<QString, KContainerPlugin::ExtensionFactoryMaker> makers;
    return makers;
}

} // namespace

KContainerPlugin::KContainerPlugin(const QString &className, QObject *parent)
    : QObject(parent)
    , m_className(className)
{
}

// A second maker for the same class replaces the first, but managers that initialize() has already
// handled keep the factory they got.
void KContainerPlugin::registerExtensionFactory(const QString &className, ExtensionFactoryMaker maker)
{
    extensionFactories().insert(className, std::move(maker));
}

QIcon KContainerPlugin::icon() const
{
    return QIcon();
}

QWidget *KContainerPlugin::createWidget(QWidget *parent)
{
    return WidgetClassTable::create(m_className, parent);
}

void KContainerPlugin::initialize(QDesignerFormEditorInterface *core)
{
    QExtensionManager *manager = core->extensionManager();
    // A QPointer turns null when its manager is destroyed. Such entries go first, so the list
    // holds live managers when it is searched.
    m_extensionManagers.removeAll(nullptr);
    if (m_extensionManagers.contains(manager))
        return;
    // value() gives an empty function for a class with no registered maker, and the test below
    // then skips the registration.
    const ExtensionFactoryMaker maker = extensionFactories().value(m_className);
    if (manager && maker)
        manager->registerExtensions(maker(manager), Q_TYPEID(QDesignerContainerExtension));
    // The manager is recorded even when no maker was found, which makes isInitialized() true for a
    // container without a page extension.
    m_extensionManagers.append(manager);
}

QString KContainerPlugin::domXml() const
{
    // For KTab, %1 becomes "KTab" in both the widget and the custom widget entry, and %2 becomes
    // the object name "ktab".
    return QStringLiteral("<ui language=\"c++\">    <widget class=\"%1\" name=\"%2\">        "
                          "<widget class=\"QWidget\" name=\"page\" />    </widget>    <customwidgets>        "
                          "<customwidget>            <class>%1</class>            <extends>QWidget</extends>"
                          "            <addpagemethod>addPage</addpagemethod>        </customwidget>    "
                          "</customwidgets></ui>")
        .arg(m_className, m_className.toLower());
}

QWidget *KTabPlugin::createWidget(QWidget *parent)
{
    QWidget *tab = KContainerPlugin::createWidget(parent);
    // The concrete tab class is not known here, so its signal is looked up by signature in the
    // meta-object; indexOfSignal() gives -1 when it is missing. The connections are string-based
    // for the same reason.
    if (tab && tab->metaObject()->indexOfSignal("currentIndexChanged(int)") >= 0) {
        connect(tab, SIGNAL(currentIndexChanged(int)), this, SLOT(currentIndexChanged(int)));
        connect(tab, SIGNAL(pageTitleChanged(QString)), this, SLOT(pageTitleChanged(QString)));
    }
    return tab;
}

void KTabPlugin::currentIndexChanged(int)
{
    // sender() is null unless a signal called the slot, and a tab outside a form window has none
    // to notify; both cases end without effect.
    auto *tab = qobject_cast<QWidget *>(sender());
    if (QDesignerFormWindowInterface *form = tab ? QDesignerFormWindowInterface::findFormWindow(tab) : nullptr)
        form->emitSelectionChanged();
}

void KTabPlugin::pageTitleChanged(const QString &)
{
    auto *tab = qobject_cast<QWidget *>(sender());
    QDesignerFormWindowInterface *form = tab ? QDesignerFormWindowInterface::findFormWindow(tab) : nullptr;
    if (!form)
        return;
    QWidget *page = nullptr;
    // The page is asked for by method name, and the direct connection is what allows a return
    // value. If the call fails, `page` stays null and nothing is marked.
    QMetaObject::invokeMethod(tab, "currentWidget", Qt::DirectConnection, Q_RETURN_ARG(QWidget *, page));
    auto *sheet = page ? qt_extension<QDesignerPropertySheetExtension *>(form->core()->extensionManager(), page)
                       : nullptr;
    if (sheet) {
        const int index = sheet->indexOf(QStringLiteral("windowTitle"));
        if (index >= 0)
            sheet->setChanged(index, true);
    }
}
