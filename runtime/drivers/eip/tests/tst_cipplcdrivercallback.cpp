// Both ends of the driver-worker pipes over the worker's real socket
// pairs: the worker's end checks each command line's fields and numbers,
// keeps the newest of each kind, answers session lists and cached reads at
// once and everything else never; the driver's end numbers its commands,
// sends nothing too long and takes only whole reply lines.
#include "cipplcdrivercallback.h"
#include "lgxpipe.h"
#include "lgxpipeclient.h"
#include "messagecapture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The test plays the driver on the client ends. The worker's end serves
// what is waiting from within its own wait, as in the worker thread, and
// answers synchronously, so right after serve() any reply is in the pipe.
template<typename Hook>
class Pipes
{
public:
    // Returns void because a fatal gtest assertion can only be used in such a function. It leaves
    // send() alone, so exchange() goes on and still serves and reads.
    void send(int pipe, const QByteArray &line)
    {
        ASSERT_EQ(worker.sendClientPipe(pipe, line.constData(), line.size()), line.size());
    }

    void serve() { worker.sleep(1000); }

    // What the worker answered on the pipe; empty when it did not.
    QByteArray reply(int pipe)
    {
        // The answer is already in the pipe or will not come, so the shortest timeout will do.
        worker.setClientPipeRxTimeout(pipe, 1);
        char buffer[LgxPipe::BufferSize];
        bool complete = false;
        const int count = worker.recvClientPipeUntilLF(pipe, buffer, sizeof buffer, &complete);
        // A failed read gives a negative count. QByteArray would take -1 as "measure the string"
        // and run through a buffer nobody filled, so the count is raised to 0.
        return QByteArray(buffer, qMax(count, 0));
    }

    QByteArray exchange(int pipe, const QByteArray &line)
    {
        send(pipe, line);
        serve();
        return reply(pipe);
    }

    Hook worker;
};

using WorkerPipes = Pipes<CipPlcDriverCallback>;

enum Kind { ReadCmd, ReadArrayElementsCmd, IpSettingChangedCmd, SetSessionCmd, WriteCmd };

bool isPending(const CipPlcDriverCallback &worker, Kind kind)
{
    switch (kind) {
    case ReadCmd: return worker.hasDriverReadCmd();
    case ReadArrayElementsCmd: return worker.hasDriverReadArrayElementCmd();
    case IpSettingChangedCmd: return worker.hasDriverIpSettingChangedCmd();
    case SetSessionCmd: return worker.hasDriverSetSessionCmd();
    case WriteCmd: return worker.hasDriverWriteCmd();
    }
    // The switch has no default, so that a compiler can warn when a new Kind is left out; this
    // return only satisfies the paths behind it.
    return false;
}

// Whether the pending command of the kind parses.
bool parses(const CipPlcDriverCallback &worker, Kind kind)
{
    int pipe = -1;
    quint16 tid = 0;
    bool ok = false;
    switch (kind) {
    // This kind and the session list report through `ok`, the other two through their return
    // value.
    case ReadCmd: worker.driverReadCmd(pipe, tid, &ok); return ok;
    case ReadArrayElementsCmd: {
        QString array, suffix;
        _LGX_Data_Type type = LGX_BOOL;
        int count = 0, arrayCount = 0, offset = 0;
        return worker.driverReadArrayElementsCmd(pipe, tid, array, suffix, type, count, arrayCount, offset);
    }
    case IpSettingChangedCmd: {
        QString ip;
        quint16 port = 0;
        return worker.driverIpSettingChangedCmd(pipe, tid, ip, port);
    }
    case SetSessionCmd: worker.driverSetSessionCmd(&ok); return ok;
    // Writes have no parser here, so a WriteCmd case has to expect false.
    case WriteCmd: return false;
    }
    return false;
}

struct FieldCase
{
    const char *name;
    QByteArray line;
    Kind kind;
    // Two stages: a line may be kept on arrival and still fail when its fields are read. A port of
    // 65536 is pending but does not parse, whereas a read whose count is no number is not even
    // kept.
    bool pending;
    bool parses;
};

// Cases print as their names, in test names and failures alike.
void PrintTo(const FieldCase &c, std::ostream *out)
{
    *out << c.name;
}

class WorkerFields : public testing::TestWithParam<FieldCase>
{
};

// A read command of exactly `length` bytes.
QByteArray readLine(int length)
{
    // The line without its tag has 11 bytes, so readLine(4096) fills in 4085 letters. `length`
    // must not be below 11.
    const QByteArray fixed = "02\t0001\t\t1\n";
    return "02\t0001\t" + QByteArray(length - fixed.size(), 'T') + "\t1\n";
}

} // namespace

TEST_P(WorkerFields, KeepOnlyACommandWithItsFieldCount)
{
    const FieldCase &c = GetParam();
    WorkerPipes pipes;
    // Kept or dropped, these lines get no answer at once: a reply here would mean the worker had
    // taken the line for one it can settle itself.
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, c.line), QByteArray());
    EXPECT_EQ(isPending(pipes.worker, c.kind), c.pending);
    EXPECT_EQ(parses(pipes.worker, c.kind), c.parses);
}

// A read has 4 tab-separated fields, code and TID included, an array read 8 and an address change
// 4; one more or less and the line is not kept. The type 1C4 must fail and not be cut to the valid
// C4. Of the line with 4097 bytes the buffer takes 4096 and never sees the line feed, so it counts
// as incomplete.
INSTANTIATE_TEST_SUITE_P(
    Lines, WorkerFields,
    testing::Values(
        FieldCase{"Read", "02\t0001\tSpeed\t1\n", ReadCmd, true, true},
        FieldCase{"ReadWithoutCount", "02\t0001\tSpeed\n", ReadCmd, false, false},
        FieldCase{"ReadWithAFieldMore", "02\t0001\tSpeed\t1\t5\n", ReadCmd, false, false},
        FieldCase{"ReadCountNotANumber", "02\t0001\tSpeed\tone\n", ReadCmd, false, false},
        FieldCase{"ReadTidNotHexadecimal", "02\t00G1\tSpeed\t1\n", ReadCmd, false, false},
        FieldCase{"ArrayElements", "04\t0001\tGrid\t[1,2]\tC4\t1\t12\t24\n", ReadArrayElementsCmd, true, true},
        FieldCase{"ArrayElementsShort", "04\t0001\tGrid\t[1,2]\tC4\t1\t12\n", ReadArrayElementsCmd, false, false},
        FieldCase{"ArrayElementsTypeWiderThanAByte", "04\t0001\tGrid\t[1]\t1C4\t1\t12\t4\n", ReadArrayElementsCmd,
                  true, false},
        FieldCase{"ArrayElementsOffsetNotANumber", "04\t0001\tGrid\t[1]\tC4\t1\t12\tx\n", ReadArrayElementsCmd, true,
                  false},
        FieldCase{"IpSettingChanged", "05\t0001\t127.0.0.1\t44818\n", IpSettingChangedCmd, true, true},
        FieldCase{"IpWithoutPort", "05\t0001\t127.0.0.1\n", IpSettingChangedCmd, false, false},
        FieldCase{"IpPortBeyond16Bits", "05\t0001\t127.0.0.1\t65536\n", IpSettingChangedCmd, true, false},
        // The line is trimmed before it is split: a trailing empty field
        // goes with the white space.
        FieldCase{"TrailingTabTrimmed", "02\t0001\tSpeed\t1\t\n", ReadCmd, true, true},
        FieldCase{"WriteWithoutAReceiver", "03\t0001\tTag\tC4\t01000000\t1\t-1\n", WriteCmd, false, false},
        // A line fills the 4096-byte buffer at most, its line feed included.
        FieldCase{"ReadFillingTheBuffer", readLine(4096), ReadCmd, true, true},
        FieldCase{"ReadOneByteBeyondTheBuffer", readLine(4097), ReadCmd, false, false}),
    [](const testing::TestParamInfo<FieldCase> &info) { return info.param.name; });

TEST(CipPlcDriverCallback, HandsOverTheFieldsOfEachKind)
{
    WorkerPipes pipes;
    // The three kinds are sent before any is read, so each must have a place of its own. TID and
    // type are hexadecimal (0A0B, CA), counts, offset and port decimal.
    pipes.exchange(LgxPipe::CommandPipe, "02\t0A0B\tSpeed\t3\n");
    pipes.exchange(LgxPipe::CommandPipe, "04\t0002\tGrid\t[1,2]\tCA\t2\t12\t24\n");
    pipes.exchange(LgxPipe::CommandPipe, "05\t0003\t127.0.0.2\t2222\n");

    int pipe = -1;
    quint16 tid = 0;
    bool ok = false;
    const LgxReadCmd read = pipes.worker.driverReadCmd(pipe, tid, &ok);
    EXPECT_TRUE(ok);
    // The pipe comes back with the fields because the reply, sent much later than the command, has
    // to go out on the same one.
    EXPECT_EQ(pipe, 0);
    EXPECT_EQ(tid, 0x0A0B);
    EXPECT_EQ(read.tag, "Speed");
    EXPECT_EQ(read.count, 3);

    QString array, suffix;
    _LGX_Data_Type type = LGX_BOOL;
    int count = 0, arrayCount = 0, offset = 0;
    ASSERT_TRUE(pipes.worker.driverReadArrayElementsCmd(pipe, tid, array, suffix, type, count, arrayCount, offset));
    EXPECT_EQ(tid, 2);
    EXPECT_EQ(array, "Grid");
    EXPECT_EQ(suffix, "[1,2]");
    EXPECT_EQ(type, LGX_REAL);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(arrayCount, 12);
    EXPECT_EQ(offset, 24);

    QString ip;
    quint16 port = 0;
    ASSERT_TRUE(pipes.worker.driverIpSettingChangedCmd(pipe, tid, ip, port));
    EXPECT_EQ(tid, 3);
    EXPECT_EQ(ip, "127.0.0.2");
    EXPECT_EQ(port, 2222);

    pipes.worker.clearDriverReadCmd();
    pipes.worker.clearDriverReadArrayElementCmd();
    pipes.worker.clearDriverIpSettingChangedCmd();
    EXPECT_FALSE(pipes.worker.hasDriverReadCmd());
    EXPECT_FALSE(pipes.worker.hasDriverReadArrayElementCmd());
    EXPECT_FALSE(pipes.worker.hasDriverIpSettingChangedCmd());
}

TEST(CipPlcDriverCallback, APendingCommandRemembersItsPipe)
{
    WorkerPipes pipes;
    // The session pipe takes a read as well: the code in the line decides the kind, not the pipe
    // it came on.
    pipes.exchange(LgxPipe::SessionPipe, "02\t0001\tSpeed\t1\n");
    int pipe = -1;
    quint16 tid = 0;
    bool ok = false;
    pipes.worker.driverReadCmd(pipe, tid, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pipe, 1);
}

TEST(CipPlcDriverCallback, ANewerCommandReplacesThePendingOne)
{
    WorkerPipes pipes;
    pipes.exchange(LgxPipe::CommandPipe, "02\t0001\tFirst\t1\n");
    // There is one place per kind and no queue. The first command is replaced whole, TID and pipe
    // included, and is not answered.
    pipes.exchange(LgxPipe::CommandPipe, "02\t0002\tSecond\t4\n");
    int pipe = -1;
    quint16 tid = 0;
    bool ok = false;
    const LgxReadCmd read = pipes.worker.driverReadCmd(pipe, tid, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tid, 2);
    EXPECT_EQ(read.tag, "Second");
    EXPECT_EQ(read.count, 4);
}

TEST(CipPlcDriverCallback, AMalformedCommandAlsoDropsThePendingOneOfItsKind)
{
    WorkerPipes pipes;
    pipes.exchange(LgxPipe::CommandPipe, "04\t0001\tGrid\t[1]\tC4\t1\t12\t4\n");
    ASSERT_TRUE(pipes.worker.hasDriverReadArrayElementCmd());
    // Three fields instead of eight. The slot is emptied although what it held was valid, so the
    // worker does not go on with a command the driver has moved past.
    pipes.exchange(LgxPipe::CommandPipe, "04\t0002\tGrid\n");
    EXPECT_FALSE(pipes.worker.hasDriverReadArrayElementCmd());
}

namespace {

// A line, the worker's answer to it (empty for none) and whether a command
// of its kind is pending afterwards.
struct AnswerCase
{
    const char *name;
    QByteArray line;
    // The whole line expected back, line feed included, so code, TID and data are compared at
    // once.
    QByteArray reply;
    bool pending;
};

// gtest finds PrintTo by the namespace of its argument, so it has to stay in the same namespace as
// AnswerCase.
void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

// The names become part of the test names, where gtest allows no spaces or punctuation.
std::string answerCaseName(const testing::TestParamInfo<AnswerCase> &info)
{
    return info.param.name;
}

class WorkerSession : public testing::TestWithParam<AnswerCase>
{
};

// A class of its own for the same parameter type: a TEST_P runs with the cases instantiated for
// its class, and the session lines would make no sense against the cache.
class WorkerCachedRead : public testing::TestWithParam<AnswerCase>
{
};

} // namespace

TEST_P(WorkerSession, AnswersTheListAtOnce)
{
    const AnswerCase &c = GetParam();
    WorkerPipes pipes;
    EXPECT_EQ(pipes.exchange(LgxPipe::SessionPipe, c.line), c.reply);
    EXPECT_EQ(pipes.worker.hasDriverSetSessionCmd(), c.pending);
}

// Behind the TID come pairs of tag and count. An odd number of fields is refused with 81, the code
// 01 with bit 80 set, under the same TID. TID 0000 keeps the list but gets no answer, so a missing
// reply does not mean that the list was dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, WorkerSession,
    testing::Values(AnswerCase{"Accepted", "01\t0001\tTagA\t1\tTagB\t2\n", "01\t0001\n", true},
                    AnswerCase{"TagWithoutCount", "01\t0002\tTagA\t1\tTagB\n", "81\t0002\n", false},
                    AnswerCase{"EmptyListUnanswered", "01\t0003\n", "", false},
                    AnswerCase{"Tid0000KeptUnanswered", "01\t0000\tTagA\t1\n", "", true},
                    AnswerCase{"TidNotHexadecimalUnanswered", "01\tXYZ\tTagA\t1\n", "", false}),
    answerCaseName);

TEST(CipPlcDriverCallback, ARefusedListLeavesNoSessionPending)
{
    WorkerPipes pipes;
    // A valid list goes first, so that there is something for the refused one to remove.
    ASSERT_EQ(pipes.exchange(LgxPipe::SessionPipe, "01\t0001\tTagA\t1\n"), "01\t0001\n");
    ASSERT_TRUE(pipes.worker.hasDriverSetSessionCmd());
    EXPECT_EQ(pipes.exchange(LgxPipe::SessionPipe, "01\t0002\tTagA\t1\tTagB\n"), "81\t0002\n");
    EXPECT_FALSE(pipes.worker.hasDriverSetSessionCmd());
}

TEST(CipPlcDriverCallback, HandsOverTheSessionListInOrderAndByTag)
{
    WorkerPipes pipes;
    // Speed appears twice, with counts 1 and 2. The list keeps both in order, three entries; the
    // hash has one place per tag and the last count wins, Speed 2.
    pipes.exchange(LgxPipe::SessionPipe, "01\t0001\tSpeed\t1\tArr\t10\tSpeed\t2\n");
    bool ok = false;
    const QList<LgxReadCmd> list = pipes.worker.driverSetSessionCmd(&ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).tag, "Speed");
    EXPECT_EQ(list.at(1).tag, "Arr");
    EXPECT_EQ(list.at(1).count, 10);
    EXPECT_EQ(list.at(2).count, 2);

    // Reset, so that the second call has to set it itself. Both calls read the same pending list,
    // which stays until it is cleared.
    ok = false;
    const QHash<QString, int> counts = pipes.worker.driverSetSessionCmd2(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(counts, (QHash<QString, int>{{"Speed", 2}, {"Arr", 10}}));

    pipes.worker.clearDriverSetSessionCmd();
    EXPECT_FALSE(pipes.worker.hasDriverSetSessionCmd());
}

TEST_P(WorkerCachedRead, AnswersFromTheCacheUnderTheSameCount)
{
    const AnswerCase &c = GetParam();
    WorkerPipes pipes;
    // The key is made of tag and count together, so Speed with count 2 misses and is left pending
    // for the worker to fetch.
    pipes.worker.cacheInsert(LgxDataCache::keyFrom("Speed", 1), QByteArray::fromHex("01020304"));
    pipes.worker.cacheInsert(LgxDataCache::keyFrom("Empty", 1), QByteArray());
    pipes.worker.cacheRefuse(LgxDataCache::keyFrom("Refused", 1), QStringLiteral("AB error: 0077H"));
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, c.line), c.reply);
    EXPECT_EQ(pipes.worker.hasDriverReadCmd(), c.pending);
}

// Data goes out as hex digits, and an empty value as 00, so the field is not empty. A cached
// refusal answers with 82, which is 02 with bit 80 set, and the stored text. Whatever the cache
// answers leaves nothing pending.
INSTANTIATE_TEST_SUITE_P(
    Lines, WorkerCachedRead,
    testing::Values(AnswerCase{"SameCount", "02\t0009\tSpeed\t1\n", "02\t0009\t01020304\n", false},
                    AnswerCase{"OtherCount", "02\t0009\tSpeed\t2\n", "", true},
                    AnswerCase{"OtherTag", "02\t0009\tSpeed2\t1\n", "", true},
                    AnswerCase{"EmptyValue", "02\t0009\tEmpty\t1\n", "02\t0009\t00\n", false},
                    // The controller refused the tag's last read: its refusal, not asked again.
                    AnswerCase{"Refused", "02\t0009\tRefused\t1\n", "82\t0009\tAB error: 0077H\n", false},
                    AnswerCase{"RefusedUnderOtherCount", "02\t0009\tRefused\t2\n", "", true}),
    answerCaseName);

TEST(CipPlcDriverCallback, TwoLinesInOneReadAreOneLine)
{
    WorkerPipes pipes;
    // With A in the cache, either line alone would get an answer, so silence means that neither
    // was taken.
    pipes.worker.cacheInsert(LgxDataCache::keyFrom("A", 1), QByteArray(1, '\1'));
    // Split at the tabs, the two lines give 7 fields, the fourth being "1", a line feed and "02",
    // where a read has 4. A driver must therefore wait for its reply before it sends the next
    // line.
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, "02\t0001\tA\t1\n02\t0002\tA\t1\n"), QByteArray());
    EXPECT_FALSE(pipes.worker.hasDriverReadCmd());
}

TEST(CipPlcDriverCallback, AnUnknownCodeLeavesADebugLineAndNoReply)
{
    WorkerPipes pipes;
    // Has to exist before the exchange, as the message is written while the line is served.
    MessageCapture capture;
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, "07\t0001\tx\n"), QByteArray());
    const QStringList lines = capture.linesContaining("07\t0001\tx");
    ASSERT_EQ(lines.size(), 1);
    // The source line number is matched as any digits, so edits to the worker do not break the
    // test.
    EXPECT_TRUE(QRegularExpression("^.*cipplcdrivercallback\\.cpp:\\d+:07\t0001\tx$").match(lines.first()).hasMatch())
        << lines.first().toStdString();
    for (Kind kind : {ReadCmd, ReadArrayElementsCmd, IpSettingChangedCmd, SetSessionCmd, WriteCmd})
        EXPECT_FALSE(isPending(pipes.worker, kind));
}

TEST(CipPlcDriverCallback, AnIncompleteLineIsDropped)
{
    WorkerPipes pipes;
    pipes.worker.cacheInsert(LgxDataCache::keyFrom("A", 1), QByteArray(1, '\1'));
    // No line feed. Were the rest kept, the next line would be glued to it as "A, 102" and be lost
    // as well.
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, "02\t0001\tA\t1"), QByteArray());
    EXPECT_FALSE(pipes.worker.hasDriverReadCmd());
    // The next whole line is read on its own.
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, "02\t0002\tA\t1\n"), "02\t0002\t01\n");
}

namespace {

// A worker that can write keeps the write's fields with the helper its
// kind is given.
class WritingWorker : public CipPlcDriverCallback
{
public:
    void serverPipeOnReceiveDriverWriteCmd(int pipe) override
    {
        // The helper checks the field count and stores the pipe and the fields, or leaves the list
        // empty, which is what hasDriverWriteCmd() relies on.
        saveDriverCmd(pendingWrite, pipe, LgxPipe::CompactLogixWriteFieldCount);
    }
    bool hasDriverWriteCmd() const override { return !pendingWrite.isEmpty(); }
    void clearDriverWriteCmd() override { pendingWrite.clear(); }

    QStringList pendingWrite;
};

} // namespace

TEST(CipPlcDriverCallback, AWriteGoesToTheWorkerThatCanWrite)
{
    Pipes<WritingWorker> pipes;
    EXPECT_EQ(pipes.exchange(LgxPipe::CommandPipe, "03\t0004\tTag\tC4\t01000000\t1\t-1\n"), QByteArray());
    // The pipe number, as text, takes the place of the code 03, so seven fields in the line give
    // seven entries.
    EXPECT_EQ(pipes.worker.pendingWrite, (QStringList{"0", "0004", "Tag", "C4", "01000000", "1", "-1"}));
    // The raw line stays in the worker's buffer after the split, line feed included.
    EXPECT_EQ(QByteArray(pipes.worker.cmdBuf(), pipes.worker.cmdLen()), "03\t0004\tTag\tC4\t01000000\t1\t-1\n");
    pipes.exchange(LgxPipe::CommandPipe, "03\t0005\tTag\tC4\t01000000\n");
    EXPECT_FALSE(pipes.worker.hasDriverWriteCmd());
}

TEST(CipPlcDriverCallback, SendsEveryReplyOnTheGivenPipe)
{
    WorkerPipes pipes;
    // The replies are sent without a command before them: the worker does not check that a TID or
    // pipe was ever asked for.
    CipPlcDriverCallback &worker = pipes.worker;
    ASSERT_TRUE(worker.sendSetSessionRsp(1, 1, true));
    EXPECT_EQ(pipes.reply(1), "01\t0001\n");
    ASSERT_TRUE(worker.sendDriverReadRsp(0, 2, QByteArray::fromHex("0a0b")));
    EXPECT_EQ(pipes.reply(0), "02\t0002\t0a0b\n");
    ASSERT_TRUE(worker.sendDriverReadFailRsp(0, 3, "Tag not found"));
    EXPECT_EQ(pipes.reply(0), "82\t0003\tTag not found\n");
    // No data still gives 00, as for an empty cached value. An empty error text, further down,
    // leaves its tab with nothing behind it.
    ASSERT_TRUE(worker.sendDriverReadArrayElementRsp(0, 4, {}));
    EXPECT_EQ(pipes.reply(0), "04\t0004\t00\n");
    ASSERT_TRUE(worker.sendDriverReadArrayElementFailRsp(0, 5, "invalid array element"));
    EXPECT_EQ(pipes.reply(0), "84\t0005\tinvalid array element\n");
    ASSERT_TRUE(worker.sendDriverWriteOkRsp(0, 6));
    EXPECT_EQ(pipes.reply(0), "03\t0006\n");
    ASSERT_TRUE(worker.sendDriverWriteFailRsp(0, 7, ""));
    EXPECT_EQ(pipes.reply(0), "83\t0007\t\n");
    ASSERT_TRUE(worker.sendDriverIpSettingChangedOkRsp(0, 8));
    EXPECT_EQ(pipes.reply(0), "05\t0008\n");
    ASSERT_TRUE(worker.sendDriverIpSettingChangedFailRsp(0, 9, "no route"));
    EXPECT_EQ(pipes.reply(0), "85\t0009\tno route\n");
    // 4096 bytes would be 8192 hex digits, twice the buffer. The call fails and, as the empty
    // pipes show, not even a part is sent.
    EXPECT_FALSE(worker.sendDriverReadRsp(0, 10, QByteArray(LgxPipe::BufferSize, 'x')));
    EXPECT_EQ(pipes.reply(0), QByteArray());
    EXPECT_EQ(pipes.reply(1), QByteArray());
}

TEST(CipPlcDriverCallback, ForwardsToItsCache)
{
    CipPlcDriverCallback worker;
    const QString key = LgxDataCache::keyFrom("Arr", 3);
    EXPECT_FALSE(worker.cacheContains(key));
    worker.cacheInsert(key, QByteArray::fromHex("010203040506070809101112"));
    EXPECT_TRUE(worker.cacheContains(key));
    QByteArray whole;
    ASSERT_TRUE(worker.cacheValue(key, whole));
    EXPECT_EQ(whole.size(), 12);
    // The size of the array passed in says how many bytes to copy: 4 bytes from offset 8 are the
    // last of three elements, 09101112. Without an offset the whole value is returned, whatever
    // the size.
    QByteArray element(4, '\0');
    ASSERT_TRUE(worker.cacheValue(key, element, 8));
    EXPECT_EQ(element.toHex(), "09101112");
    worker.cacheClear();
    EXPECT_FALSE(worker.cacheContains(key));
}

namespace {

// Runs the worker's waits in a thread of their own until it goes, as the
// worker thread does between its exchanges with the controller.
class WorkerThread
{
public:
    explicit WorkerThread(CipTcpCallback &hook)
        : m_thread([this, &hook] {
            // The short wait lets the loop look at m_stop often, so stop() is not held up for
            // long. `hook` must outlive this object.
            while (!m_stop)
                hook.sleep(20);
        })
    {
    }
    ~WorkerThread() { stop(); }

    // Sets the flag before joining, or the loop would not end. joinable() makes a second call
    // harmless, as when the destructor follows an explicit stop(); destroying a thread that was
    // not joined would end the program.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Must stay declared before m_thread: members are initialised in this order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST(CipPlcDriverCallback, ACachedReadIsAnsweredBeforeTheWorkerLooks)
{
    CipPlcDriverCallback worker;
    worker.cacheInsert(LgxDataCache::keyFrom("Speed", 1), QByteArray::fromHex("2a000000"));
    LgxPipeClient driver(worker);
    QByteArray reply;
    {
        // The inner scope joins the thread before the test looks at the worker again, so the two
        // do not touch it at the same time.
        WorkerThread thread(worker);
        ASSERT_EQ(driver.exchange(LgxPipe::CommandPipe,
                                  [](char *b, int s, quint16 tid) { return LgxDriverPackReadCmd(b, s, tid, "Speed", 1); },
                                  reply),
                  LgxPipeClient::Replied);
    }
    QString error;
    // The reply is checked against the TID of the last command on this pipe.
    EXPECT_EQ(LgxDriverReadRspToByteArray(reply, driver.tid(LgxPipe::CommandPipe), error).toHex(), "2a000000");
    EXPECT_FALSE(worker.hasDriverReadCmd());
}

namespace {

// A worker end that answers every line with a scripted reply and keeps
// what it received.
class ScriptedWorker : public CipTcpCallback
{
public:
    explicit ScriptedWorker(QByteArray reply)
        : m_reply(std::move(reply))
    {
    }

    // Takes the place of the parsing of commands: the line is read whatever it says, and the same
    // reply goes out even if its code or TID does not fit.
    void serverPipeOnReceive(int pipe) override
    {
        char line[LgxPipe::BufferSize];
        bool complete = false;
        const int count = recvServerPipeUntilLF(pipe, line, sizeof line, &complete);
        received[pipe].append(line, qMax(count, 0));
        if (!m_reply.isEmpty())
            sendServerPipe(pipe, m_reply.constData(), m_reply.size());
    }

    // One entry per pipe. Filled in the worker's thread, so read it only after WorkerThread has
    // gone.
    QByteArray received[2];

private:
    QByteArray m_reply;
};

struct ExchangeCase
{
    const char *name;
    QByteArray workerReply;
    LgxPipeClient::Outcome outcome;
    QByteArray reply;
};

void PrintTo(const ExchangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class DriverExchange : public testing::TestWithParam<ExchangeCase>
{
};

// The client passes its buffer, the buffer's size and the TID it has chosen; the packer writes the
// line and returns its length.
const LgxPipeClient::Packer readSpeed = [](char *b, int s, quint16 tid) {
    return LgxDriverPackReadCmd(b, s, tid, "Speed", 1);
};

} // namespace

TEST_P(DriverExchange, TakesOnlyAWholeReplyLine)
{
    const ExchangeCase &c = GetParam();
    ScriptedWorker worker(c.workerReply);
    // Bounds the wait in the cases where no line feed arrives.
    worker.setClientPipeRxTimeout(LgxPipe::CommandPipe, 200);
    LgxPipeClient driver(worker);
    // Filled beforehand, so that the empty replies expected below show that a failed exchange
    // clears it.
    QByteArray reply = "left over";
    LgxPipeClient::Outcome outcome;
    {
        WorkerThread thread(worker);
        outcome = driver.exchange(LgxPipe::CommandPipe, readSpeed, reply);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(reply, c.reply);
    // Received once and under TID 1 in all cases: a missing or cut reply does not make the client
    // send again.
    EXPECT_EQ(worker.received[LgxPipe::CommandPipe], "02\t0001\tSpeed\t1\n");
}

// The reply cut by the buffer has 8 + 4100 + 1 = 4109 bytes, so its line feed lies beyond the 4096
// the client can take. It is dropped whole and not handed over shortened.
INSTANTIATE_TEST_SUITE_P(
    Replies, DriverExchange,
    testing::Values(ExchangeCase{"WholeLine", "02\t0001\tabcd\n", LgxPipeClient::Replied, "02\t0001\tabcd\n"},
                    ExchangeCase{"NoLineFeed", "02\t0001\tabcd", LgxPipeClient::NoReply, ""},
                    ExchangeCase{"CutByTheBuffer", "02\t0001\t" + QByteArray(4100, 'a') + "\n",
                                 LgxPipeClient::NoReply, ""},
                    ExchangeCase{"Silence", "", LgxPipeClient::NoReply, ""}),
    [](const testing::TestParamInfo<ExchangeCase> &info) { return info.param.name; });

TEST(LgxPipeClient, ACommandTooLongIsNotSent)
{
    ScriptedWorker worker("03\t0001\n");
    LgxPipeClient driver(worker);
    QByteArray reply;
    {
        WorkerThread thread(worker);
        // 2048 bytes become 4096 hex digits, which fill the buffer before the other fields are
        // counted.
        const QByteArray data(LgxPipe::BufferSize / 2, '\1');
        EXPECT_EQ(driver.exchange(LgxPipe::CommandPipe,
                                  [&](char *b, int s, quint16 tid) {
                                      return LgxDriverPackCompactLogixWriteCmd(b, s, tid, "Tag", LGX_SINT, data,
                                                                               data.size(), -1);
                                  },
                                  reply),
                  LgxPipeClient::TooLong);
        // A command that fits goes out under the next TID.
        EXPECT_EQ(driver.exchange(LgxPipe::CommandPipe, readSpeed, reply), LgxPipeClient::Replied);
    }
    // Only the second command arrived, under TID 2: the one that was too long used up TID 1. The
    // scripted reply names 03 and 0001 and still counts as Replied, so matching code and TID is
    // left to the caller.
    EXPECT_EQ(worker.received[LgxPipe::CommandPipe], "02\t0002\tSpeed\t1\n");
}

TEST(LgxPipeClient, EachPipeHasItsOwnTids)
{
    ScriptedWorker worker("01\t0001\n");
    LgxPipeClient driver(worker);
    QByteArray reply;
    {
        WorkerThread thread(worker);
        ASSERT_EQ(driver.exchange(LgxPipe::CommandPipe, readSpeed, reply), LgxPipeClient::Replied);
        ASSERT_EQ(driver.exchange(LgxPipe::SessionPipe,
                                  [](char *b, int s, quint16 tid) {
                                      return LgxDriverPackSetSessionCmd(b, s, tid, {LgxReadCmd("Speed", 1)});
                                  },
                                  reply),
                  LgxPipeClient::Replied);
    }
    EXPECT_TRUE(LgxDriverCheckSetSessionRsp(reply, driver.tid(LgxPipe::SessionPipe)));
    // The session pipe starts at 0001 although the command pipe has used that TID already. With a
    // shared counter this would be 0002, and the check of the reply would fail.
    EXPECT_EQ(worker.received[LgxPipe::SessionPipe], "01\t0001\tSpeed\t1\n");
}
