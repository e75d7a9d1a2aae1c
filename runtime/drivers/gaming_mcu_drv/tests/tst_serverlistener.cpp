// How the server link finds the messages in what the server sends, and the
// orders in what a carousel client sends: whole, several in one read, split
// across reads, behind stray bytes.
#include "serverlistener.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(GamingServerData, MessagesAreFoundWhateverTheReadsThatBringThem)
{
    // The length fe 01 is 0x01fe, or 510: two bytes of class and code and 508 of filler. With its
    // header the message is 518 bytes.
    const QByteArray signIn = hex("e1e2e3e4fe010000 0201") + QByteArray(508, 'M');
    // A row without reads has its first message fed one byte at a time, so such a row must name a
    // message.
    const struct {
        const char *name;
        QList<QByteArray> reads;
        QList<QByteArray> messages;
    } cases[] = {
        {"two in one read", {hex("e1e2e3e403000000020901 e1e2e3e40400000002070101")},
         {hex("e1e2e3e403000000020901"), hex("e1e2e3e40400000002070101")}},
        {"keep-alives left out", {hex("e1e2e3e400000000 e1e2e3e403000000020901 e1e2e3e400000000")},
         {hex("e1e2e3e403000000020901")}},
        {"a lone keep-alive", {hex("e1e2e3e400000000")}, {}},
        {"stray bytes before", {hex("5a5a e1e2e3e403000000020901 e1e2e3e403000000020900")},
         {hex("e1e2e3e403000000020901"), hex("e1e2e3e403000000020900")}},
        {"no magic", {hex("5a5a5a5a5a5a5a5a5a")}, {}},
        {"a header cut by the next", {hex("e1e2e3e4 e1e2e3e403000000020901")}, {hex("e1e2e3e403000000020901")}},
        {"a sign-in in two reads", {signIn.left(100), signIn.mid(100)}, {signIn}},
        {"a header cut", {signIn.left(3), signIn.mid(3, 3), signIn.mid(6)}, {signIn}},
        {"a byte at a time", {}, {hex("e1e2e3e403000000020901")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new finder for each case, kept across that case's reads: it holds the unfinished bytes
        // between calls, and leftovers must not reach the next case.
        FrameFinder frames(ProtocolController::MaximumFrameSize, ProtocolController::scanFrame);
        QList<QByteArray> reads = c.reads;
        if (reads.isEmpty()) {
            for (const char byte : c.messages.first())
                reads.append(QByteArray(1, byte));
        }
        QList<QByteArray> messages;
        // A single read may complete no message, one or several, so the results are joined before
        // they are compared.
        for (const QByteArray &read : reads)
            messages += ServerListener::takeServerMessages(frames, read);
        EXPECT_EQ(messages, c.messages);
        // Nothing may stay behind, not even the stray bytes of the row without a magic.
        EXPECT_EQ(frames.heldSize(), 0);
    }
}

TEST(GamingCarouselData, OrdersAreFoundWhateverTheReadsThatBringThem)
{
    // One mebibyte. Fed twice, it would leave over two million bytes held if unmatched input were
    // kept.
    const QByteArray noise(1 << 20, 'Z');
    const struct {
        const char *name;
        QList<QByteArray> reads;
        QList<QByteArray> orders;
        // How many bytes may remain after the last read. A trailing e0 can still begin an order
        // and is kept, hence 1 in the last row; bytes that cannot begin one are dropped.
        int held;
    } cases[] = {
        {"two in one read", {hex("e001e000")}, {hex("e001"), hex("e000")}, 0},
        {"one in two reads", {hex("e0"), hex("01")}, {hex("e001")}, 0},
        {"one whole, the next begun", {hex("e000e0"), hex("01")}, {hex("e000"), hex("e001")}, 0},
        {"an unknown order is one", {hex("e002e001")}, {hex("e002"), hex("e001")}, 0},
        {"stray bytes around", {hex("41e0"), hex("01ff"), hex("42")}, {hex("e001")}, 0},
        // A client that never sends an order costs no memory.
        {"endless bytes without an order", {noise, noise, hex("e0")}, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameFinder orders = ServerListener::carouselOrderFinder();
        QList<QByteArray> taken;
        for (const QByteArray &read : c.reads)
            taken += ServerListener::takeCarouselOrders(orders, read);
        // An order is e0 and the byte after it, whatever that is: e002 is handed on like the
        // others, leaving the caller to judge it.
        EXPECT_EQ(taken, c.orders);
        EXPECT_EQ(orders.heldSize(), c.held);
    }
}

} // namespace
