// The interface and connection records, dispatch, result sets, the error
// texts and the value conversions of the S7 library.
#include "s7session.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

TEST(DaveObjects, IsoOnTcpConnectionHasOffsetsSevenAndRaisesTheTimeout)
{
    S7Session session(nullptr);
    EXPECT_EQ(daveGetTimeout(session.iface.get()), 1500000);
    EXPECT_EQ(session.dc()->PDUstartO, 7);
    EXPECT_EQ(session.dc()->PDUstartI, 7);
    EXPECT_EQ(daveGetMaxPDULen(session.dc()), 1920);
    EXPECT_EQ(session.dc()->PDUnumber, 0xFFFE);
    EXPECT_EQ(session.dc()->connectionNumber, 0x14);
    EXPECT_EQ(session.dc()->connected, 0);
    EXPECT_EQ(daveGetMPIAdr(session.dc()), 2);
}

TEST(DaveObjects, OffsetsFollowTheProtocolCode)
{
    struct Case
    {
        int protocol;
        int out;
        int in;
        int maxPdu;
        int timeout;
    };
    const Case cases[] = {
        {daveProtoMPI, 8, 8, 1920, 1000000},       {daveProtoMPI2, 6, 6, 1920, 1000000},
        {daveProtoMPI3, 8, 12, 1920, 1000000},     {daveProtoPPI, 3, 7, 1920, 1000000},
        {daveProtoAS511, 0, 0, 1920, 1000000},     {daveProtoS7online, 80, 80, 1920, 1000000},
        {daveProtoISOTCP243, 7, 7, 1920, 1500000}, {daveProtoMPI_IBH, 15, 15, 240, 1000000},
        {daveProtoPPI_IBH, 13, 14, 240, 1000000},  {daveProtoNLpro, 6, 8, 1920, 1000000},
        {daveProtoUserTransport, 0, 0, 1920, 1000000}, {77, 8, 8, 1920, 1000000},
    };
    for (const Case &c : cases) {
        S7Session session(nullptr, c.protocol);
        ASSERT_TRUE(session.dc()) << c.protocol;
        EXPECT_EQ(session.dc()->PDUstartO, c.out) << c.protocol;
        EXPECT_EQ(session.dc()->PDUstartI, c.in) << c.protocol;
        EXPECT_EQ(daveGetMaxPDULen(session.dc()), c.maxPdu) << c.protocol;
        EXPECT_EQ(daveGetTimeout(session.iface.get()), c.timeout) << c.protocol;
    }
}

TEST(DaveObjects, NameIsCutToTwentyCharacters)
{
    std::unique_ptr<_daveInterface, DaveFree> iface(daveNewInterface(nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, 122, 2));
    EXPECT_STREQ(daveGetName(iface.get()), "ABCDEFGHIJKLMNOPQRST");
    std::unique_ptr<_daveInterface, DaveFree> shortName(daveNewInterface(nullptr, "IF1", 0, 122, 2));
    EXPECT_STREQ(daveGetName(shortName.get()), "IF1");
}

TEST(DaveObjects, DisconnectClearsTheConnectedFlagOnly)
{
    S7Session session(nullptr);
    session.dc()->connected = 1;
    EXPECT_EQ(daveDisconnectPLC(session.dc()), 0);
    EXPECT_EQ(session.dc()->connected, 0);
    EXPECT_EQ(daveInitAdapter(session.iface.get()), 0);
    EXPECT_EQ(daveDisconnectAdapter(session.iface.get()), 0);
}

TEST(DaveObjects, ErrorTexts)
{
    const std::pair<int, const char *> cases[] = {
        {0, "ok"},
        {2, "unknow error"},
        {-1, "unknow error"},
        {10, "desired item is not available in the PLC"},
        {0xD205, "object already exists."},
        {0xD206, "object already exists."},
        {0x8500, "incorrect PDU size."},
        {0x8104, "context is not supported. Step7 says:Function not implemented or error in telgram."},
        {-124, "PLC returned a packet with no result data"},
        {-1024, "Short packet from PLC"},
        {-1025, "Timeout when waiting for PLC response"},
        {255, "unknow error"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(daveStrerror(c.first), c.second) << c.first;
}

TEST(DaveObjects, UseResultChecksTheSetAndTheIndex)
{
    S7Session session(nullptr);
    EXPECT_EQ(daveUseResult(session.dc(), nullptr, 0), -127);
    std::unique_ptr<daveResultSet, DaveFree> set(daveNewResultSet());
    set->numResults = 3;
    set->results = static_cast<daveResult *>(calloc(3, sizeof(daveResult)));
    set->results[0].error = 5;
    set->results[2].bytes = static_cast<uc *>(malloc(2));
    set->results[2].bytes[0] = 0x12;
    set->results[2].bytes[1] = 0x34;
    set->results[2].length = 2;
    EXPECT_EQ(daveUseResult(session.dc(), set.get(), 3), -127);
    EXPECT_EQ(daveUseResult(session.dc(), set.get(), 0), 5);
    EXPECT_EQ(daveUseResult(session.dc(), set.get(), 1), -126);
    EXPECT_EQ(daveUseResult(session.dc(), set.get(), 2), 0);
    EXPECT_EQ(daveGetU16(session.dc()), 0x1234);
    EXPECT_EQ(daveGetErrorOfResult(set.get(), 0), 5);
    daveFreeResults(set.get());
    EXPECT_EQ(set->numResults, 0);
    daveFreeResults(nullptr);
}

TEST(DaveObjects, BigEndianGetsAndPuts)
{
    uc b[12] = {};
    uc *at = davePut8(b, 0xFE);
    at = davePut16(at, -2);
    at = davePut32(at, 0x01020304);
    davePutFloat(at, 1.5f);
    EXPECT_EQ(at + 4 - b, 11);
    EXPECT_EQ(daveGetS8from(b), -2);
    EXPECT_EQ(daveGetU8from(b), 254);
    EXPECT_EQ(daveGetS16from(b + 1), -2);
    EXPECT_EQ(daveGetU16from(b + 1), 0xFFFE);
    EXPECT_EQ(daveGetU32from(b + 3), 0x01020304u);
    EXPECT_EQ(daveGetFloatfrom(b + 7), 1.5f);
    EXPECT_EQ(b[7], 0x3F);
    EXPECT_EQ(b[8], 0xC0);

    S7Session session(nullptr);
    session.dc()->resultPointer = b;
    session.dc()->resultBase = b;
    EXPECT_EQ(daveGetU8(session.dc()), 254);
    EXPECT_EQ(daveGetS16(session.dc()), -2);
    EXPECT_EQ(daveGetS32(session.dc()), 0x01020304);
    EXPECT_EQ(daveGetFloat(session.dc()), 1.5f);
    EXPECT_EQ(daveGetU16At(session.dc(), 1), 0xFFFE);
    EXPECT_EQ(daveSwapIed_16(0x1234), 0x3412);
    EXPECT_EQ(daveSwapIed_32(0x11223344), 0x44332211);
}

TEST(DaveObjects, BcdS5TimeAndCounters)
{
    EXPECT_EQ(daveToBCD(42), 0x42);
    EXPECT_EQ(daveFromBCD(0x99), 99);
    // 0x2 time base (1 s), 125: 125 s; 0x1 (0.1 s) 999: 99.9 s.
    const uc times[] = {0x21, 0x25, 0x19, 0x99, 0x05, 0x67};
    S7Session session(nullptr);
    session.dc()->resultPointer = const_cast<uc *>(times);
    session.dc()->resultBase = const_cast<uc *>(times);
    EXPECT_FLOAT_EQ(daveGetSeconds(session.dc()), 125.0f);
    EXPECT_FLOAT_EQ(daveGetSeconds(session.dc()), 99.9f);
    EXPECT_EQ(daveGetCounterValue(session.dc()), 567);
    EXPECT_EQ(daveGetCounterValueAt(session.dc(), 0), 125);
}

TEST(DaveObjects, S5KgFloatingPoint)
{
    const std::pair<float, const char *> cases[] = {
        {1.0f, "01400000"}, {0.5f, "00400000"}, {-1.0f, "01c00000"}, {3.0f, "02600000"}, {0.0f, "00000000"},
    };
    for (const auto &c : cases) {
        uc kg[4];
        daveToKG(c.first, kg);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(kg), 4).toHex(), QByteArray(c.second)) << c.first;
        EXPECT_FLOAT_EQ(daveGetKGfrom(kg), c.first);
    }
    const uc notNormalised[] = {0x00, 0x80, 0x00, 0x00};
    EXPECT_FLOAT_EQ(daveGetKGfrom(notNormalised), -1.0f);
}

TEST(DaveObjects, PatternCompareWithWildcards)
{
    const unsigned short pattern[] = {0x10, 0x102, 0x303, 0x55};
    const uc same[] = {0x10, 0x02, 0x03, 0x55};
    const uc anyByte[] = {0x10, 0x77, 0x03, 0x55};
    const uc endsEarly[] = {0x10, 0x02, 0x99, 0x00};
    const uc wrong[] = {0x11, 0x02, 0x03, 0x55};
    EXPECT_EQ(_daveMemcmp(pattern, same, 4), 0);
    EXPECT_EQ(_daveMemcmp(pattern, anyByte, 4), 0);
    EXPECT_EQ(_daveMemcmp(pattern, endsEarly, 4), 0);
    EXPECT_EQ(_daveMemcmp(pattern, wrong, 4), 1);
}

TEST(DaveObjects, AreaAndBlockNames)
{
    EXPECT_STREQ(daveAreaName(0x84), "DB");
    EXPECT_STREQ(daveAreaName(0x1D), "S7 timers");
    EXPECT_STREQ(daveAreaName(0x99), "unknown area!");
    EXPECT_STREQ(daveBlockName(0x41), "DB");
    EXPECT_STREQ(daveBlockName(0x01), "unknown block type!");
}
