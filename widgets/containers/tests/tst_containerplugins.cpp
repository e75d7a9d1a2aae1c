// The containers as the form editor sees them: their plug-ins (names, form
// fragment, one registration of the page extension) and the page
// extensions (single-page containers, the tab container's pages).
#include "containerkinds.h"
#include "kcontainerextensions.h"
#include "kcontainerplugins.h"
#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"
#include "messagecapture.h"

#include <QDesignerFormEditorInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An editor core with an extension manager of its own and nothing else.
class EditorCore : public QDesignerFormEditorInterface
{
public:
    // The manager is a child of the core and is deleted with it.
    EditorCore() { setExtensionManager(new QExtensionManager(this)); }
};

// Each test gets a fresh core and fresh plug-ins, so no registration carries over from one test to
// the next. The core is declared before the plug-ins and therefore outlives them.
class ContainerPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ContainerKinds::registerFormClasses();
    }

    QExtensionManager *manager() { return qobject_cast<QExtensionManager *>(core.extensionManager()); }
    QDesignerContainerExtension *extensionOf(QObject *object)
    {
        // The result is null when no registered factory makes a page extension for this object,
        // which is what several tests check for.
        return qt_extension<QDesignerContainerExtension *>(manager(), object);
    }

    EditorCore core;
    KDialogPlugin dialogPlugin;
    KGroupBoxPlugin groupBoxPlugin;
    KPanelPlugin panelPlugin;
    KTabPlugin tabPlugin;
};

} // namespace

TEST_F(ContainerPluginTest, NamesAndFormFragments)
{
    // The whole string is compared, so even a changed run of spaces in the fragment fails here.
    EXPECT_EQ(dialogPlugin.domXml(),
              "<ui language=\"c++\">    <widget class=\"KDialog\" name=\"kdialog\">        "
              "<widget class=\"QWidget\" name=\"page\" />    </widget>    <customwidgets>        <customwidget>"
              "            <class>KDialog</class>            <extends>QWidget</extends>            "
              "<addpagemethod>addPage</addpagemethod>        </customwidget>    </customwidgets></ui>");
    const QList<QPair<KContainerPlugin *, QString>> plugins{
        {&dialogPlugin, "KDialog"}, {&groupBoxPlugin, "KGroupBox"}, {&panelPlugin, "KPanel"}, {&tabPlugin, "KTab"}};
    for (const auto &p : plugins) {
        KContainerPlugin *plugin = p.first;
        const QString &name = p.second;
        EXPECT_EQ(plugin->name(), name);
        EXPECT_EQ(plugin->group(), "Display Widgets [Examples]");
        EXPECT_EQ(plugin->includeFile(), name.toLower() + ".h");
        EXPECT_TRUE(plugin->isContainer());
        EXPECT_TRUE(plugin->codeTemplate().isEmpty());
        EXPECT_TRUE(plugin->domXml().contains(QStringLiteral("<widget class=\"%1\" name=\"%2\">").arg(name, name.toLower())));
        EXPECT_TRUE(plugin->domXml().contains(QStringLiteral("<class>%1</class>").arg(name)));
        // Created without a parent, so the unique_ptr is the only owner and deletes the widget at
        // the end of each round.
        std::unique_ptr<QWidget> widget(plugin->createWidget(nullptr));
        ASSERT_NE(widget, nullptr) << qPrintable(name);
        // The name comes from the meta object, so a class without its own Q_OBJECT would report
        // its base class and fail.
        EXPECT_EQ(widget->metaObject()->className(), name) << "the form constructor";
        EXPECT_TRUE(qobject_cast<QObject *>(plugin)->inherits("KContainerPlugin"));
    }
}

TEST_F(ContainerPluginTest, InitializeRegistersThePageExtensionOnce)
{
    KDialog dialog;
    // Null before initialize proves that the extension found at the end comes from the plug-in's
    // registration.
    EXPECT_EQ(extensionOf(&dialog), nullptr);
    EXPECT_FALSE(dialogPlugin.isInitialized());
    dialogPlugin.initialize(&core);
    dialogPlugin.initialize(&core);
    EXPECT_TRUE(dialogPlugin.isInitialized());
    // Factories are counted as children of the manager; a second initialize that registered again
    // would make this 2.
    EXPECT_EQ(manager()->findChildren<QExtensionFactory *>().size(), 1);
    EXPECT_NE(extensionOf(&dialog), nullptr);
}

TEST_F(ContainerPluginTest, TheDialogsExtensionShowsItsOnePageAndChangesNothing)
{
    // All three plug-ins share one manager, so the dialog's extension must be found with the other
    // two initialized as well.
    for (KContainerPlugin *plugin : QList<KContainerPlugin *>{&dialogPlugin, &groupBoxPlugin, &panelPlugin})
        plugin->initialize(&core);
    KDialog dialog;
    auto *page = new QWidget;
    auto *extension = extensionOf(&dialog);
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->count(), 0) << "no page before addPage";
    EXPECT_EQ(extension->widget(0), nullptr);
    dialog.addPage(page);
    EXPECT_EQ(extension->count(), 1);
    EXPECT_EQ(extension->currentIndex(), 0);
    EXPECT_EQ(extension->widget(-1), nullptr);
    // A negative index gives no page, but an index past the end still gives the one page: 5 and 0
    // return the same widget.
    EXPECT_EQ(extension->widget(5), page);
    EXPECT_EQ(extension->widget(0), page);

    // Comparing the whole child list catches both a page that was taken out and a widget that was
    // added.
    const QObjectList before = dialog.children();
    QWidget stray;
    // Capturing starts after addPage, so only messages from the two refused calls below are
    // counted. The one for insertWidget is recognised by the word addWidget.
    MessageCapture capture;
    extension->insertWidget(0, &stray);
    extension->remove(0);
    EXPECT_EQ(dialog.children(), before);
    EXPECT_EQ(stray.parent(), nullptr);
    EXPECT_EQ(capture.linesContaining("addWidget").size(), 1);
    EXPECT_EQ(capture.linesContaining("remove").size(), 1);
}

// The group box and the panel are their own page: they get no extension and
// the editor keeps their children as a frame's (an extension naming the
// container as its own page made the form writer recurse without end).
TEST_F(ContainerPluginTest, ContainersThatAreTheirOwnPageHaveNoExtension)
{
    // The plug-ins must be initialized first; otherwise a null extension would only show that
    // nothing had been registered.
    for (KContainerPlugin *plugin : QList<KContainerPlugin *>{&groupBoxPlugin, &panelPlugin})
        plugin->initialize(&core);
    KGroupBox groupBox;
    KPanel panel;
    EXPECT_EQ(extensionOf(&groupBox), nullptr);
    EXPECT_EQ(extensionOf(&panel), nullptr);
}

TEST_F(ContainerPluginTest, FactoriesServeTheirClassAndTheContainerInterfaceOnly)
{
    KDialogExtensionFactory dialogFactory(manager());
    manager()->registerExtensions(&dialogFactory, Q_TYPEID(QDesignerContainerExtension));
    // The factory is also registered for an interface it does not serve. Without this the manager
    // would return null without asking the factory, and the property sheet check below would prove
    // nothing.
    manager()->registerExtensions(&dialogFactory, Q_TYPEID(QDesignerPropertySheetExtension));
    KDialog dialog;
    KPanel panel;
    EXPECT_NE(extensionOf(&dialog), nullptr);
    EXPECT_EQ(extensionOf(&panel), nullptr);
    EXPECT_EQ(manager()->extension(&dialog, Q_TYPEID(QDesignerPropertySheetExtension)), nullptr);
    // The factory is a local object and dies before the fixture's manager, so both registrations
    // are taken back to leave no dangling pointer in it.
    manager()->unregisterExtensions(&dialogFactory, Q_TYPEID(QDesignerContainerExtension));
    manager()->unregisterExtensions(&dialogFactory, Q_TYPEID(QDesignerPropertySheetExtension));
}

TEST_F(ContainerPluginTest, TheTabExtensionPassesPageOperationsToTheContainer)
{
    tabPlugin.initialize(&core);
    std::unique_ptr<QWidget> widget(tabPlugin.createWidget(nullptr));
    auto *tab = qobject_cast<KTab *>(widget.get());
    ASSERT_NE(tab, nullptr);
    QDesignerContainerExtension *extension = extensionOf(tab);
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->count(), 0);
    // An empty container has no current page, hence -1 and not 0.
    EXPECT_EQ(extension->currentIndex(), -1);
    auto *first = new QWidget;
    auto *second = new QWidget;
    auto *third = new QWidget;
    extension->addWidget(first);
    extension->addWidget(third);
    // The third page is added before the second, so inserting at 1 has to move it from index 1 to
    // 2. An insert that merely appended would leave the third page at 1 and fail below.
    extension->insertWidget(1, second);
    ASSERT_EQ(extension->count(), 3);
    EXPECT_EQ(extension->widget(1), second);
    extension->setCurrentIndex(2);
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_EQ(extension->currentIndex(), 2);
    // Removing page 0 moves the others down by one, so the second page is now found at index 0.
    extension->remove(0);
    EXPECT_EQ(tab->count(), 2);
    EXPECT_EQ(extension->widget(0), second);
    // Outside a form window a page change tells nobody and breaks nothing.
    extension->setCurrentIndex(0);
    EXPECT_EQ(tab->currentIndex(), 0);
}
