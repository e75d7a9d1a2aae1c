#include "defaultcreator.h"
#include "df1creator.h"
#include "dynamiclabelcreatorfactory.h"
#include "fx5ubuiltinethcreator.h"
#include "isoontcpcerator.h"
#include "labeltestsupport.h"
#include "lustbuscreator.h"

#include <QRegExp>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Case
{
    const char *model;
    const char *address;
    // Empty when the address is not recognised.
    const char *templatePattern;
    const char *newPattern;
    const char *prefix;
};

const Case cases[] = {
    {"ISO on TCP", "DB5.DBW10", "DB_DBW", R"((DB5\.DBW)(\d+))", "DB5.DBW"},
    {"ISO on TCP", "DB5.DBX10.3", "DB_DBX", R"((DB5\.DBX)(\d+\.[0-7]))", "DB5.DBX"},
    {"ISO on TCP", "DB5.DBX10", "DB_DBX_BYTE", R"((DB5\.DBX)(\d+))", "DB5.DBX"},
    {"ISO on TCP", "DB5.DBB2", "DB_DBB", R"((DB5\.DBB)(\d+))", "DB5.DBB"},
    {"S7-300 MPI Drv", "DB2047.DBD0", "DB_DBD", R"((DB2047\.DBD)(\d+))", "DB2047.DBD"},
    {"ISO on TCP", "DB005.DBW10", "DB_DBW", R"((DB005\.DBW)(\d+))", "DB005.DBW"},
    {"ISO on TCP", "DB2048.DBD0", "", "", ""},
    {"ISO on TCP", "DB0.DBW0", "", "", ""},
    {"ISO on TCP", "DB5.DBX10.8", "", "", ""},
    {"ISO on TCP", "db5.dbw10", "", "", ""},

    {"MicroLogix DF1 RS232", "N10:5", "NUMBER", R"((N10:)(\d+))", "N10:"},
    {"MicroLogix Ethernet", "B9:0/15", "BINARY_BIT", R"((B9:)(\d+/(?:1[0-5]|0?\d)))", "B9:"},
    {"PLC5 DF1 CRC", "B9:0/16", "", "", ""},
    {"PLC5 DF1 CRC", "T4:0", "", "", ""},
    {"PLC5 DF1 CRC", "T12:3.ACC", "TIMER_ACC", R"((T12:)(\d+)\.ACC)", "T12:"},
    {"PLC5 DF1 CRC", "C20:1.PRE", "COUNTER_PRE", R"((C20:)(\d+)\.PRE)", "C20:"},
    {"PLC5 DF1 CRC", "T12:3/DN", "TIMER_DN", R"((T12:)(\d+/DN))", "T12:"},
    {"PLC5 DF1 CRC", "C20:1/CU", "COUNTER_CU", R"((C20:)(\d+/CU))", "C20:"},
    {"PLC5 DF1 CRC", "C20:1/3", "COUNTER_BIT", R"((C20:)(\d+/(?:1[0-5]|0?\d)))", "C20:"},
    {"PLC5 DF1 CRC", "C20:1/EN", "", "", ""},
    {"PLC5 DF1 CRC", "F8:1", "", "", ""},
    {"PLC5 DF1 CRC", "F256:1", "", "", ""},
    {"PLC5 DF1 CRC", "F255:1", "FLOAT", R"((F255:)(\d+))", "F255:"},
    {"PLC5 DF1 CRC", "T009:7", "TIMER", R"((T009:)(\d+))", "T009:"},

    {"FX5U Ethernet", R"(U3\G100)", "MOD_ACCESS_DEV", R"((U3\\G)(\d+))", R"(U3\G)"},
    {"FX5U Ethernet", "U3G100", "", "", ""},
    {"FX5U Ethernet", R"(u3\G100)", "", "", ""},

    {"LustBus ServoC/CDE Series", "USIGN16:2:100.15", "USIGN16_NO_IDX_BIT", R"((USIGN16:2:)(\d+\.(?:1[0-5]|0?\d)))",
     "USIGN16:2:"},
    {"LustBus ServoC/CDE Series", "USIGN32:2:100.31", "USIGN32_NO_IDX_BIT", R"((USIGN32:2:)(\d+\.(?:3[01]|[0-2]?\d)))",
     "USIGN32:2:"},
    {"LustBus ServoC/CDE Series", "USIGN8:1:7.7", "USIGN8_NO_IDX_BIT", R"((USIGN8:1:)(\d+\.[0-7]))", "USIGN8:1:"},
    {"LustBus ServoC/CDE Series", "USIGN16:2:100.16", "", "", ""},
    {"LustBus ServoC/CDE Series", "INT16:2:65535", "INT16_NO_IDX", R"((INT16:2:)(\d+))", "INT16:2:"},
    {"LustBus ServoC/CDE Series", "INT16:2:65536", "", "", ""},
    {"LustBus ServoC/CDE Series", "STRING:1:0", "STRING_NO", R"((STRING:1:)(\d+))", "STRING:1:"},
    {"LustBus ServoC/CDE Series", "STRING:1:5", "", "", ""},
    {"LustBus ServoC/CDE Series", "STRING:1:00", "", "", ""},
    {"LustBus ServoC/CDE Series", "int16:2:5", "int16_NO_IDX", R"((int16:2:)(\d+))", "int16:2:"},
    {"LustBus ServoC/CDE Series", "BOOL:1:1", "", "", ""},

    {"FX5U ethernet", R"(U3\G100)", "", "", ""},
    {"Modbus TCP", "DB5.DBW10", "", "", ""},
};

TEST(DynamicLabelCreators, RecognisedAddressesNameTheirTemplatePatternAndPrefix)
{
    for (const Case &c : cases) {
        std::unique_ptr<DynamicLabelCreatorInterface> creator(
            DynamicLabelCreatorFactory::getDynamicCreator(QLatin1String(c.model)));
        tagDynamicLabelData data;
        const bool recognised = creator->getNewLabelData(QLatin1String(c.address), data);
        const bool expected = *c.templatePattern != '\0';
        ASSERT_EQ(recognised, expected) << c.model << ": " << c.address;
        if (!expected)
            continue;
        EXPECT_EQ(data.templatePattern, QLatin1String(c.templatePattern)) << c.address;
        EXPECT_EQ(data.newPattern, QLatin1String(c.newPattern)) << c.address;
        EXPECT_EQ(data.newPrefixSymbol, QLatin1String(c.prefix)) << c.address;
        // The new type must accept the address it was made for.
        EXPECT_TRUE(QRegExp(data.newPattern).exactMatch(QLatin1String(c.address))) << c.address;
    }
}

TEST(DynamicLabelCreators, TheFactoryPicksTheCreatorByExactModelName)
{
    auto creatorOf = [](const char *model) {
        return std::unique_ptr<DynamicLabelCreatorInterface>(
            DynamicLabelCreatorFactory::getDynamicCreator(QLatin1String(model)));
    };
    EXPECT_NE(dynamic_cast<IsoOnTcpCerator *>(creatorOf("ISO on TCP").get()), nullptr);
    EXPECT_NE(dynamic_cast<IsoOnTcpCerator *>(creatorOf("S7-300 MPI Drv").get()), nullptr);
    EXPECT_NE(dynamic_cast<DF1Creator *>(creatorOf("MicroLogix DF1 RS232").get()), nullptr);
    EXPECT_NE(dynamic_cast<LustBusCreator *>(creatorOf("LustBus ServoC/CDE Series").get()), nullptr);
    EXPECT_NE(dynamic_cast<Fx5uBuiltinEthCreator *>(creatorOf("FX5U Ethernet").get()), nullptr);
    EXPECT_NE(dynamic_cast<DefaultCreator *>(creatorOf("FX5U ETHERNET").get()), nullptr);
    EXPECT_NE(dynamic_cast<DefaultCreator *>(creatorOf("").get()), nullptr);
}

TEST(DynamicLabelCreators, NoCreatorRecognisesTheEmptyText)
{
    DefaultCreator defaultCreator;
    IsoOnTcpCerator iso;
    DF1Creator df1;
    Fx5uBuiltinEthCreator fx5u;
    LustBusCreator lustBus;
    for (DynamicLabelCreatorInterface *creator :
         std::initializer_list<DynamicLabelCreatorInterface *>{&defaultCreator, &iso, &df1, &fx5u, &lustBus}) {
        tagDynamicLabelData data;
        EXPECT_FALSE(creator->getNewLabelData(QString(), data));
    }
}

TEST(DynamicLabelCreators, LustBusTypeNamesCompareWithoutCase)
{
    const LustBusCreator::ci_less less;
    EXPECT_FALSE(less(QStringLiteral("int16"), QStringLiteral("INT16")));
    EXPECT_FALSE(less(QStringLiteral("INT16"), QStringLiteral("int16")));
    EXPECT_TRUE(less(QStringLiteral("float32"), QStringLiteral("INT16")));
}

} // namespace
