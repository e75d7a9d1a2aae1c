// The address forms of the bridge and their digit form and object key.
#include "bridgeaddress.h"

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
