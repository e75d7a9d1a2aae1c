// Containers on a screen compiled through the fixture builder: the screen
// reader meets every control behind them (each read exactly what it
// wrote), and the controls placed in them land in their pages.
#include "containerkinds.h"
#include "controlkinds.h"
#include "fixtureproject.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "kdialog.h"
#include "kgroupbox.h"
#include "kpanel.h"
#include "ktab.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The parent key is written only for a nested control, while the page is always written and is 0
// unless given.
QJsonObject control(const QString &kind, const QString &name, const QJsonArray &geometry,
                    const QJsonObject &properties = {}, const QString &parent = {}, int page = 0)
{
    QJsonObject result{{"class", kind}, {"name", name}, {"geometry", geometry}, {"properties", properties},
                       {"page", page}};
    if (!parent.isEmpty())
        result.insert("parent", parent);
    return result;
}

// The ids are fixed because the test relies on them: the loader opens screen 1, and the tab
// container must end up following tag 7.
QJsonObject project(const QJsonArray &controls)
{
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"tags", QJsonArray{QJsonObject{{"id", 7}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}}}},
        {"screens", QJsonArray{QJsonObject{{"id", 1}, {"name", "Main"}, {"controls", controls}}}},
    };
}

} // namespace

TEST(ContainerScreen, ControlsLandInTheirContainersPages)
{
    // Three titles and no explicit page count: the three pages expected below come from the titles
    // alone.
    QJsonObject tab = control("KTab", "tabs", {10, 10, 400, 300}, {{"pageTitles", QJsonArray{"A", "B", "C"}}});
    // The tag is given by name here and must come back as its id, so hr1 is read as 7.
    tab.insert("tags", QJsonObject{{"tagID", "hr1"}});
    // Nesting goes three deep: a line in a panel, in a group box, on page 1 of the tabs. The
    // marker stands last, so a control before it that reads too much or too little shifts the
    // stream and the marker is not built properly.
    const QJsonArray controls{
        tab,
        control("KGroupBox", "group", {5, 5, 200, 120}, {{"titleText", "Pumps"}}, "tabs", 1),
        control("KPanel", "panel", {5, 5, 150, 80}, {{"contentOffset", 4}}, "group"),
        control("KHLine", "inPanel", {2, 2, 50, 8}, {}, "panel"),
        control("KHLine", "onPageC", {3, 3, 50, 8}, {}, "tabs", 2),
        control("KDialog", "popup", {420, 10, 300, 200}, {{"title", "Popup"}, {"cancelButton", true}}),
        control("KHLine", "inPopup", {10, 10, 50, 8}, {}, "popup"),
        control("KHLine", "marker", {0, 400, 50, 8}),
    };
    TempAppDir app;
    QString error;
    ASSERT_TRUE(FixtureProject::build(project(controls), app.path(), &error)) << error.toStdString();
    // The object pool is loaded before the screen is built, since the compiled records refer to
    // their texts by index into it.
    ASSERT_TRUE(KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance()));

    KCompiledScreenLoader loader;
    ASSERT_TRUE(loader.open(1));
    QWidget screen;
    screen.setObjectName("Main");
    // The screen itself is entered under its own name, next to which the loader adds the controls
    // it builds.
    QMap<QString, QObject *> objects{{"Main", &screen}};
    KWidgetExtraSetting extra;
    ASSERT_TRUE(loader.build(&screen, objects, extra)) << loader.errorText().toStdString();
    ASSERT_NE(objects.value("marker"), nullptr) << "every container read exactly its own data";

    auto *tabs = qobject_cast<KTab *>(objects.value("tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->textAt(1), "B");
    EXPECT_EQ(tabs->tagID(), 7);
    auto *group = qobject_cast<KGroupBox *>(objects.value("group"));
    ASSERT_NE(group, nullptr);
    // Pages count from 0, so page 1 is the one titled B.
    EXPECT_EQ(group->parentWidget(), tabs->getContainer(1));
    EXPECT_EQ(group->title(), "Pumps");
    auto *panel = qobject_cast<KPanel *>(objects.value("panel"));
    ASSERT_NE(panel, nullptr);
    // The panel's parent is the group box itself, with no page widget in between, unlike the tabs
    // above and the dialog below.
    EXPECT_EQ(panel->parentWidget(), group);
    EXPECT_EQ(panel->contentOffset(), 4);
    EXPECT_EQ(qobject_cast<QWidget *>(objects.value("inPanel"))->parentWidget(), panel);
    EXPECT_EQ(qobject_cast<QWidget *>(objects.value("onPageC"))->parentWidget(), tabs->getContainer(2));
    auto *popup = qobject_cast<KDialog *>(objects.value("popup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), "Popup");
    EXPECT_TRUE(popup->cancelBtn());
    // A dialog keeps its children in an inner container, so the line's parent is that widget and
    // not the dialog.
    EXPECT_EQ(qobject_cast<QWidget *>(objects.value("inPopup"))->parentWidget(), popup->container());
}

TEST(ContainerScreen, EveryContainerIsRegistered)
{
    ControlKinds::registerAll();
    // The list of kinds comes from the creators themselves, so a container added there is checked
    // without a change here.
    for (const QString &kind : ContainerKinds::creators().keys()) {
        std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget(kind));
        ASSERT_NE(widget, nullptr) << kind.toStdString();
        // The key must equal the class name, which catches a creator entered under the wrong kind.
        EXPECT_EQ(widget->metaObject()->className(), kind);
    }
}
