// The tags of the tables in a project's tag database: the page tag picks
// the page (1 is the first), the data-log table's group tag switches the
// group, and the links and keys under which both are observed.
#include "controllertesting.h"
#include "kdatalogtable.h"
#include "tabletesting.h"
#include "tagsystem.h"
#include "tagwritetesting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Tables are bound to tags of a small project on link 2 and then fed raw words under a tag's
// command key, as an observed change would deliver them. The key decides whether a word moves the
// page or switches the group, so the tests compare keys from the table with keys from the tag
// system. Both commands are resolved by the runtime initialisation, which has to run after the tag
// ids are set and before the first update.
enum Tag { PageTag = 1, GroupTag, OtherPageTag };

QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return offlineLinkProject(
        QJsonArray{tag(PageTag, "page", 4, "HR2"), tag(GroupTag, "group", 4, "HR3"), tag(OtherPageTag, "p", 4, "HR4")});
}

// The value goes into the low byte, which comes first, so it has to fit one byte.
QByteArray word(int value)
{
    return QByteArray(1, char(value)) + QByteArray(1, char(0));
}

class TableTags : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // The key is looked up in the tag system rather than spelled out, so the tests do not depend
    // on its format.
    QString keyOf(int tag)
    {
        bool ok = false;
        return TagSystem::instance()->getCommunicatorCommandByIndex(tag, ok).stringKey();
    }

    ControllerProject project{projectDescription(), {}};
};

} // namespace

TEST_F(TableTags, ThePageTagCountsPagesFromOne)
{
    CountingModel model(20);
    KTable table;
    table.setContextRowCount(5);
    table.setSource(&model);
    table.setUsePageControlTag(true);
    table.setPageTagID(PageTag);
    table.initRuntimeProperties();
    EXPECT_EQ(table.pageCommand().stringKey(), keyOf(PageTag));
    EXPECT_FALSE(table.isBitType());

    // The order matters: 0 names no page and leaves the 2 set just before it. 9 gives page 8
    // although 20 rows at 5 a page fill only four pages, so the value is not held to the page
    // count.
    const QList<QPair<int, int>> valueToPage = {{3, 2}, {0, 2}, {9, 8}, {1, 0}};
    for (const auto &c : valueToPage) {
        table.update(nullptr, table.pageCommand().stringKey(), word(c.first));
        EXPECT_EQ(table.currentPage(), c.second) << "value " << c.first;
    }
}

TEST_F(TableTags, APageTagOnNoLinkFailsTheCompile)
{
    KTable table;
    table.setObjectName("pages");
    table.setUsePageControlTag(true);
    table.setPageTagID(PageTag);
    QStringList errors;
    QStringList warnings;
    EXPECT_TRUE(table.runCompile(errors, warnings));
    // The project has no tag 99, so no link can be found for it.
    table.setPageTagID(99);
    EXPECT_FALSE(table.runCompile(errors, warnings));
    EXPECT_EQ(errors, QStringList({"Control pages has an invalid page control tag (99)!"}));
}

TEST_F(TableTags, TheGroupTagSwitchesTheGroupAndNothingElse)
{
    KDatalogTable table;
    table.setContextRowCount(5);
    table.setUsePageControlTag(true);
    table.setPageTagID(PageTag);
    table.setGroupTagID(GroupTag);
    table.initRuntimeProperties();
    table.initRuntimeProperties_group();
    ASSERT_EQ(table.groupTagCommand().stringKey(), keyOf(GroupTag));

    QObject factory;  // no slots: no model comes back
    CountingModel model(30);
    table.setSource(&model);
    table.setDataloggerTableModelFactory(&factory);
    // Taken as a page, 4 would show page 3, so a page of 0 proves that the two keys are kept
    // apart. The group stays at -1 because the factory returns no model.
    table.update(nullptr, keyOf(GroupTag), word(4));
    EXPECT_EQ(table.currentPage(), 0) << "the group tag's value does not page";
    EXPECT_EQ(table.groupID(), -1);
    table.update(nullptr, keyOf(PageTag), word(4));
    EXPECT_EQ(table.currentPage(), 3);
}

TEST_F(TableTags, KeysNameThePageTagThenTheGroupTagOnTheirLink)
{
    KDatalogTable table;
    table.setUsePageControlTag(true);
    table.setPageTagID(OtherPageTag);
    table.setGroupTagID(GroupTag);
    EXPECT_TRUE(table.hadLinkData(2));
    EXPECT_FALSE(table.hadLinkData(1));
    // The tag ids alone are enough here: the keys are available without the runtime
    // initialisation.
    EXPECT_EQ(table.keys(2), QStringList({keyOf(OtherPageTag), keyOf(GroupTag)}));
    EXPECT_TRUE(table.keys(1).isEmpty());

    // A system tag belongs to link 0 but is observed through the system tags.
    const int systemTag = 20001;
    table.setGroupTagID(systemTag);
    EXPECT_TRUE(table.hadLinkData(0));
    EXPECT_TRUE(table.keys(0).isEmpty());
    EXPECT_EQ(table.MultiConnectInterfaceTags(), QList<int>({OtherPageTag, systemTag}));
}
