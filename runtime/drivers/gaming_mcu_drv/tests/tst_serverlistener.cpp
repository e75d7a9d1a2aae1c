// How the server link cuts one read from the server into messages.
#include "serverlistener.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(GamingServerData, ReadsAreCutAtEachMagic)
{
    const struct {
        const char *read;
        QList<QByteArray> messages;
    } cases[] = {
        {"e1e2e3e403000000020901 e1e2e3e40400000002070101",
         {hex("e1e2e3e403000000020901"), hex("e1e2e3e40400000002070101")}},
        // Keep-alives go from reads longer than a header.
        {"e1e2e3e400000000 e1e2e3e403000000020901 e1e2e3e400000000", {hex("e1e2e3e403000000020901")}},
        {"e1e2e3e400000000 e1e2e3e400000000", {}},
        // A lone keep-alive stays, and is too short to be handled.
        {"e1e2e3e400000000", {hex("e1e2e3e400000000")}},
        // Bytes before the first magic stay in front of the first message.
        {"5a5a e1e2e3e403000000020901 e1e2e3e403000000020900",
         {hex("5a5ae1e2e3e403000000020901"), hex("e1e2e3e403000000020900")}},
        {"5a5a5a5a5a5a5a5a5a", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerListener::splitServerData(hex(c.read)), c.messages) << c.read;
}

} // namespace
