#include "kwidgetdatabase.h"

#include "widgetclasstable.h"

#include <QDebug>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QDesignerFormEditorInterface>
#include <QDesignerLanguageExtension>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QMap>
#include <QSet>

#include <QtDesigner/private/pluginmanager_p.h>
#include <QtDesigner/private/qdesigner_utils_p.h>
#include <QtDesigner/private/qdesigner_widgetbox_p.h>
#include <QtDesigner/private/widgetdatabase_p.h>
#include <QtDesigner/private/widgetfactory_p.h>

using qdesigner_internal::WidgetDataBaseItem;

namespace {

// Qt Designer's own pseudo-classes and plain objects, with the widget-group
// classes once more after the splitter.
const char *const DesignerClasses[] = {"Line", "Spacer", "QSplitter", "KGroupWidget", "KResizeGroupWidget",
                                       "QLayoutWidget", "QDesignerWidget", "QDesignerDialog", "QDesignerMenu",
                                       "QDesignerMenuBar", "QDesignerDockWidget", "QDesignerQ3WidgetStack",
                                       "QAction", "QButtonGroup"};

const char *const ContainerClasses[] = {
    "QTabWidget", "QGroupBox", "QScrollArea", "QStackedWidget", "QToolBox", "QFrame", "QLayoutWidget",
    "QDesignerWidget", "QDesignerDialog", "QSplitter", "KGroupWidget", "KResizeGroupWidget", "QMainWindow",
    "QDockWidget", "QDesignerDockWidget", "QDesignerQ3WidgetStack", "QMdiArea", "QWorkspace", "QWizard",
    "QWizardPage", "QWidget", "QDialog"};

WidgetDataBaseItem *pluginItem(QDesignerCustomWidgetInterface *widget, const QDesignerCustomWidgetData &data)
{
    auto *item = new WidgetDataBaseItem(widget->name(), widget->group());
    item->setContainer(widget->isContainer());
    item->setCustom(true);
    item->setIcon(widget->icon());
    item->setIncludeFile(widget->includeFile());
    item->setToolTip(widget->toolTip());
    item->setWhatsThis(widget->whatsThis());
    item->setPluginPath(data.pluginPath());
    item->setAddPageMethod(data.xmlAddPageMethod());
    item->setExtends(data.xmlExtends());
    return item;
}

} // namespace

QStringList KWidgetDataBase::builtInClassNames()
{
    QStringList names = WidgetClassTable::classNames();
    // The block shape is entered twice, the second time right after the
    // last of the system's controls.
    names.insert(names.indexOf(QStringLiteral("KTfrm")) + 1, QStringLiteral("KBlock1"));
    for (const char *name : DesignerClasses)
        names.append(QLatin1String(name));
    return names;
}

KWidgetDataBase::KWidgetDataBase(QDesignerFormEditorInterface *core, QObject *parent)
    : QDesignerWidgetDataBaseInterface(parent)
    , m_core(core)
{
    for (const QString &name : builtInClassNames()) {
        auto *item = new WidgetDataBaseItem(name);
        if (name == QLatin1String("QDesignerWidget"))
            item->setContainer(true);
        append(item);
    }
    for (const char *name : ContainerClasses)
        item(indexOfClassName(QLatin1String(name)))->setContainer(true);
}

int KWidgetDataBase::indexOfObject(QObject *object, bool) const
{
    QString className;
    if (auto *language = qt_extension<QDesignerLanguageExtension *>(m_core->extensionManager(), m_core))
        className = language->classNameOf(object);
    if (className.isEmpty())
        className = qdesigner_internal::WidgetFactory::classNameOf(m_core, object);
    return indexOfClassName(className);
}

void KWidgetDataBase::remove(int index)
{
    delete m_items.takeAt(index);
}

void KWidgetDataBase::loadPlugins()
{
    QMap<QString, int> pluginIndexes;
    QSet<QString> otherNames;
    for (int i = 0; i < m_items.size(); ++i) {
        const QDesignerWidgetDataBaseItemInterface *existing = m_items.at(i);
        if (existing->isCustom() && !existing->isPromoted())
            pluginIndexes.insert(existing->name(), i);
        else
            otherNames.insert(existing->name());
    }

    QDesignerPluginManager *manager = m_core->pluginManager();
    const QList<QDesignerCustomWidgetInterface *> widgets = manager->registeredCustomWidgets();
    for (QDesignerCustomWidgetInterface *widget : widgets) {
        WidgetDataBaseItem *item = pluginItem(widget, manager->customWidgetData(widget));
        const QString name = item->name();
        const auto known = pluginIndexes.find(name);
        if (known != pluginIndexes.end()) {
            delete m_items.at(known.value());
            m_items[known.value()] = item;
            pluginIndexes.erase(known);
        } else if (otherNames.contains(name)) {
            qdesigner_internal::designerWarning(
                tr("A custom widget plugin whose class name (%1) matches that of an existing class has been found.")
                    .arg(name));
            delete item;
        } else {
            append(item);
        }
    }
    // Classes that no plug-in supplies any more.
    for (auto it = pluginIndexes.cbegin(); it != pluginIndexes.cend(); ++it) {
        const int index = indexOfClassName(it.key());
        if (index >= 0)
            remove(index);
    }
}

QList<QVariant> KWidgetDataBase::defaultPropertyValues(const QString &className) const
{
    auto *factory = qobject_cast<qdesigner_internal::WidgetFactory *>(m_core->widgetFactory());
    QObject *object = factory ? factory->createObject(className, nullptr) : nullptr;
    if (!object && factory)
        object = factory->createWidget(className, nullptr);
    if (!object) {
        qDebug() << "** WARNING Factory failed to create " << className;
        return {};
    }
    QList<QVariant> values;
    if (auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(m_core->extensionManager(), object)) {
        for (int i = 0; i < sheet->count(); ++i)
            values.append(sheet->property(i));
    }
    delete object;
    return values;
}

void KWidgetDataBase::grabDefaultPropertyValues()
{
    for (QDesignerWidgetDataBaseItemInterface *each : qAsConst(m_items))
        each->setDefaultPropertyValues(defaultPropertyValues(each->name()));
}

void KWidgetDataBase::grabStandardWidgetBoxIcons()
{
    auto *widgetBox = qobject_cast<qdesigner_internal::QDesignerWidgetBox *>(m_core->widgetBox());
    if (!widgetBox)
        return;
    const QString containers = QStringLiteral("Containers");
    for (QDesignerWidgetDataBaseItemInterface *each : qAsConst(m_items)) {
        if (each->isCustom() || !each->icon().isNull())
            continue;
        const QString name = each->name();
        each->setIcon(widgetBox->iconForWidget(name, name == QLatin1String("QWidget") ? containers : QString()));
    }
}

QStringList KWidgetDataBase::formWidgetClasses(const QDesignerFormEditorInterface *)
{
    return {};
}

QStringList KWidgetDataBase::customFormWidgetClasses(const QDesignerFormEditorInterface *)
{
    return {};
}

QString KWidgetDataBase::formTemplate(const QDesignerFormEditorInterface *core, const QString &className,
                                      const QString &objectName)
{
    return qdesigner_internal::WidgetDataBase::formTemplate(core, className, objectName);
}

QString KWidgetDataBase::scaleFormTemplate(const QString &xml, const QSize &size, bool fixed)
{
    return qdesigner_internal::WidgetDataBase::scaleFormTemplate(xml, size, fixed);
}
