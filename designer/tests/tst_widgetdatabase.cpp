/*
 * Checks the designer's widget database: which classes it holds, in what order, and with what
 * marks and icons. One fixture builds a database directly and sees the built-in classes alone; the
 * other takes the one installed in the core, where plugin classes follow from index 228 on. Many
 * checks rest on positions, which the container list counts from 1 while item() and
 * indexOfClassName() count from 0. Adding or moving a built-in class shifts these numbers, so they
 * have to be changed together.
 */
#include "designertesting.h"
#include "kdesignerwidget.h"
#include "kwidgetdatabase.h"
#include "widgetclasstable.h"

#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QDesignerWidgetDataBaseInterface>
#include <QDesignerWidgetFactoryInterface>

#include <QtDesigner/private/qdesigner_widgetbox_p.h>
#include <QtDesigner/private/widgetdatabase_p.h>

#include <gtest/gtest.h>

namespace {

QStringList itemNames(const QDesignerWidgetDataBaseInterface *database)
{
    QStringList names;
    for (int i = 0; i < database->count(); ++i)
        names.append(database->item(i)->name());
    return names;
}

// A database of its own, as the constructor leaves it.
class WidgetDataBaseFresh : public ::testing::Test
{
protected:
    // Declared before the database, whose constructor takes the core. Members are destroyed in
    // reverse order, so the core also outlives the database.
    DesignerTesting designer;
    KWidgetDataBase database{designer.core()};
};

class WidgetDataBaseOnCore : public ::testing::Test
{
protected:
    DesignerTesting designer;
    QDesignerWidgetDataBaseInterface *database() const { return designer.core()->widgetDataBase(); }
};

} // namespace

TEST_F(WidgetDataBaseFresh, HoldsTheBuiltInClassesInTableOrder)
{
    // The total is 96 table rows, the second KBlock1, the other 117 rows and 14 further names. It
    // is asserted first because the checks below rely on these positions.
    ASSERT_EQ(database.count(), 228);
    const QStringList names = itemNames(&database);
    const QStringList table = WidgetClassTable::classNames();
    // Positions 1 to 96 are the table's first 96 rows, the first KBlock1 at 92.
    EXPECT_EQ(names.mid(0, 96), table.mid(0, 96));
    EXPECT_EQ(names.at(91), QStringLiteral("KBlock1"));
    EXPECT_EQ(names.at(95), QStringLiteral("KTfrm"));
    // The second KBlock1 at position 97; the rest of the table one later.
    EXPECT_EQ(names.at(96), QStringLiteral("KBlock1"));
    // Row 96 of the table, counted from 0, is therefore at index 97, and the last row ends at
    // index 213.
    EXPECT_EQ(names.mid(97, 117), table.mid(96));
    EXPECT_EQ(names.at(210), QStringLiteral("KSymbol78"));
    EXPECT_EQ(names.at(213), QStringLiteral("QGraphicsView"));
    EXPECT_EQ(names.mid(214), (QStringList{"Line", "Spacer", "QSplitter", "KGroupWidget", "KResizeGroupWidget",
                                           "QLayoutWidget", "QDesignerWidget", "QDesignerDialog", "QDesignerMenu",
                                           "QDesignerMenuBar", "QDesignerDockWidget", "QDesignerQ3WidgetStack",
                                           "QAction", "QButtonGroup"}));
    // A lookup by name finds the first of two equal entries, 91 and not 96.
    EXPECT_EQ(database.indexOfClassName(QStringLiteral("KBlock1")), 91);
    EXPECT_EQ(names.filter(QRegExp(QStringLiteral("^K"))).size(), 165);
    // 228 entries with 224 different names leave four repeats: KBlock1, QSplitter, KGroupWidget
    // and KResizeGroupWidget.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 224);
}

TEST_F(WidgetDataBaseFresh, MarksExactlyTheContainerPositions)
{
    // Counted from 1, so 7 means index 6. Behind the table, 220 to 222 are QLayoutWidget,
    // QDesignerWidget and QDesignerDialog; the two menu classes at 223 and 224 are left out.
    const QList<int> containerPositions{7, 8, 9, 10, 11, 17, 18, 29, 36, 40, 41, 42, 43, 44, 45, 212, 213,
                                        220, 221, 222, 225, 226};
    for (int i = 0; i < database.count(); ++i) {
        // Comparing the two answers catches a missing mark as well as one too many.
        EXPECT_EQ(database.item(i)->isContainer(), containerPositions.contains(i + 1))
            << "position " << (i + 1) << " " << qPrintable(database.item(i)->name());
    }
    // The second QSplitter and group entries are plain.
    for (int position : {217, 218, 219})
        EXPECT_FALSE(database.item(position - 1)->isContainer());
}

TEST_F(WidgetDataBaseFresh, BuiltInItemsCarryANameAndNothingElse)
{
    for (int i = 0; i < database.count(); ++i) {
        const QDesignerWidgetDataBaseItemInterface *item = database.item(i);
        EXPECT_TRUE(item->group().isEmpty());
        EXPECT_TRUE(item->toolTip().isEmpty());
        EXPECT_TRUE(item->whatsThis().isEmpty());
        EXPECT_TRUE(item->includeFile().isEmpty());
        EXPECT_TRUE(item->extends().isEmpty());
        EXPECT_TRUE(item->icon().isNull());
        EXPECT_FALSE(item->isCustom());
        EXPECT_FALSE(item->isPromoted());
        EXPECT_FALSE(item->isCompat());
    }
}

TEST_F(WidgetDataBaseFresh, OffersNoClassAsTheBaseOfANewForm)
{
    // Both functions are called on the class and given the core, so the fixture's own database
    // plays no part here.
    EXPECT_TRUE(KWidgetDataBase::formWidgetClasses(designer.core()).isEmpty());
    EXPECT_TRUE(KWidgetDataBase::customFormWidgetClasses(designer.core()).isEmpty());
}

TEST_F(WidgetDataBaseFresh, RemoveDropsOneItem)
{
    // Index 91 is the first KBlock1. With it gone the second one moves from 96 to 95 and becomes
    // the entry that a lookup finds.
    database.remove(91);
    EXPECT_EQ(database.count(), 227);
    EXPECT_EQ(database.indexOfClassName(QStringLiteral("KBlock1")), 95);
}

TEST_F(WidgetDataBaseOnCore, IsTheCoresDataBaseWithTheContainerPluginsAppended)
{
    // The cast succeeds only if the core was given this class and not Designer's own database.
    ASSERT_TRUE(qobject_cast<KWidgetDataBase *>(database()));
    const QStringList names = itemNames(database());
    // The built-in classes take indexes 0 to 227, so mid(228) is the whole of what the plugins
    // added, in order.
    EXPECT_EQ(names.mid(228), (QStringList{"KDialog", "KGroupBox", "KPanel", "KTab"}));
    for (int i = 228; i < database()->count(); ++i) {
        const QDesignerWidgetDataBaseItemInterface *item = database()->item(i);
        EXPECT_TRUE(item->isCustom());
        EXPECT_TRUE(item->isContainer());
        EXPECT_FALSE(item->isPromoted());
    }
}

TEST_F(WidgetDataBaseOnCore, LoadingThePluginsAgainKeepsTheirPlaces)
{
    auto *ours = qobject_cast<KWidgetDataBase *>(database());
    ASSERT_TRUE(ours);
    const QStringList before = itemNames(ours);
    // The core's database already holds the plugin classes, so a second load has to recognise
    // them. If it appended them again, the list would be longer than before.
    ours->loadPlugins();
    EXPECT_EQ(itemNames(ours), before);
}

TEST_F(WidgetDataBaseOnCore, FindsTheFormBackgroundUnderTheNameFormsStore)
{
    auto *background = qobject_cast<KDesignerWidget *>(designer.mainContainer());
    ASSERT_TRUE(background);
    // The background's C++ class is KDesignerWidget, yet the lookup by object has to lead to the
    // entry named QWidget.
    EXPECT_EQ(database()->indexOfObject(background), database()->indexOfClassName(QStringLiteral("QWidget")));
}

TEST_F(WidgetDataBaseOnCore, GrabsTheDefaultValuesOfEveryClassThatCanBeMade)
{
    // A small sample that mixes built-in classes with KTab, which comes from a plugin.
    for (const char *name : {"QLabel", "KGroupWidget", "KHandLine", "KRec", "KTab"}) {
        const QDesignerWidgetDataBaseItemInterface *item = database()->item(database()->indexOfClassName(QLatin1String(name)));
        // Ends the test on a null item before the next line would use it.
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(item->defaultPropertyValues().isEmpty()) << name;
    }
}

TEST_F(WidgetDataBaseOnCore, DerivedClassesTakeTheContainerMarkOfTheirBaseExceptQWidget)
{
    using qdesigner_internal::appendDerived;
    QDesignerWidgetDataBaseItemInterface *onWidget =
        appendDerived(database(), QStringLiteral("KMyScreen"), QString(), QStringLiteral("QWidget"),
                      QStringLiteral("kmyscreen.h"), true, true);
    ASSERT_TRUE(onWidget);
    EXPECT_FALSE(onWidget->isContainer());
    EXPECT_EQ(onWidget->extends(), QStringLiteral("QWidget"));
    QDesignerWidgetDataBaseItemInterface *onFrame =
        appendDerived(database(), QStringLiteral("KMyFrame"), QString(), QStringLiteral("QFrame"),
                      QStringLiteral("kmyframe.h"), true, true);
    ASSERT_TRUE(onFrame);
    EXPECT_TRUE(onFrame->isContainer());
    // A name that is already present gives back its existing item, even though this call passes an
    // empty include file.
    EXPECT_EQ(appendDerived(database(), QStringLiteral("KMyFrame"), QString(), QStringLiteral("QFrame"),
                            QString(), true, true),
              onFrame);
    // An unknown base class gives a null pointer and not an item without a base.
    EXPECT_EQ(appendDerived(database(), QStringLiteral("KNoBase"), QString(), QStringLiteral("QNoSuchBase"),
                            QString(), true, true),
              nullptr);
}

TEST_F(WidgetDataBaseOnCore, TakesWidgetBoxIconsOnlyForBuiltInClassesWithoutOne)
{
    // Created without a parent, so the test has to delete the box itself at the end.
    QDesignerWidgetBoxInterface *widgetBox = QDesignerComponents::createWidgetBox(designer.core(), nullptr);
    widgetBox->setFileName(QStringLiteral(":/qt-project.org/widgetbox/widgetbox.xml"));
    ASSERT_TRUE(widgetBox->load());
    // The grab below takes no argument, so the box has to be set in the core before it is called.
    designer.core()->setWidgetBox(widgetBox);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QDesignerWidgetDataBaseItemInterface *label = database()->item(database()->indexOfClassName(QStringLiteral("QLabel")));
    label->setIcon(QIcon(red));
    // An icon's cache key changes when the icon is replaced or altered, so an equal key afterwards
    // means that this icon was kept.
    const qint64 own = label->icon().cacheKey();
    // KTab is a plugin class and so marked custom, while QLabel is built in; both have an icon
    // when the grab starts.
    QDesignerWidgetDataBaseItemInterface *tab = database()->item(database()->indexOfClassName(QStringLiteral("KTab")));
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    const QIcon pluginIcon(blue);
    tab->setIcon(pluginIcon);
    QDesignerWidgetDataBaseItemInterface *checkBox = database()->item(database()->indexOfClassName(QStringLiteral("QCheckBox")));
    // iconForWidget() is called on Designer's private box class, hence the cast from the public
    // interface.
    auto *box = qobject_cast<qdesigner_internal::QDesignerWidgetBox *>(widgetBox);
    ASSERT_TRUE(box);

    qobject_cast<KWidgetDataBase *>(database())->grabStandardWidgetBoxIcons();
    EXPECT_EQ(label->icon().cacheKey(), own);
    EXPECT_EQ(tab->icon().cacheKey(), pluginIcon.cacheKey());
    // Debian's Designer library carries no widget-box pictures; the box's
    // answer is taken as it is.
    EXPECT_EQ(checkBox->icon().isNull(), box->iconForWidget(QStringLiteral("QCheckBox")).isNull());
    // The core has to let go of the box before it is deleted, so that it is not left with a
    // deleted object.
    designer.core()->setWidgetBox(nullptr);
    delete widgetBox;
}
