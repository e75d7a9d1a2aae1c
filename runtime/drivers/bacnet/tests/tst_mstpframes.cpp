// MS/TP frames octet by octet, and the receiving side gathering them from
// a line whose clock the test drives.
#include "mstpframereader.h"
#include "mstptesting.h"
#include "simulatedline.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace BACnet;

namespace {

// Passes the size along with the pointer, because frames are full of 0x00 octets and a plain C
// string would end at the first of them.
QByteArray octets(std::initializer_list<unsigned char> list)
{
    return QByteArray(reinterpret_cast<const char *>(std::data(list)), static_cast<int>(list.size()));
}

// Two preamble octets, then type 0, destination 0x10, source 0x05, data length 00 00 and the
// header CRC 0x8C. The rows below damage it by index: 4 is the source and 7 the CRC.
const QByteArray tokenTo0x10 = octets({0x55, 0xFF, 0x00, 0x10, 0x05, 0x00, 0x00, 0x8C});

TEST(MstpFrame, TokenFromStation5ToStation16)
{
    EXPECT_EQ(mstpFrame(MSTP::Token, 0x10, 0x05).toHex(' '), tokenTo0x10.toHex(' '));

    // Start values that differ from what the frame holds, so a decoder that left one of them unset
    // would fail the comparisons below.
    unsigned char frameType = 9, destination = 0, source = 0;
    int length = -1;
    const auto *raw = reinterpret_cast<const unsigned char *>(tokenTo0x10.constData());
    EXPECT_EQ(MSTP::Decode(raw, 0, tokenTo0x10.size(), frameType, destination, source, length), 8);
    EXPECT_EQ(frameType, MSTP::Token);
    EXPECT_EQ(destination, 0x10);
    EXPECT_EQ(source, 0x05);
    EXPECT_EQ(length, 0);
}

TEST(MstpFrame, DataCrcOfThreeOctetsIsSentLowOctetFirst)
{
    const unsigned char data[] = {0x01, 0x22, 0x30};
    EXPECT_EQ(MSTP::CRC_Calc_Data(data, 0, 3), 0xBD10);
    const QByteArray frame = mstpFrame(MSTP::DataNotExpectingReply, 0x10, 0x05, octets({0x01, 0x22, 0x30}));
    // Eight header octets, three of data and two of data CRC.
    ASSERT_EQ(frame.size(), 13);
    // The length goes high octet first, the opposite of the data CRC checked on the next line:
    // 0xBD10 is sent as 10 BD.
    EXPECT_EQ(frame.mid(5, 2).toHex(' '), "00 03");
    EXPECT_EQ(frame.right(2).toHex(' '), "10 bd");
    EXPECT_EQ(MSTP::CRC_Calc_Data(data, 0, 0), 0);
    EXPECT_EQ(MSTP::CRC_Calc_Header(data, 0, -1), 0);
}

struct DecodeCase
{
    const char *name;
    QByteArray octets;
    int available;   // -1: all of them
    int expected;
};

class MstpDecode : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(MstpDecode, GivesTheFrameLengthOrRefuses)
{
    const DecodeCase &c = GetParam();
    unsigned char frameType, destination, source;
    int length;
    const auto *raw = reinterpret_cast<const unsigned char *>(c.octets.constData());
    // The buffer holds the whole frame even where `available` is smaller, so the decoder has to go
    // by the count it is told.
    EXPECT_EQ(MSTP::Decode(raw, 0, c.available < 0 ? c.octets.size() : c.available, frameType, destination, source,
                           length),
              c.expected);
}

// Takes the frame by value, so the shared constants stay as they are and each row damages its own
// copy.
QByteArray withOctet(QByteArray frame, int index, unsigned char value)
{
    frame[index] = static_cast<char>(value);
    return frame;
}

const QByteArray dataFrame = mstpFrame(MSTP::DataExpectingReply, 3, 5, octets({0x01, 0x22, 0x30}));

// A good header whose data are not all there gives the full frame length, not a refusal: 12 of 13
// octets give 13, so the caller knows how much to wait for. The data CRC can be judged only once
// the last octet is in.
INSTANTIATE_TEST_SUITE_P(
    Frames, MstpDecode,
    testing::Values(DecodeCase{"token", tokenTo0x10, -1, 8},
                    DecodeCase{"header_short", tokenTo0x10, 7, -1},
                    DecodeCase{"bad_first_preamble", withOctet(tokenTo0x10, 0, 0x54), -1, -1},
                    DecodeCase{"bad_second_preamble", withOctet(tokenTo0x10, 1, 0xFE), -1, -1},
                    DecodeCase{"bad_header_crc", withOctet(tokenTo0x10, 7, 0x8D), -1, -1},
                    DecodeCase{"changed_source", withOctet(tokenTo0x10, 4, 0x06), -1, -1},
                    DecodeCase{"data", dataFrame, -1, 13},
                    DecodeCase{"data_not_all_there", dataFrame, 12, 13},
                    DecodeCase{"bad_data_crc", withOctet(dataFrame, 12, 0xBE), -1, -1},
                    DecodeCase{"changed_data", withOctet(dataFrame, 9, 0x23), -1, -1}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// One arrival of octets on the line.
struct Chunk
{
    qint64 at;
    QByteArray octets;
};

// What one call of GetNextMessage must give. The calls follow each other on the same reader, so
// what one leaves behind is the start of the next.
struct Expected
{
    MstpFrameReader::Status status;
    qint64 at;              // the line's clock when GetNextMessage returns
    int frameType = -1;     // checked for good frames
    int dataLength = 0;
};

struct ReaderCase
{
    const char *name;
    QList<Chunk> chunks;
    QList<Expected> expected;
};

class MstpReader : public testing::TestWithParam<ReaderCase>
{
};

TEST_P(MstpReader, FindsFramesAndDropsWhatIsBad)
{
    const ReaderCase &c = GetParam();
    SimulatedLine line(100000);
    for (const Chunk &chunk : c.chunks)
        line.deliverAt(chunk.at, chunk.octets);
    std::atomic<bool> stop{false};
    MstpFrameReader reader(&line, stop);
    for (int i = 0; i < c.expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected &expected = c.expected[i];
        unsigned char frameType, destination, source;
        int length;
        const auto status = reader.GetNextMessage(1000, frameType, destination, source, length);
        // Ends the row at the first wrong status, since the later expectations would then be
        // compared with the wrong calls.
        ASSERT_EQ(status, expected.status);
        EXPECT_EQ(line.now(), expected.at);
        ASSERT_LE(reader.count(), MSTP::MaxFrameLength);
        if (status == MstpFrameReader::GoodFrame) {
            EXPECT_EQ(frameType, expected.frameType);
            EXPECT_EQ(length, expected.dataLength);
            // A good frame stays in the reader until its caller removes it. After a bad or
            // timed-out one nothing is called here, so the reader has to get past it by itself for
            // the next expectation to hold.
            reader.RemoveCurrentMessage(length);
        }
    }
    EXPECT_EQ(line.unread(), 0);
}

// Steps of 7 repeat only after 256 octets, so a lost or displaced octet changes the data that the
// CRC covers.
QByteArray dataOf(int length)
{
    QByteArray data(length, '\0');
    for (int i = 0; i < length; ++i)
        data[i] = static_cast<char>(i * 7);
    return data;
}

// A header announcing `length` data octets with a right header CRC.
QByteArray headerAnnouncing(int length)
{
    QByteArray header = mstpFrame(MSTP::DataNotExpectingReply, 5, 3, QByteArray(1, 'x')).left(8);
    header[5] = static_cast<char>(length >> 8);
    header[6] = static_cast<char>(length);
    // Calculated after the length is in place, over the five octets from the type to the length.
    // With the old CRC the header would be refused for that, and the announced length would not be
    // tested: 503 is written as 01 F7.
    header[7] = static_cast<char>(MSTP::CRC_Calc_Header(reinterpret_cast<const unsigned char *>(header.constData()), 2, 5));
    return header;
}

const QByteArray longest = mstpFrame(MSTP::DataNotExpectingReply, 5, 3, dataOf(MSTP::MaxDataLength));
const QByteArray badCrc = withOctet(dataFrame, 11, 0x00);

// The cut rows end 80 ms after the last octet: 5 + 80 = 85, and the silence after it lasts 1000
// more, to 1085. A length that is too large is bad at 5, as soon as the header is in, without a
// wait for data. In the last row the eight octets 55 FF 05 03 55 FF 00 10 read as a header with
// source 0x55, length 0xFF00 and a wrong CRC; the search must go on inside them, or the token that
// starts at the fifth octet is lost.
INSTANTIATE_TEST_SUITE_P(
    Lines, MstpReader,
    testing::Values(
        ReaderCase{"silence", {}, {{MstpFrameReader::Silence, 1000}}},
        ReaderCase{"token_at_once", {{40, tokenTo0x10}}, {{MstpFrameReader::GoodFrame, 40, MSTP::Token}}},
        ReaderCase{"garbage_before_a_frame",
                   {{10, octets({0x00, 0x55, 0x00}) + tokenTo0x10}},
                   {{MstpFrameReader::GoodFrame, 10, MSTP::Token}}},
        ReaderCase{"lone_preamble_kept_for_the_next_read",
                   {{10, octets({0x00, 0x00, 0x55})}, {30, tokenTo0x10.mid(1)}},
                   {{MstpFrameReader::GoodFrame, 30, MSTP::Token}}},
        ReaderCase{"octet_by_octet",
                   {{1, dataFrame.left(1)}, {2, dataFrame.mid(1, 6)}, {3, dataFrame.mid(7, 3)},
                    {4, dataFrame.mid(10)}},
                   {{MstpFrameReader::GoodFrame, 4, MSTP::DataExpectingReply, 3}}},
        ReaderCase{"longest_data_held_whole",
                   {{5, longest}},
                   {{MstpFrameReader::GoodFrame, 5, MSTP::DataNotExpectingReply, MSTP::MaxDataLength}}},
        ReaderCase{"503_data_octets_is_bad",
                   {{5, headerAnnouncing(503)}, {6, tokenTo0x10}},
                   {{MstpFrameReader::BadFrame, 5}, {MstpFrameReader::GoodFrame, 6, MSTP::Token}}},
        ReaderCase{"largest_length_is_bad",
                   {{5, headerAnnouncing(0xFFFF)}},
                   {{MstpFrameReader::BadFrame, 5}, {MstpFrameReader::Silence, 1005}}},
        ReaderCase{"bad_data_crc_read_whole_then_dropped",
                   {{5, badCrc.left(9)}, {20, badCrc.mid(9)}, {30, tokenTo0x10}},
                   {{MstpFrameReader::BadFrame, 20}, {MstpFrameReader::GoodFrame, 30, MSTP::Token}}},
        ReaderCase{"bad_header_crc_then_a_good_frame",
                   {{5, withOctet(tokenTo0x10, 7, 0) + tokenTo0x10}},
                   {{MstpFrameReader::BadFrame, 5}, {MstpFrameReader::GoodFrame, 5, MSTP::Token}}},
        ReaderCase{"header_cut_dropped_after_80ms",
                   {{5, tokenTo0x10.left(4)}},
                   {{MstpFrameReader::FrameTimedOut, 85}, {MstpFrameReader::Silence, 1085}}},
        ReaderCase{"data_cut_dropped_after_80ms",
                   {{5, dataFrame.left(10)}, {160, tokenTo0x10}},
                   {{MstpFrameReader::FrameTimedOut, 85}, {MstpFrameReader::GoodFrame, 160, MSTP::Token}}},
        ReaderCase{"a_frame_inside_a_cut_one_is_found",
                   {{5, dataFrame.left(4) + tokenTo0x10}},
                   {{MstpFrameReader::BadFrame, 5}, {MstpFrameReader::GoodFrame, 5, MSTP::Token}}}),
    [](const testing::TestParamInfo<ReaderCase> &info) { return std::string(info.param.name); });

TEST(MstpReaderStop, StopRequestEndsTheWaitBeforeReading)
{
    SimulatedLine line(100000);
    line.deliverAt(0, tokenTo0x10);
    std::atomic<bool> stop{true};
    MstpFrameReader reader(&line, stop);
    unsigned char frameType, destination, source;
    int length;
    EXPECT_EQ(reader.GetNextMessage(1000, frameType, destination, source, length), MstpFrameReader::StopRequested);
    // All eight octets are still on the line although they were due at 0: the stop flag is looked
    // at before anything is read.
    EXPECT_EQ(line.unread(), tokenTo0x10.size());
}

} // namespace
