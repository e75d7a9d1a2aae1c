/*
 * Checks which custom widgets the form editor's core knows and in which folders it looks for
 * plug-in libraries. The search list is the install folder plus one folder a setting may name.
 * Most tests build a whole designer and then ask its plug-in manager, widget database or factory
 * what arrived. Settings that the core writes are followed into the host's own settings.
 */
#include "apppaths.h"
#include "designertesting.h"
#include "kdesignerplugins.h"
#include "messagecapture.h"

#include <QCoreApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerSettingsInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QDesignerWidgetFactoryInterface>
#include <QDial>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QtDesigner/private/pluginmanager_p.h>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Keeps the manager's order and any duplicates, so comparing the list also shows a widget
// registered twice.
QStringList registeredNames(QDesignerFormEditorInterface *core)
{
    QStringList names;
    for (QDesignerCustomWidgetInterface *widget : core->pluginManager()->registeredCustomWidgets())
        names.append(widget->name());
    return names;
}

} // namespace

TEST(DesignerPlugins, SearchesTheInstallFolderAloneUnlessASettingAddsOne)
{
    TempAppDir appDir;
    // The settings live in a temporary file, so the first check starts without the key and the
    // user's own settings play no part.
    QTemporaryDir settingsDir;
    QSettings settings(settingsDir.filePath(QStringLiteral("editor.ini")), QSettings::IniFormat);
    EXPECT_EQ(KDesignerPlugins::pluginPaths(settings), QStringList{AppPaths::filePath(QStringLiteral("plugins"))});
    settings.setValue(QLatin1String(KDesignerPlugins::PluginFolderKey), QStringLiteral("/opt/extra"));
    EXPECT_EQ(KDesignerPlugins::pluginPaths(settings),
              (QStringList{AppPaths::filePath(QStringLiteral("plugins")), QStringLiteral("/opt/extra")}));
    for (const QString &path : KDesignerPlugins::pluginPaths(settings))
        EXPECT_FALSE(path.startsWith(QDir::homePath() + QStringLiteral("/.designer")));
}

TEST(DesignerPlugins, TheCoreKeepsItsSettingsInTheHostsSettings)
{
    DesignerTesting designer(QStringLiteral("/opt/extra"));
    QDesignerSettingsInterface *coreSettings = designer.core()->settingsManager();
    EXPECT_EQ(coreSettings->value(QLatin1String(KDesignerPlugins::PluginFolderKey)).toString(),
              QStringLiteral("/opt/extra"));
    // The core's group and key must join to "Form/Width" in the host's settings, and the removal
    // below must reach the same key.
    coreSettings->beginGroup(QStringLiteral("Form"));
    coreSettings->setValue(QStringLiteral("Width"), 800);
    coreSettings->endGroup();
    EXPECT_EQ(designer.settings().value(QStringLiteral("Form/Width")).toInt(), 800);
    coreSettings->remove(QStringLiteral("Form/Width"));
    EXPECT_FALSE(designer.settings().contains(QStringLiteral("Form/Width")));
}

TEST(DesignerPlugins, TheCoreRegistersTheFourContainersOnceFromTheEditorItself)
{
    // Has to exist before the designer, because the line it looks for is logged while the designer
    // is being built.
    MessageCapture capture;
    DesignerTesting designer;
    EXPECT_EQ(capture.linesContaining(QStringLiteral("Designer plug-in folders")).size(), 1);
    QDesignerPluginManager *manager = designer.core()->pluginManager();
    EXPECT_EQ(manager->pluginPaths(), QStringList{AppPaths::filePath(QStringLiteral("plugins"))});
    EXPECT_TRUE(manager->registeredPlugins().isEmpty());
    EXPECT_EQ(registeredNames(designer.core()), (QStringList{"KDialog", "KGroupBox", "KPanel", "KTab"}));
    const QDesignerCustomWidgetData data = manager->customWidgetData(QStringLiteral("KTab"));
    // No library provides these containers, so the program's own file stands as their plug-in
    // path.
    EXPECT_EQ(data.pluginPath(), QCoreApplication::applicationFilePath());
}

TEST(DesignerPlugins, RebuildingTheListsKeepsOneSetOfContainers)
{
    DesignerTesting designer;
    // Registers everything a second time; containers that were merely appended would then be
    // listed twice.
    designer.core()->pluginManager()->registerNewPlugins();
    EXPECT_EQ(registeredNames(designer.core()), (QStringList{"KDialog", "KGroupBox", "KPanel", "KTab"}));
}

TEST(DesignerPlugins, ALibraryInTheFolderTheSettingNamesIsLoaded)
{
    DesignerTesting designer(QStringLiteral(DESIGNER_TEST_PLUGIN_DIR));
    const QStringList names = registeredNames(designer.core());
    EXPECT_TRUE(names.contains(QStringLiteral("TestDial")));
    // Loading a library must not add the built-in containers again.
    EXPECT_EQ(names.count(QStringLiteral("KTab")), 1);
    QDesignerWidgetDataBaseInterface *database = designer.core()->widgetDataBase();
    const int index = database->indexOfClassName(QStringLiteral("TestDial"));
    // The item is used right below, so a missing class has to stop the test here.
    ASSERT_GE(index, 0);
    EXPECT_TRUE(database->item(index)->isCustom());
    // Declared after the designer and so destroyed before it. The dial thus leaves its parent
    // first and is not deleted a second time with the main container.
    std::unique_ptr<QWidget> dial(designer.core()->widgetFactory()->createWidget(QStringLiteral("TestDial"), designer.mainContainer()));
    EXPECT_TRUE(qobject_cast<QDial *>(dial.get()));
}

TEST(DesignerPlugins, ALibraryElsewhereIsNotLoaded)
{
    // The counterpart of the test above: without the setting, the same library stays unknown to
    // both the manager and the database.
    DesignerTesting designer;
    EXPECT_FALSE(registeredNames(designer.core()).contains(QStringLiteral("TestDial")));
    EXPECT_EQ(designer.core()->widgetDataBase()->indexOfClassName(QStringLiteral("TestDial")), -1);
}
