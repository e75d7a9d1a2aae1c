/*
 * Builds a working form editor for tests without the host program. The constructor puts the parts
 * together in a fixed order: containers and settings first, then the core, its setup, the property
 * editor and the integration, and last the form window that needs them. The destructor takes the
 * form down before the core, and addWidget() puts widgets on the form in between.
 */
#include "designertesting.h"

#include "kdesignerintegration.h"
#include "kdesignerplugins.h"
#include "kdesignersetup.h"
#include "widgetclasstable.h"

#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetFactoryInterface>
#include <QFrame>

namespace {

const char *const FormText = R"(<ui version="4.0">
 <class>Screen</class>
 <widget class="QWidget" name="Screen">
  <property name="geometry"><rect><x>0</x><y>0</y><width>800</width><height>600</height></rect></property>
 </widget>
</ui>
)";

// Stands in for a container this build does not have; reports its class name.
class StandInContainer : public QFrame
{
public:
    using QFrame::QFrame;
};

void registerMissingContainers()
{
    for (const char *name : {"KDialog", "KGroupBox", "KPanel", "KTab"}) {
        if (!WidgetClassTable::hasCreator(QLatin1String(name)))
            WidgetClassTable::registerCreator(QLatin1String(name), [](QWidget *parent) { return new StandInContainer(parent); });
    }
}

} // namespace

QtUserSettingsFolder::QtUserSettingsFolder()
{
    // The path holds for the whole process but affects only QSettings objects made afterwards, so
    // this has to run before the plug-in manager opens its file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

DesignerTesting::DesignerTesting(const QString &pluginFolder)
{
    registerMissingContainers();
    m_settings = std::make_unique<QSettings>(m_settingsDir.filePath(QStringLiteral("editor.ini")), QSettings::IniFormat);
    // Must be stored before install() is handed the settings below.
    if (!pluginFolder.isEmpty())
        m_settings->setValue(QLatin1String(KDesignerPlugins::PluginFolderKey), pluginFolder);
    QDesignerComponents::initializeResources();
    m_core = QDesignerComponents::createFormEditor(nullptr);
    KDesignerSetup::install(m_core, *m_settings);
    m_core->setPropertyEditor(QDesignerComponents::createPropertyEditor(m_core, nullptr));
    // Form windows need an integration, which the host makes.
    new KDesignerIntegration(m_core, m_core);
    QDesignerFormWindowManagerInterface *manager = m_core->formWindowManager();
    m_form = manager->createFormWindow(nullptr);
    m_form->setContents(QString::fromLatin1(FormText));
    manager->setActiveFormWindow(m_form);
    m_form->resize(900, 700);
}

DesignerTesting::~DesignerTesting()
{
    // Does nothing after closeForm(), which leaves the pointer null. The settings are a member and
    // so outlive the core.
    delete m_form;
    delete m_core->propertyEditor();
    delete m_core;
}

void DesignerTesting::closeForm()
{
    delete m_form;
    m_form = nullptr;
}

QWidget *DesignerTesting::mainContainer() const
{
    // Needs an open form: after closeForm() neither this nor addWidget() may be called.
    return m_form->mainContainer();
}

QWidget *DesignerTesting::addWidget(const QString &className, const QRect &geometry)
{
    QWidget *widget = m_core->widgetFactory()->createWidget(className, mainContainer());
    // A first "KRec" is named "krec"; the next call alters the name if the form already has one.
    widget->setObjectName(className.toLower());
    m_form->ensureUniqueObjectName(widget);
    widget->setGeometry(geometry);
    m_form->manageWidget(widget);
    widget->show();
    return widget;
}
