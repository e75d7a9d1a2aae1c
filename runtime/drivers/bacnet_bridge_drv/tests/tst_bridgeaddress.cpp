// The address forms of the bridge and their digit form and object key, and
// the link's tags that hold 64-bit whole numbers.
#include "bridgeaddress.h"
#include "bridgewholenumbertags.h"

#include <gtest/gtest.h>

TEST(BridgeAddress, ParsesEveryTypeInAnyCase)
{
    const struct
    {
        const char *text;
        const char *digitForm;
        const char *objectKey;
    } cases[] = {
        {"AI.1.85", "0.1.85", "0.1"},   {"ai.1.85", "0.1.85", "0.1"},    {"BI.7.85", "3.7.85", "3.7"},
        {"Av.3.85", "2.3.85", "2.3"},   {"BV.2.85", "5.2.85", "5.2"},    {"OD.260.77", "8.260.77", "8.260"},
        {"AI.4194303.85", "0.4194303.85", "0.4194303"},
        {"MSI.1.85", "13.1.85", "13.1"}, {"mso.2.85", "14.2.85", "14.2"}, {"MSV.7.85", "19.7.85", "19.7"},
    };
    for (const auto &entry : cases) {
        const std::optional<BridgeAddress> address = BridgeAddress::parse(QString::fromLatin1(entry.text));
        ASSERT_TRUE(address) << entry.text;
        EXPECT_EQ(address->digitForm(), QLatin1String(entry.digitForm)) << entry.text;
        EXPECT_EQ(address->objectKey(), QLatin1String(entry.objectKey)) << entry.text;
    }
}

TEST(BridgeAddress, RefusesUnknownTypesShortAddressesAndNonNumbers)
{
    for (const char *text : {"AO.1.85", "XX.1.85", "AI.1", "AI", "", "AI..85", "AI.1.", "AI.x.85", "AI.1.-5",
                             "AI.-1.85", "AI.1.85x"})
        EXPECT_FALSE(BridgeAddress::parse(QString::fromLatin1(text))) << text;
}

// Which tags of a link hold 64-bit whole numbers, by the project's tag data
// types at each address (9 Double, 10 and 11 signed and unsigned 64-bit).
TEST(BridgeWholeNumberTags, TellsWholeNumbersByTheTagsAtAnAddress)
{
    using Kind = BridgeWholeNumberTags::Kind;
    const struct
    {
        QList<QPair<const char *, int>> tags;
        const char *address;
        Kind kind;
    } cases[] = {
        {{{"AV.8.85", 10}}, "AV.8.85", Kind::Signed},
        {{{"av.8.85", 11}}, "AV.8.85", Kind::Unsigned},
        {{{"AV.8.85", 9}}, "AV.8.85", Kind::None},
        // A Double tag on the same address shares its command, which cannot
        // be both.
        {{{"AV.8.85", 10}, {"AV.8.85", 9}}, "AV.8.85", Kind::Conflicting},
        {{{"AV.8.85", 9}, {"av.8.85", 11}}, "AV.8.85", Kind::Conflicting},
        {{{"AV.8.85", 11}, {"AV.8.85", 10}}, "AV.8.85", Kind::Signed},
        // Other addresses, other types and addresses of no object type.
        {{{"AV.8.85", 10}}, "AV.8.77", Kind::None},
        {{{"AV.8.85", 5}, {"AV.8.85", 7}}, "AV.8.85", Kind::None},
        {{{"XX.8.85", 10}}, "AV.8.85", Kind::None},
    };
    for (const auto &entry : cases) {
        BridgeWholeNumberTags tags;
        for (const auto &tag : entry.tags)
            tags.add(QString::fromLatin1(tag.first), tag.second);
        EXPECT_EQ(tags.kindOf(*BridgeAddress::parse(QString::fromLatin1(entry.address))), entry.kind) << entry.address;
    }
    BridgeWholeNumberTags shared;
    const QList<QPair<QString, int>> sharedTags = {{"AV.8.85", 10}, {"AI.1.85", 9}, {"AV.8.85", 9},
                                                   {"BV.2.85", 11}, {"AI.1.85", 11}, {"AV.3.85", 10}};
    for (const auto &tag : sharedTags)
        shared.add(tag.first, tag.second);
    EXPECT_EQ(shared.conflicting(), (QStringList{"0.1.85", "2.8.85"}));
    // No project at all: no tag holds whole numbers.
    EXPECT_EQ(BridgeWholeNumberTags::load(QStringLiteral("/nonexistent/database"), QStringLiteral("whole_numbers"), 1)
                  .kindOf(*BridgeAddress::parse(QStringLiteral("AV.8.85"))),
              Kind::None);
}
