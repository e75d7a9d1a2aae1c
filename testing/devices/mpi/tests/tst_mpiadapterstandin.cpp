#include "mpiadapterstandin.h"
#include "waituntil.h"

#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The session message of one block, MB10 to MB13, with identifier 0x0101:
// head, image (section 0x83 with its data headers at 10, the block's data
// at 18, status 1), one entry (data header 10, a 37-byte read frame).
const QByteArray oneBlockSession = QByteArray::fromHex(
    "5353 3c00 1200"
    "0101 0100 8300 0100 0a00 0a00 0400 1200 0100"
    "0100 0a00 25"
    "681f1f68 8281 0000 14f1 00"
    "3201 0000 0000 000e 0000 0401 120a10 02 0004 0000 83 000050"
    "0016");

// A write message (data-header offset 0) of MB10 = 0x99.
const QByteArray flagByteWrite = QByteArray::fromHex(
    "5744 2a00 0000"
    "68242468 8281 0000 14f1 00"
    "3201 0000 0000 000e 0005 0501 120a10 02 0001 0000 83 000050 0004 0008 99"
    "0016");

// One open of the adapter over its socket, as the driver's channel makes it.
class AdapterChannel
{
public:
    ~AdapterChannel() { close(); }

    bool connectTo(const QString &path)
    {
        close();
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    qint32 open() { return call('O', 0, {}); }
    qint32 write(const QByteArray &message) { return call('W', 0, message); }

    QByteArray pread(quint32 offset, quint32 length)
    {
        const qint32 result = call('R', offset, {}, length);
        return result > 0 ? receive(result) : QByteArray();
    }

    quint16 statusAt(quint32 header) { return qFromLittleEndian<quint16>(pread(header + 6, 2).constData()); }

private:
    qint32 call(char op, quint32 offset, const QByteArray &payload, quint32 length = 0)
    {
        QByteArray request(9, 0);
        request[0] = op;
        qToLittleEndian(offset, request.data() + 1);
        qToLittleEndian(payload.isEmpty() ? length : quint32(payload.size()), request.data() + 5);
        request += payload;
        if (::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return INT32_MIN;
        const QByteArray result = receive(4);
        return result.size() == 4 ? qFromLittleEndian<qint32>(result.constData()) : INT32_MIN;
    }

    QByteArray receive(int count)
    {
        QByteArray data(count, 0);
        int got = 0;
        while (got < count) {
            const ssize_t n = ::recv(m_fd, data.data() + got, size_t(count - got), 0);
            if (n <= 0)
                return data.left(got);
            got += int(n);
        }
        return data;
    }

    int m_fd = -1;
};

TEST(MpiAdapterStandIn, LaysOutASessionAndCarriesOutWritesOnItsSocket)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    ASSERT_TRUE(adapter.device.set(QStringLiteral("M"), 10, {1, 2, 3, 4}));
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    ASSERT_EQ(oneBlockSession.size(), 66);
    EXPECT_EQ(mpad.write(oneBlockSession), 66);
    ASSERT_TRUE(adapter.waitUntilCurrent());
    EXPECT_EQ(mpad.pread(0, 16), oneBlockSession.mid(6, 16));
    EXPECT_EQ(mpad.statusAt(10), 0);
    EXPECT_EQ(mpad.pread(18, 8), QByteArray::fromHex("01020304"));
    EXPECT_EQ(adapter.memory(18), QByteArray::fromHex("01020304"));
    EXPECT_EQ(adapter.sessions().at(0).toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("adopted"));

    EXPECT_EQ(mpad.write(flagByteWrite), flagByteWrite.size());
    EXPECT_EQ(adapter.device.get(QStringLiteral("M"), 10, 1), QList<int>{0x99});
    const QJsonObject written = adapter.writes().at(0).toObject();
    EXPECT_EQ(written.value(QStringLiteral("outcome")).toString(), QStringLiteral("done"));
    EXPECT_EQ(written.value(QStringLiteral("items")).toArray().at(0).toObject().value(QStringLiteral("code")).toInt(), 0xFF);
    EXPECT_TRUE(waitUntil([&] { return mpad.pread(18, 1) == QByteArray(1, char(0x99)); }));
}

TEST(MpiAdapterStandIn, ComesBackOnTheSamePathWithNoSession)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    mpad.write(oneBlockSession);
    ASSERT_TRUE(adapter.waitUntilCurrent());

    adapter.stop();
    EXPECT_TRUE(mpad.pread(0, 2).isEmpty());
    EXPECT_FALSE(mpad.connectTo(adapter.socketPath()));
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    EXPECT_EQ(mpad.pread(0, 16), QByteArray(4, 0));

    ASSERT_TRUE(adapter.device.goAway(300));
    EXPECT_FALSE(QFileInfo::exists(adapter.socketPath()));
    EXPECT_TRUE(waitUntil([&] { return mpad.connectTo(adapter.socketPath()); }));
}

TEST(MpiAdapterStandIn, HoldsBlockStatusesUntilTheFaultsAreCleared)
{
    MpiAdapterStandIn adapter;
    ASSERT_TRUE(adapter.start()) << qPrintable(adapter.lastError());
    AdapterChannel mpad;
    ASSERT_TRUE(mpad.connectTo(adapter.socketPath()));
    ASSERT_EQ(mpad.open(), 0);
    mpad.write(oneBlockSession);
    ASSERT_TRUE(adapter.waitUntilCurrent());

    for (int code : {2, 3, 7}) {
        ASSERT_TRUE(adapter.holdStatus(code, 0x83, 10));
        EXPECT_EQ(mpad.statusAt(10), code);
        ASSERT_TRUE(adapter.device.clearFaults());
        EXPECT_TRUE(waitUntil([&] { return mpad.statusAt(10) == 0; }));
    }
    ASSERT_TRUE(adapter.holdUnready(MpiAdapterStandIn::dbKey(1)));
    EXPECT_EQ(mpad.statusAt(10), 0);
    ASSERT_TRUE(adapter.holdUnready());
    EXPECT_EQ(mpad.statusAt(10), 1);
    EXPECT_FALSE(adapter.waitUntilCurrent(200));
}

} // namespace
