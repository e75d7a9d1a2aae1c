// The S7-200 PDUs against the snap7 S7 server: the PDUs a PPI frame carries
// go to the server in TPKT and COTP instead, after a connect and a setup
// exchange of the test's own. The server takes them, its memory shows the
// writes, the replies decode, and tshark's S7 dissector finds every field
// in order.
#include "dissectedframes.h"
#include "isolink.h"
#include "ppipdu.h"
#include "s7testserver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Spaces in the text just make it readable: "5C 2A" gives the two bytes 5C and 2A.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A view into the array, valid while the array lives and stays unchanged.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Pairs the letter a driver address uses with the name the test server knows the same memory by. V
// lies in DB1, matching the block number 1 that the packers send for it.
struct Area
{
    const char *letter;
    const char *file;
};

const Area areas[] = {{"V", "DB1"}, {"I", "PE"}, {"Q", "PA"}, {"M", "MK"}};

// Each test gets its own server, connection and reference counter. `link` is declared after
// `server` and is therefore destroyed first, closing the connection while the server still exists.
class PpiPdusAtSnap7 : public ::testing::Test
{
protected:
    // The server has to be started before the link is built, because the link is given the
    // server's port. If either step fails, the test body does not run.
    void SetUp() override
    {
        server = std::make_unique<S7TestServer>();
        ASSERT_TRUE(server->start()) << qPrintable(server->lastError());
        link = std::make_unique<IsoLink>(server->port());
        ASSERT_TRUE(link->open());
    }

    // The reply's parameter part on, after its header passed.
    QByteArray body(const QByteArray &reply)
    {
        // The unpacker compares the reply with `ref`, which the packer has just raised. A reply
        // must therefore pass through here before the next request is packed, or its reference no
        // longer matches.
        unsigned short params = 0;
        unsigned short data = 0;
        unsigned char errorClass = 0xFF;
        unsigned char errorCode = 0xFF;
        const int header = S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(bytes(reply), reply.size(), ref, params, data,
                                                                       errorClass, errorCode);
        EXPECT_EQ(header, 12) << reply.toHex(' ').constData();
        EXPECT_EQ(errorClass, 0);
        EXPECT_EQ(errorCode, 0);
        // A refused header gives an empty body. The decoders then get length 0 and report failure
        // themselves, so the test can go on.
        return header < 0 ? QByteArray() : reply.mid(header);
    }

    bool written(const QByteArray &reply)
    {
        const QByteArray b = body(reply);
        unsigned char code = 0;
        return S7_200_PPICheckWriteRspParamData(bytes(b), b.size(), code);
    }

    // Packs the read in the prefix's own unit and rounds the count up: three bytes become one
    // double word, (3 + 3) / 4, or two words, (3 + 1) / 2. The answer is not cut back, so it can
    // be longer than byteCount.
    QByteArray readBack(const QByteArray &prefix, unsigned int address, unsigned short byteCount)
    {
        QByteArray pdu;
        switch (S7_200_PPIUnitSize(prefix)) {
        case 4: pdu = S7_200_PPIPackLayer7ReadDWordsReqPDU(ref, prefix, address, (byteCount + 3) / 4); break;
        case 2: pdu = S7_200_PPIPackLayer7ReadWordsReqPDU(ref, prefix, address, (byteCount + 1) / 2); break;
        default: pdu = S7_200_PPIPackLayer7ReadBytesReqPDU(ref, prefix, address, byteCount); break;
        }
        const QByteArray b = body(link->exchange(pdu));
        unsigned char code = 0;
        return S7_200_PPIGetRspBytes(bytes(b), b.size(), prefix, code);
    }

    // Shared by all packers and by body(); it holds the reference of the latest request.
    unsigned short ref = 0;
    std::unique_ptr<S7TestServer> server;
    std::unique_ptr<IsoLink> link;
};

} // namespace

TEST_F(PpiPdusAtSnap7, BytesWordsAndDoubleWordsOfEachAreaAreWrittenAndReadBack)
{
    // `value` and `inPlc` differ by the swap within one unit: the words 5C 2A 01 02 are stored as
    // 2A 5C 02 01.
    const struct
    {
        const char *unit;
        const char *value;   // as the driver holds it
        const char *inPlc;   // as the server stores it
    } sizes[] = {
        {"B", "AA BB CC", "AA BB CC"}, {"W", "5C 2A 01 02", "2A 5C 02 01"}, {"D", "11 22 33 44", "44 33 22 11"}};
    unsigned int address = 10;
    for (const Area &area : areas) {
        for (const auto &size : sizes) {
            const QByteArray prefix = QByteArray(area.letter) + size.unit;
            const QByteArray value = hex(size.value);
            EXPECT_TRUE(written(link->exchange(S7_200_PPIPackLayer7WriteBytesReqPDU(ref, prefix, address, value))))
                << prefix.constData();
            // The server's memory is checked apart from the read, since a wrong swap in both
            // packer and decoder would cancel out in the round trip.
            EXPECT_EQ(server->memory(area.file, int(address), value.size()).toHex(' '), hex(size.inPlc).toHex(' '))
                << prefix.constData();
            EXPECT_EQ(readBack(prefix, address, static_cast<unsigned short>(value.size())).toHex(' '),
                      value.toHex(' '))
                << prefix.constData();
            // Eight bytes on, past the longest value of four, so a later read cannot be satisfied
            // by what an earlier unit left behind.
            address += 8;
        }
    }
}

// The memory is filled from the server's side, so the read path is tested without the write
// packers. At 104 the bytes 05 06 07 08 make one double word and come back as 08 07 06 05.
TEST_F(PpiPdusAtSnap7, ReadsTakeWhatTheServerHolds)
{
    for (const Area &area : areas) {
        ASSERT_TRUE(server->setMemory(area.file, 100, hex("01 02 03 04 05 06 07 08")));
        const QByteArray letter(area.letter);
        EXPECT_EQ(readBack(letter + "B", 100, 3), hex("01 02 03")) << area.file;
        EXPECT_EQ(readBack(letter + "W", 100, 4), hex("02 01 04 03")) << area.file;
        EXPECT_EQ(readBack(letter + "D", 104, 4), hex("08 07 06 05")) << area.file;
        // A bit address's byte range is read in bytes.
        EXPECT_EQ(readBack(letter, 101, 1), hex("02")) << area.file;
    }
}

// Three bits from 0.7 on land in 0.7, 1.0 and 1.1. With 1, 0, 1 written over 00 FF, the first byte
// becomes 80 and the second loses its lowest bit, FE. The other bits must stay as they were.
TEST_F(PpiPdusAtSnap7, BitWritesSetEachBitAcrossTheByteBorder)
{
    for (const Area &area : areas) {
        ASSERT_TRUE(server->setMemory(area.file, 0, hex("00 FF")));
        const QByteArray reply =
            link->exchange(S7_200_PPIPackLayer7WriteBitsReqPDU(ref, area.letter, 0, 7, hex("01 00 01")));
        const QByteArray b = body(reply);
        EXPECT_EQ(S7_200_PPIGetBitWriteRspCodes(bytes(b), b.size()), hex("FF FF FF")) << area.file;
        EXPECT_EQ(server->memory(area.file, 0, 2), hex("80 FE")) << area.file;
    }
}

// Every exchange has to happen before the capture is dissected, because the counts below cover the
// whole conversation.
TEST_F(PpiPdusAtSnap7, TheDissectorReadsEveryRequestAndReply)
{
    const QByteArray value = hex("5C 2A");
    ASSERT_TRUE(written(link->exchange(S7_200_PPIPackLayer7WriteBytesReqPDU(ref, "VW", 10, value))));
    ASSERT_TRUE(written(link->exchange(S7_200_PPIPackLayer7WriteBytesReqPDU(ref, "MD", 4, hex("01 02 03 04")))));
    ASSERT_TRUE(written(link->exchange(S7_200_PPIPackLayer7WriteBytesReqPDU(ref, "QB", 2, hex("07")))));
    EXPECT_EQ(readBack("VW", 10, 2), value);
    // Nothing was written to the inputs, so just the length is checked.
    EXPECT_EQ(readBack("IB", 0, 4).size(), 4);
    EXPECT_EQ(readBack("MD", 4, 4), hex("01 02 03 04"));
    const QByteArray bits = body(link->exchange(S7_200_PPIPackLayer7WriteBitsReqPDU(ref, "Q", 0, 7, hex("01 00"))));
    ASSERT_EQ(S7_200_PPIGetBitWriteRspCodes(bytes(bits), bits.size()), hex("FF FF"));

    // The capture puts the server on the ISO-on-TCP port, whichever it had.
    const DissectedFrames frames = dissectFrames(link->sent, link->received, 102);
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    const QString &dissected = frames.text;
    // Three byte-range writes and one bit write, each seen as request and reply, make 8; the three
    // reads make 6. An exchange added above changes these numbers.
    EXPECT_EQ(dissected.count("Function: Write Var (0x05)"), 8) << qPrintable(dissected);
    EXPECT_EQ(dissected.count("Function: Read Var (0x04)"), 6) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("DB 1.DBX 10.0 WORD 1")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("M 4.0 DWORD 1")) << qPrintable(dissected);
    // The two bits travel as two items of one request, so the step from Q0.7 to Q1.0 shows up as
    // two addresses.
    EXPECT_TRUE(dissected.contains("Q 0.7 BIT 1")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("Q 1.0 BIT 1")) << qPrintable(dissected);
    EXPECT_TRUE(frames.isClean()) << qPrintable(dissected);
}
