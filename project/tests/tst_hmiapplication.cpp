/*
 * Checks the project model through its public calls: categories and the screens in them, screen
 * URIs, change signals, the dirty flag, record export, the host project and the picture pool. Each
 * test gets a fresh model from the fixture, fills it with screens from a helper and compares lists
 * whose order matters. The current project key, the project registry and the picture pool are
 * static, so they outlive a model and have to be reset around the tests that use them.
 */
#include "hmiapplicationinterface.h"
#include "hmiscreenitem.h"
#include "imagecollection.h"
#include "kdatastream.h"
#include "khost.h"
#include "messagecapture.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The host's project object as the model reaches it.
class HostProject : public QObject
{
    Q_OBJECT
public:
    int dirtyCalls = 0;
public slots:
    void setDirty(bool dirty)
    {
        // Calls that clear the flag are not counted, so the tests see just how often the model
        // reported a change.
        if (dirty)
            ++dirtyCalls;
    }
};

class ProjectModel : public ::testing::Test
{
protected:
    // Both settings are static and would carry over into the next test, where the key could still
    // lead to this test's project object.
    ~ProjectModel() override
    {
        KHost::setCurrentProject(QString());
        HMIApplicationInterface::registerProject(QStringLiteral("project-1"), nullptr);
    }

    // The item has no parent and the fixture keeps no pointer to it; a test passes it to
    // addScreen, and the model deletes it on removal.
    HMIScreenItem *screen(const QString &name, int id = 0)
    {
        auto *item = new HMIScreenItem;
        item->setScreenName(name);
        item->setScreenId(id);
        return item;
    }

    // Keeps the order of the category's list, so a comparison checks positions as well as
    // membership.
    QStringList names(const QString &category) const
    {
        QStringList result;
        for (HMIScreenItem *item : model.getScreenItemOfCategory(category))
            result.append(item->getName());
        return result;
    }

    HMIApplicationInterface model;
};

} // namespace

TEST_F(ProjectModel, NewModelHasTheDefaults)
{
    EXPECT_EQ(model.getDefaultScreenCategoryName(), QStringLiteral("Default"));
    EXPECT_EQ(model.maxCachedPages(), 10);
    EXPECT_TRUE(model.preloadCachedPages());
    EXPECT_FALSE(model.hideMessageCenter());
    EXPECT_FALSE(model.fullScreenAtStartup());
    EXPECT_FALSE(model.disableTouch());
    EXPECT_FALSE(model.autoAcceptUpdate());
    EXPECT_FALSE(model.vncFunction());
    EXPECT_FALSE(model.isDirty());
    // isNull is stricter than isEmpty: a password set to an empty text would not pass.
    EXPECT_TRUE(model.vncPassword().isNull());
    EXPECT_EQ(model.getContentSize(HMIApplicationInterface::SubScreen), QSize(800, 480));
    // With no screen in the model the greatest id is -1, the same value a new screen item carries.
    EXPECT_EQ(model.getMaxUniqueScreenID(), -1);
    EXPECT_TRUE(model.ScreenCategoryList().isEmpty());
    EXPECT_TRUE(model.getI18nService());
    // The comparison leaves the colour out, so this line covers visibility, snapping and spacing.
    EXPECT_EQ(model.getGridSetting(), KDesignGrid());
}

TEST_F(ProjectModel, AddingAKnownCategoryChangesNothing)
{
    model.addScreenCategory(QStringLiteral("A"));
    // Adding the first category marked the project dirty. Clearing the flag here, and attaching
    // the spy afterwards, means that whatever is seen below comes from the two repeated calls.
    model.setDirty(false);
    QSignalSpy changes(&model, &HMIApplicationInterface::ScreenStatusChanged);
    model.addScreenCategory(QStringLiteral("A"));
    // An empty name is ignored just like a known one.
    model.addScreenCategory(QString());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(model.isDirty());
}

TEST_F(ProjectModel, AScreenWithoutCategoryGoesToANewDefaultCategory)
{
    QSignalSpy changes(&model, &HMIApplicationInterface::ScreenStatusChanged);
    HMIScreenItem *item = screen(QStringLiteral("s1"));
    model.addScreen(item, QString());
    EXPECT_EQ(model.ScreenCategoryList(), QStringList{"Default"});
    EXPECT_EQ(item->getCategory(), QStringLiteral("Default"));
    EXPECT_TRUE(item->isChanged());
    // An ASSERT, because the next lines index the first two signals and would read past the list
    // if fewer had come.
    ASSERT_EQ(changes.count(), 2);
    // The new category is announced first, with a null screen, and then the screen itself.
    EXPECT_EQ(changes.at(0).at(0).value<HMIScreenItem *>(), nullptr);
    EXPECT_EQ(changes.at(1).at(0).value<HMIScreenItem *>(), item);
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(model.getScreenItemOfURI(QStringLiteral("/kscreen/Default/s1")), item);
}

TEST_F(ProjectModel, RenamingACategoryMovesItsScreensWithIt)
{
    model.addScreen(screen(QStringLiteral("a1")), QStringLiteral("A"));
    model.addScreen(screen(QStringLiteral("a2")), QStringLiteral("A"));
    model.addScreen(screen(QStringLiteral("b1")), QStringLiteral("B"));
    // B already exists, so this rename is refused and both categories stay as they are.
    model.renameScreenCategory(QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(model.ScreenCategoryList(), (QStringList{"A", "B"}));
    model.renameScreenCategory(QStringLiteral("A"), QStringLiteral("C"));
    // The renamed category keeps its place in the list; C stands where A stood, before B.
    EXPECT_EQ(model.ScreenCategoryList(), (QStringList{"C", "B"}));
    EXPECT_EQ(names(QStringLiteral("C")), (QStringList{"a1", "a2"}));
    // The screens store the category name themselves, so the rename has to reach each item, or its
    // URI would still name A.
    for (HMIScreenItem *item : model.getScreenItemOfCategory(QStringLiteral("C")))
        EXPECT_EQ(item->getCategory(), QStringLiteral("C"));
    EXPECT_TRUE(model.getScreenItemOfCategory(QStringLiteral("A")).isEmpty());
}

TEST_F(ProjectModel, DeletingACategoryHandsItsScreensToThePreviousOne)
{
    model.addScreen(screen(QStringLiteral("a1")), QStringLiteral("A"));
    model.addScreen(screen(QStringLiteral("b1")), QStringLiteral("B"));
    model.addScreen(screen(QStringLiteral("b2")), QStringLiteral("B"));
    // A is the first category and has no previous one to take its screens, so the call leaves the
    // list unchanged.
    model.deleteScreenCategory(QStringLiteral("A"));
    EXPECT_EQ(model.ScreenCategoryList(), (QStringList{"A", "B"}));
    model.deleteScreenCategory(QStringLiteral("B"));
    EXPECT_EQ(model.ScreenCategoryList(), QStringList{"A"});
    // The screens of B are appended behind a1 in their old order.
    EXPECT_EQ(names(QStringLiteral("A")), (QStringList{"a1", "b1", "b2"}));
    EXPECT_EQ(model.getScreenItemOfCategory(QStringLiteral("A")).last()->getCategory(), QStringLiteral("A"));
}

TEST_F(ProjectModel, DeletingACategoryWithItsScreensDeletesThem)
{
    HMIScreenItem *item = screen(QStringLiteral("a1"));
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<HMIScreenItem> guard = item;
    model.addScreen(item, QStringLiteral("A"));
    model.deleteScreenCategoryAndItem(QStringLiteral("A"));
    EXPECT_TRUE(model.ScreenCategoryList().isEmpty());
    EXPECT_FALSE(guard);
}

TEST_F(ProjectModel, DeletingAllCategoriesLeavesTheDefaultWithEveryScreen)
{
    model.addScreen(screen(QStringLiteral("d1")), QString());
    model.addScreen(screen(QStringLiteral("x1")), QStringLiteral("X"));
    model.addScreen(screen(QStringLiteral("x2")), QStringLiteral("X"));
    model.deleteAllScreenCategory();
    EXPECT_EQ(model.ScreenCategoryList(), QStringList{"Default"});
    EXPECT_EQ(names(QStringLiteral("Default")), (QStringList{"d1", "x1", "x2"}));
    EXPECT_EQ(model.getScreenItemOfCategory(QStringLiteral("Default")).last()->getCategory(), QStringLiteral("Default"));
    // Only the default category is left now, so a second call has nothing to do and must not
    // signal.
    QSignalSpy changes(&model, &HMIApplicationInterface::ScreenStatusChanged);
    model.deleteAllScreenCategory();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ProjectModel, ParsesScreenUris)
{
    struct Case
    {
        const char *uri;
        bool parses;
        const char *category;
        const char *name;
    };
    // An empty category part stands for the default category, and parts after the name are
    // ignored. A URI without a name part does not parse and must leave both output strings alone.
    const Case cases[] = {
        {"/kscreen/Main/Start", true, "Main", "Start"},
        {"/kscreen//Start", true, "Default", "Start"},
        {"/kscreen/Main/Start/extra", true, "Main", "Start"},
        {"", false, "unchanged", "unchanged"},
        {"/kscreen/Main", false, "unchanged", "unchanged"},
    };
    for (const Case &each : cases) {
        // Set again for each row, so that a result from the row before cannot pass for an
        // untouched output.
        QString category = QStringLiteral("unchanged");
        QString name = QStringLiteral("unchanged");
        EXPECT_EQ(model.parseURI(QLatin1String(each.uri), category, name), each.parses) << each.uri;
        EXPECT_EQ(category, QLatin1String(each.category)) << each.uri;
        EXPECT_EQ(name, QLatin1String(each.name)) << each.uri;
    }
}

TEST_F(ProjectModel, FindsAScreenOnlyInTheCategoryItsUriNames)
{
    model.addScreen(screen(QStringLiteral("s1")), QStringLiteral("A"));
    model.addScreenCategory(QStringLiteral("B"));
    EXPECT_TRUE(model.getScreenItemOfURI(QStringLiteral("/kscreen/A/s1")));
    // B exists but does not hold s1, while Z in the next line is no category at all; both give
    // null.
    EXPECT_EQ(model.getScreenItemOfURI(QStringLiteral("/kscreen/B/s1")), nullptr);
    EXPECT_EQ(model.getScreenItemOfURI(QStringLiteral("/kscreen/Z/s1")), nullptr);
}

TEST_F(ProjectModel, MovesScreensWithinAndBetweenCategories)
{
    for (const char *name : {"s1", "s2", "s3"})
        model.addScreen(screen(QLatin1String(name)), QStringLiteral("A"));
    // The target index counts after the removal: taking s1 out leaves s2, s3, and inserting at 2
    // puts it at the end.
    model.moveScreento(QStringLiteral("A"), 0, 2);
    EXPECT_EQ(names(QStringLiteral("A")), (QStringList{"s2", "s3", "s1"}));
    HMIScreenItem *s3 = model.getScreenItemOfCategory(QStringLiteral("A")).at(1);
    model.moveScreento(QStringLiteral("A"), s3, QStringLiteral("A"), 0);
    EXPECT_EQ(names(QStringLiteral("A")), (QStringList{"s3", "s2", "s1"}));
    model.addScreenCategory(QStringLiteral("B"));
    // B is empty, so position 5 lies past its end and the screen is appended.
    model.moveScreento(QStringLiteral("A"), s3, QStringLiteral("B"), 5);
    EXPECT_EQ(names(QStringLiteral("B")), QStringList{"s3"});
    EXPECT_EQ(s3->getCategory(), QStringLiteral("B"));
    // Positions outside the list and screens not in the source change nothing harmful.
    model.moveScreento(QStringLiteral("A"), 7, 0);
    // s3 has been in B since the move above, so A no longer holds it and the call does nothing.
    model.moveScreento(QStringLiteral("A"), s3, QStringLiteral("B"), 0);
    EXPECT_EQ(names(QStringLiteral("A")), (QStringList{"s2", "s1"}));
}

TEST_F(ProjectModel, RemovingAScreenDeletesItWithoutMarkingTheProject)
{
    HMIScreenItem *item = screen(QStringLiteral("s1"));
    QPointer<HMIScreenItem> guard = item;
    model.addScreen(item, QStringLiteral("A"));
    // addScreen set the flag; it is cleared so that the check at the end speaks of removeScreen
    // alone.
    model.setDirty(false);
    QSignalSpy changes(&model, &HMIApplicationInterface::ScreenStatusChanged);
    model.removeScreen(item);
    EXPECT_FALSE(guard);
    ASSERT_EQ(changes.count(), 1);
    // The signal carries null, since the screen it would name is gone.
    EXPECT_EQ(changes.at(0).at(0).value<HMIScreenItem *>(), nullptr);
    EXPECT_FALSE(model.isDirty());
}

TEST_F(ProjectModel, KnowsTheGreatestScreenIdAndTheRecentPictures)
{
    model.addScreen(screen(QStringLiteral("s1"), 4), QStringLiteral("A"));
    model.addScreen(screen(QStringLiteral("s2"), 9), QStringLiteral("B"));
    // The search spans all categories: 4 in A and 9 in B give 9.
    EXPECT_EQ(model.getMaxUniqueScreenID(), 9);
    model.setImageList({QStringLiteral("b"), QStringLiteral("a")});
    // A picture already in the list moves to the front and is not added twice: b, a becomes a, b.
    model.addImageList(QStringLiteral("a"));
    EXPECT_EQ(model.getImageList(), (QStringList{"a", "b"}));
}

TEST_F(ProjectModel, ExportsTheCountThenEveryRecordCategoryByCategory)
{
    HMIScreenItem *a1 = screen(QStringLiteral("a1"), 1);
    HMIScreenItem *a2 = screen(QStringLiteral("a2"), 2);
    HMIScreenItem *b1 = screen(QStringLiteral("b1"), 3);
    model.addScreen(a1, QStringLiteral("A"));
    model.addScreen(a2, QStringLiteral("A"));
    model.addScreen(b1, QStringLiteral("B"));
    // The inner block ends the stream's life before the bytes are compared; the other stream
    // blocks here do the same.
    QByteArray exported;
    {
        KDataStream stream(&exported, KDataStream::Write);
        model.exportHMIScreenItemMetadata(stream);
    }
    QByteArray expected;
    {
        KDataStream stream(&expected, KDataStream::Write);
        // The expected bytes come from the same record operator, so this test fixes the count, the
        // order and the absence of extra data, not the layout of a record.
        stream << 3 << a1 << a2 << b1;
    }
    EXPECT_EQ(exported, expected);
}

TEST_F(ProjectModel, TellsTheRegisteredHostProjectAndNeverFollowsAnAddress)
{
    HostProject project;
    KHost::setCurrentProject(QStringLiteral("project-1"));
    model.addScreenCategory(QStringLiteral("A"));
    // The current key is set but no object is registered under it yet, so the change reaches
    // nobody.
    EXPECT_EQ(project.dirtyCalls, 0);

    HMIApplicationInterface::registerProject(QStringLiteral("project-1"), &project);
    model.addScreenCategory(QStringLiteral("B"));
    EXPECT_EQ(project.dirtyCalls, 1);

    // A key that is an address of a live object is still only a key.
    KHost::setCurrentProject(QString::number(quintptr(&project)));
    model.addScreenCategory(QStringLiteral("C"));
    EXPECT_EQ(project.dirtyCalls, 1);

    KHost::setCurrentProject(QStringLiteral("project-1"));
    {
        // The object dies at the end of the block while its key stays registered and current. The
        // next change must get past the dead entry and still mark the model itself.
        auto gone = std::make_unique<HostProject>();
        HMIApplicationInterface::registerProject(QStringLiteral("project-1"), gone.get());
    }
    model.addScreenCategory(QStringLiteral("D"));
    EXPECT_TRUE(model.isDirty());
    EXPECT_EQ(HMIApplicationInterface::getCurrentApplicationId(), QStringLiteral("project-1"));
}

TEST_F(ProjectModel, KeepsTheVncPasswordOutOfLogsStreamsAndProperties)
{
    const QString secret = QStringLiteral("s3cr3t-vnc");
    MessageCapture capture;
    model.setVncPassword(secret);
    model.addScreen(screen(QStringLiteral("s1")), QStringLiteral("A"));
    QByteArray exported;
    {
        KDataStream stream(&exported, KDataStream::Write);
        model.exportHMIScreenItemMetadata(stream);
    }
    EXPECT_EQ(model.vncPassword(), secret);
    EXPECT_FALSE(capture.contains(secret));
    EXPECT_FALSE(exported.contains(secret.toUtf8()));
    // The check above finds the password as UTF-8 bytes only. Here it is streamed alone, to learn
    // what it would look like inside the export.
    QByteArray streamed;
    {
        KDataStream stream(&streamed, KDataStream::Write);
        stream << secret;
    }
    // Past the version head and the length: the text as the stream writes it.
    EXPECT_FALSE(exported.contains(streamed.mid(8)));
    // Declared properties are searched here and dynamic ones below, as either kind can be read by
    // code that knows just a QObject.
    for (int i = 0; i < model.metaObject()->propertyCount(); ++i)
        EXPECT_NE(model.metaObject()->property(i).read(&model).toString(), secret);
    for (const QByteArray &name : model.dynamicPropertyNames())
        EXPECT_NE(model.property(name).toString(), secret);
}

TEST_F(ProjectModel, KeepsTheImagePoolAndMakesItCurrentAgain)
{
    // The pool is shared by the whole program, so it is emptied first, and again at the end for
    // the tests that follow.
    ImageCollection::drop();
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    ImageCollection::addQPixmap(3, pixmap);
    KBrush brush;
    brush.setKColor(KColor(QColor(Qt::blue)));
    ImageCollection::addKBrush(9, brush);
    model.dumpImageCollection();
    // With the pool empty, the pictures found after the reset can have come only from the model's
    // copy.
    ImageCollection::drop();
    ASSERT_TRUE(ImageCollection::getCollectionPixmap().isEmpty());

    model.resetImageCollection();
    // QPixmap has no comparison operator, so one pixel of the picture stands for the whole.
    EXPECT_EQ(ImageCollection::getCollectionPixmap().value(3).toImage().pixel(1, 1), QColor(Qt::red).rgb());
    EXPECT_EQ(ImageCollection::getCollectionKBrush().value(9), brush);
    ImageCollection::drop();
}

#include "tst_hmiapplication.moc"
