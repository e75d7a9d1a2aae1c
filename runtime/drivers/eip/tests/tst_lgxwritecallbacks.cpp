// The write commands of the two Logix forms at the worker's end of the
// pipes: kept when the line has its form's number of fields, never
// answered there, and parsed only when every number does and the data hold
// a byte; otherwise the record of a command that did not parse.
#include "compactlogixworker.h"
#include "lgxpipe.h"
#include "micro800worker.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Plays the driver on the client end; the worker's end takes the line from
// within its own wait, as in the worker thread.
void deliver(CipTcpCallback &worker, const QByteArray &line)
{
    ASSERT_EQ(worker.sendClientPipe(LgxPipe::CommandPipe, line.constData(), line.size()), line.size());
    worker.sleep(1000);
}

bool answered(CipTcpCallback &worker)
{
    worker.setClientPipeRxTimeout(LgxPipe::CommandPipe, 1);
    char buffer[LgxPipe::BufferSize];
    bool complete = false;
    return worker.recvClientPipeUntilLF(LgxPipe::CommandPipe, buffer, sizeof buffer, &complete) > 0;
}

struct WriteLineCase
{
    const char *name;
    const char *line;
    bool pending;
    bool parses;
    // What the record holds.
    const char *tag;
    int type;
    const char *dataHex;
    int count;
    int bitOffset;
};

void PrintTo(const WriteLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class CompactLogixWriteLines : public ::testing::TestWithParam<WriteLineCase>
{
};

// Delivers the case's line to a new worker end of the form, which must keep
// it (or not) without answering, and takes the write record from it.
template<typename Callback>
auto takeWrite(const WriteLineCase &c)
{
    Callback worker;
    deliver(worker, c.line);
    EXPECT_FALSE(answered(worker));
    EXPECT_EQ(worker.hasDriverWriteCmd(), c.pending);
    int pipe = -1;
    unsigned short tid = 0;
    bool ok = !c.parses;
    const auto write = worker.driverWriteCmd(pipe, tid, &ok);
    EXPECT_EQ(ok, c.parses);
    if (c.parses) {
        EXPECT_EQ(pipe, LgxPipe::CommandPipe);
        EXPECT_EQ(tid, 0x00A1);
    }
    EXPECT_EQ(write.tag, QString(c.tag));
    EXPECT_EQ(int(write.type), c.type);
    EXPECT_EQ(write.data, QByteArray::fromHex(c.dataHex));
    worker.clearDriverWriteCmd();
    EXPECT_FALSE(worker.hasDriverWriteCmd());
    return write;
}

TEST_P(CompactLogixWriteLines, AreKeptAndParsed)
{
    const WriteLineCase &c = GetParam();
    const LgxCompactWriteCmd write = takeWrite<CompactLogixDriverCallback>(c);
    EXPECT_EQ(write.count, c.count);
    EXPECT_EQ(write.bitOffset, c.bitOffset);
}

INSTANTIATE_TEST_SUITE_P(
    LgxWriteDriverCallback, CompactLogixWriteLines,
    ::testing::Values(
        WriteLineCase{"WholeValue", "03\t00A1\tSpeed\tC4\t2a000000\t1\t-1\n", true, true, "Speed", 0xC4, "2a000000", 1,
                      -1},
        WriteLineCase{"BitRun", "03\t00A1\tFlags\tc4\ta5\t8\t28\n", true, true, "Flags", 0xC4, "a5", 8, 28},
        WriteLineCase{"SixFieldsAreNoCompactWrite", "03\t00A1\tSpeed\tC4\t2a000000\t1\n", false, false, "", 0xC1, "",
                      0, -1},
        WriteLineCase{"EmptyData", "03\t00A1\tSpeed\tC4\t\t1\t-1\n", true, false, "", 0xC1, "", 0, -1},
        WriteLineCase{"TypeWiderThanAByte", "03\t00A1\tSpeed\t1C4\t01\t1\t-1\n", true, false, "", 0xC1, "", 0, -1},
        WriteLineCase{"CountNotANumber", "03\t00A1\tSpeed\tC4\t01\tone\t-1\n", true, false, "", 0xC1, "", 0, -1},
        WriteLineCase{"TidNotHex", "03\tXYZ1\tSpeed\tC4\t01\t1\t-1\n", true, false, "", 0xC1, "", 0, -1}),
    [](const ::testing::TestParamInfo<WriteLineCase> &info) { return std::string(info.param.name); });

class Micro800WriteLines : public ::testing::TestWithParam<WriteLineCase>
{
};

TEST_P(Micro800WriteLines, AreKeptAndParsed)
{
    takeWrite<Micro800DriverCallback>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    LgxWriteDriverCallback, Micro800WriteLines,
    ::testing::Values(
        WriteLineCase{"WholeValue", "03\t00A1\tCounts\tc4\t0100000002000000\n", true, true, "Counts", 0xC4,
                      "0100000002000000", 0, -1},
        WriteLineCase{"SevenFieldsAreNoMicro800Write", "03\t00A1\tSpeed\tC4\t2a000000\t1\t-1\n", false, false, "",
                      0xC1, "", 0, -1},
        // The line is trimmed, so its data field cannot be empty; it can
        // hold no digit.
        WriteLineCase{"DataWithoutADigit", "03\t00A1\tSpeed\tC4\tzz\n", true, false, "", 0xC1, "", 0, -1}),
    [](const ::testing::TestParamInfo<WriteLineCase> &info) { return std::string(info.param.name); });

TEST(LgxWriteDriverCallback, ANewerWriteReplacesThePendingOne)
{
    CompactLogixDriverCallback worker;
    deliver(worker, "03\t0001\tFirst\tC4\t01000000\t1\t-1\n");
    deliver(worker, "03\t0002\tSecond\tC4\t02000000\t1\t-1\n");
    int pipe = -1;
    unsigned short tid = 0;
    bool ok = false;
    EXPECT_EQ(worker.driverWriteCmd(pipe, tid, &ok).tag, "Second");
    EXPECT_TRUE(ok);
    EXPECT_EQ(tid, 2);
}

} // namespace
