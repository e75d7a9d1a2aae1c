/*
 * Checks the built-in variables with their order, keys and groups, then the fuzzy search, copying
 * and the pattern builder. Results are reduced to lists of names, so that one comparison covers
 * both content and order.
 */
#include "systemvariablecatalog.h"

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<SystemVariableCatalogItem> &items)
{
    QStringList list;
    for (const SystemVariableCatalogItem &item : items)
        list.append(item.name);
    return list;
}

} // namespace

TEST(SystemVariableCatalog, HoldsTheSixVariablesWithTheirKeys)
{
    const SystemVariableCatalog catalog;
    const QList<SystemVariableCatalogItem> system = catalog.items("System", QString());
    const QList<SystemVariableCatalogItem> alarm = catalog.items("Alarm", QString());
    EXPECT_EQ(names(system), QStringList({"Time", "Date", "Current screen"}));
    EXPECT_EQ(names(alarm), QStringList({"Last alarm", "Last alarm time", "Current alarm number"}));
    EXPECT_EQ(system.at(2).key, "%System:Current_screen&");
    EXPECT_EQ(system.at(2).description, "Current main screen.");
    EXPECT_EQ(alarm.at(2).key, "%Alarm:Current_alarm_number&");

    // groups() gives no fixed order, so the list is sorted before it is compared.
    QStringList groups = catalog.groups();
    groups.sort();
    EXPECT_EQ(groups, QStringList({"Alarm", "System"}));
}

TEST(SystemVariableCatalog, FuzzySearch)
{
    const SystemVariableCatalog catalog;
    struct Case {
        QString group;
        QString filter;
        QStringList found;
    };
    // "cd" finds Date through its description "Current date", and "sys" finds all three through
    // their group. The group argument is compared exactly, so "alarm" finds nothing. In "c.s" the
    // dot matches any character.
    const QList<Case> cases = {
        {"System", "cd", {"Date"}},
        {"System", "TIME", {"Time"}},
        {"System", "sys", {"Time", "Date", "Current screen"}},
        {"alarm", "", {}},
        {"Alarm", "last", {"Last alarm", "Last alarm time"}},
        {"Alarm", "%Alarm:Last_alarm&", {"Last alarm"}},
        {"Alarm", "(", {}},
        {"System", "c.s", {"Current screen"}},
        {"System", "zz", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(catalog.items(c.group, c.filter)), c.found)
            << c.group.toStdString() << " / " << c.filter.toStdString();
}

TEST(SystemVariableCatalog, ItemFromListAndCopies)
{
    // The list has no third element, so the description is empty; the key needs only the group and
    // the name.
    const SystemVariableCatalogItem item(QStringList{"Speed now", "Motor"});
    EXPECT_EQ(item.key, "%Motor:Speed_now&");
    EXPECT_TRUE(item.description.isEmpty());

    SystemVariableCatalog catalog;
    // Added on top of the built-in entries in a group of its own, which makes it easy to find
    // again in the copies.
    catalog.addVariables("Speed now", "Motor", "rpm");
    const SystemVariableCatalog copy(catalog);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(names(copy.items("Motor", "rpm")), QStringList({"Speed now"}));
    SystemVariableCatalog assigned;
    assigned = copy;
    EXPECT_EQ(assigned.items("Motor", QString()).size(), 1);
}

TEST(SystemVariableCatalog, FuzzyPattern)
{
    // An empty text gives a null pattern, not ".*".
    EXPECT_TRUE(makefuzzypattern(QString()).isNull());
    EXPECT_EQ(makefuzzypattern("abc"), ".*a.*b.*c.*");
    EXPECT_EQ(makefuzzypattern("a."), ".*a.*..*");
}
