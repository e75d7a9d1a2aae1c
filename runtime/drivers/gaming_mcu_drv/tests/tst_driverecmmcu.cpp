// The gaming driver's symbols on a recorded server link: the server
// address and port and when they connect, the read-only values, service
// calls, buffer slices, QR codes and credit requests.
#include "commandrunner.h"
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverecmmcu.h"
#include "serverlink.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

CommunicatorCommand command(const char *address, Type type = Type::ByteType, int length = 1)
{
    return driverCommand(address, type, length);
}

// Takes the place of the network link: requests are only noted in lists, and each buffer getter
// returns its own fill byte and size, so a value read through a symbol shows which buffer it came
// from.
class RecordedServerLink : public ServerLink
{
public:
    bool connectToServer(quint32 address, quint32 port) override
    {
        // Noted before the result is known, so refused attempts count too.
        attempts.append({address, port});
        return reachable;
    }
    QByteArray cardInfoBuffer() override { return cardInfo; }
    QByteArray creditConditionBuffer() override { return QByteArray(240, '\x0C'); }
    QByteArray promotionalInfoBuffer() override { return QByteArray(1329, '\x0B'); }
    QByteArray creditWithdrawDepositBuffer() override { return QByteArray(9, '\x09'); }
    // Runs the change on the spot, so a test sees the new bytes as soon as the driver's write
    // returns.
    void changeCardInfo(const std::function<void(QByteArray &)> &change) override { change(cardInfo); }
    bool getConnectEGM() const override { return true; }
    bool getGPIOInStatus() const override { return false; }
    void serviceCall(bool call) override { serviceCalls.append(call); }
    void sendEGMEnablePoll(bool enable) override { enablePolls.append(enable); }
    void sendQRCode(const QByteArray &code) override { qrCodes.append(code); }
    void sendGPIOOut(bool on) override { gpioOut.append(on); }
    void setPageInfo(int page) override { pages.append(page); }
    void updateCreditWithdrawDepositBuffer(const QByteArray &data, int offset, int length, bool send) override
    {
        creditWrites.append({data, {offset, length, send}});
    }

    bool reachable = false;
    QList<QPair<quint32, quint32>> attempts;
    QByteArray cardInfo;
    QList<bool> serviceCalls, enablePolls, gpioOut;
    QList<QByteArray> qrCodes;
    QList<int> pages;
    struct Place
    {
        int offset, length;
        bool send;
        // EXPECT_EQ on creditWrites compares the pairs element by element and needs this.
        bool operator==(const Place &o) const { return offset == o.offset && length == o.length && send == o.send; }
    };
    QList<QPair<QByteArray, Place>> creditWrites;
};

class RecordedDriver : public DriverEcmMcu
{
public:
    // Not owned: the driver gets the unique_ptr, and this pointer is null until createServerLink()
    // has run and valid only as long as the driver keeps the link.
    RecordedServerLink *link = nullptr;

protected:
    std::unique_ptr<ServerLink> createServerLink(AbstractDeviceInterface *) override
    {
        auto made = std::make_unique<RecordedServerLink>();
        // Taken before the return, which moves ownership out of made.
        link = made.get();
        // Byte i has the value i, so a slice tells its own offset: two bytes from 10 on read 0a0b.
        for (int i = 0; i < 182; ++i)
            link->cardInfo.append(char(i));
        return made;
    }
};

class GamingDriver : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, which would otherwise use a null
    // link. The channel may be null because the recorded link ignores it.
    void SetUp() override { ASSERT_TRUE(driver.initialize(nullptr)); }

    QByteArray read(const char *address, Type type = Type::ByteType, int length = 1)
    {
        return driver.read(nullptr, command(address, type, length));
    }
    bool write(const char *address, const QByteArray &data, Type type = Type::ByteType, int length = 1)
    {
        return driver.write(nullptr, command(address, type, length), data);
    }

    // Declared before the driver so that it is already recording when the driver is constructed;
    // Identity expects the sync from that time.
    RecordingCommandRunner commands;
    RecordedDriver driver;
};

TEST_F(GamingDriver, Identity)
{
    EXPECT_EQ(driver.name(), QStringLiteral("EGM"));
    EXPECT_EQ(driver.vender(), QStringLiteral("iBase"));
    EXPECT_EQ(driver.getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,115200,NONE,8,1"));
    EXPECT_EQ(driver.supportedCommunicationFlags(), 16);
    EXPECT_TRUE(driver.validation(QStringLiteral("anything at all")));
    // What was written before the panel came up is on the disk.
    EXPECT_EQ(commands.commands(), QList<QStringList>{{QStringLiteral("sync")}});
}

TEST_F(GamingDriver, ServerAddressFromOctetsInBothOrders)
{
    for (const char *octet : {"Server_IP1", "Server_IP2", "Server_IP3"})
        ASSERT_TRUE(write(octet, hex("07")));
    // Octet 0 begins a new address and clears the other three, so the 07s are gone. It therefore
    // has to be written first.
    ASSERT_TRUE(write("Server_IP0", hex("c0")));
    EXPECT_EQ(read("Server_IP0", Type::DWordType), hex("000000c0"));

    const char *octets[] = {"Server_IP0", "Server_IP1", "Server_IP2", "Server_IP3"};
    const char *values[] = {"c0", "a8", "01", "14"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(write(octets[i], hex(values[i])));
    // The address is the number 0xc0a80114, read low byte first: 14 01 a8 c0. A word read gives
    // the low half, 14 01.
    EXPECT_EQ(read("Server_IP0", Type::DWordType), hex("1401a8c0"));
    EXPECT_EQ(read("Server_IP0", Type::WordType), hex("1401"));
    // Read by equality only.
    EXPECT_EQ(read("Server_IP1", Type::DWordType), QByteArray());
    // No port yet: nothing was tried.
    EXPECT_TRUE(driver.link->attempts.isEmpty());
    EXPECT_EQ(read("ConnectNetServer0"), hex("00"));
}

TEST_F(GamingDriver, WrongLengthsAreWriteErrors)
{
    EXPECT_FALSE(write("Server_IP2", hex("0102"), Type::WordType));
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("The data length of IP is incorrect."));
    EXPECT_EQ(read("FWVersion", Type::DWordType), hex("55010000"));
    // A successful read clears the error flag but leaves the last error text standing.
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("The data length of IP is incorrect."));

    // 90 1f would be 8080 in two bytes, but a port is taken only as four; the refused write leaves
    // it at 0.
    EXPECT_FALSE(write("HMI2Server_Port0", hex("901f"), Type::WordType));
    EXPECT_EQ(driver.getLastError(),
              QStringLiteral("The data length of HMI2Server's Port is incorrect. It must be double word type."));
    EXPECT_EQ(read("HMI2Server_Port0", Type::DWordType), hex("00000000"));
}

TEST_F(GamingDriver, AddressAndPortCompleteTheFirstAttempt)
{
    ASSERT_TRUE(write("HMI2Server_Port0", hex("901f0000"), Type::DWordType));
    EXPECT_EQ(read("HMI2Server_Port0", Type::DWordType), hex("901f0000"));
    EXPECT_TRUE(driver.link->attempts.isEmpty());
    // With the port known, octet 0 alone makes the address 0x7f000000 and is tried at once; octet
    // 3 then gives 0x7f000001 and a second attempt.
    ASSERT_TRUE(write("Server_IP0", hex("7f")));
    ASSERT_TRUE(write("Server_IP3", hex("01")));
    using Attempt = QPair<quint32, quint32>;
    EXPECT_EQ(driver.link->attempts, (QList<Attempt>{{0x7f000000, 8080}, {0x7f000001, 8080}}));
    EXPECT_EQ(read("ConnectNetServer0"), hex("00"));

    driver.link->reachable = true;
    // Writing an unchanged octet is enough for another attempt while there is no connection.
    ASSERT_TRUE(write("Server_IP3", hex("01")));
    EXPECT_EQ(read("ConnectNetServer0"), hex("01"));
    // Connected: further writes leave the link to reconnect by itself.
    ASSERT_TRUE(write("Server_IP3", hex("02")));
    EXPECT_EQ(driver.link->attempts.size(), 3);
}

TEST_F(GamingDriver, ServiceCallRequestAndCancel)
{
    EXPECT_EQ(read("Service_Call0", Type::ByteType, 2), hex("0001"));
    // The written value does not matter: 00 asks for service here and 01 cancels below. The
    // driver's own state decides which of the two a write means.
    ASSERT_TRUE(write("Service_Call0", hex("00")));
    EXPECT_EQ(driver.link->serviceCalls, QList<bool>{true});
    EXPECT_EQ(read("Service_Call1"), hex("00"));
    driver.updateServiceCallResult(true);
    ASSERT_TRUE(write("Service_Call0", hex("01")));
    EXPECT_EQ(driver.link->serviceCalls, (QList<bool>{true, false}));
    // Other indexes and lengths do nothing.
    ASSERT_TRUE(write("Service_Call1", hex("01")));
    ASSERT_TRUE(write("Service_Call0", hex("0101"), Type::WordType));
    EXPECT_EQ(driver.link->serviceCalls.size(), 2);
    // Still the accepted call: the pair changes only with the result of the cancellation, and none
    // was reported.
    EXPECT_EQ(read("Service_Call0", Type::ByteType, 2), hex("0100"));
}

TEST_F(GamingDriver, CardInfoSlices)
{
    // With length 1 the type sets the size, so a word gives two bytes; a larger length is the byte
    // count itself, as the word of length 5 shows.
    const struct {
        Type type;
        int length;
        QByteArray bytes;
    } cases[] = {
        {Type::BlockType, 32, driver.link->cardInfo.mid(10, 32)},
        {Type::WordType, 1, hex("0a0b")},
        {Type::WordType, 5, hex("0a0b0c0d0e")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read("CardInfo10", c.type, c.length), c.bytes) << c.length;
    // Only bytes 180 and 181 are left of the 182, so four requested bytes come back as two, and a
    // read from 182 on is empty.
    EXPECT_EQ(read("CardInfo180", Type::WordType, 4), hex("b4b5"));
    EXPECT_EQ(read("CardInfo182", Type::WordType, 1), QByteArray());
    EXPECT_EQ(read("CreditCondition239", Type::ByteType, 1), hex("0c"));
    EXPECT_EQ(read("PromotionalInfo1328", Type::ByteType, 1), hex("0b"));

    ASSERT_TRUE(write("CardInfo4", hex("eeff"), Type::WordType));
    EXPECT_EQ(driver.link->cardInfo.mid(3, 4), hex("03eeff06"));
    // The second byte would land behind the end and is dropped; the buffer must not grow, since
    // its size is fixed at 182.
    ASSERT_TRUE(write("CardInfo181", hex("7777"), Type::WordType));
    EXPECT_EQ(driver.link->cardInfo.size(), 182);
    EXPECT_EQ(driver.link->cardInfo.at(181), '\x77');
}

TEST_F(GamingDriver, RequestsStartedByWrites)
{
    ASSERT_TRUE(write("QRCode", hex("004142434445"), Type::BlockType, 6));
    // Bytes 1 to 4 go out: the leading zero is skipped and the fifth character, 45, is cut off.
    EXPECT_EQ(driver.link->qrCodes, QList<QByteArray>{"ABCD"});
    driver.updateQRCode("CODE-42");
    // Reading puts the zero byte back in front, and a code shorter than the requested 69 bytes is
    // not padded.
    EXPECT_EQ(read("QRCode", Type::BlockType, 69), QByteArray(1, '\0') + "CODE-42");

    // Data for offset 1 is only stored; the write to offset 0 sends the request. The amount
    // therefore has to come before the action.
    ASSERT_TRUE(write("CreditWithdrawDepositAction1", hex("0102030405060708"), Type::QWordType));
    ASSERT_TRUE(write("CreditWithdrawDepositAction0", hex("03")));
    using Write = QPair<QByteArray, RecordedServerLink::Place>;
    EXPECT_EQ(driver.link->creditWrites,
              (QList<Write>{{hex("0102030405060708"), {1, 8, false}}, {hex("03"), {0, 1, true}}}));

    ASSERT_TRUE(write("EGMEnable", hex("00")));
    EXPECT_EQ(read("EGMEnable"), hex("00"));
    EXPECT_EQ(driver.link->enablePolls, QList<bool>{false});
    ASSERT_TRUE(write("GPIOOut", hex("01")));
    EXPECT_EQ(driver.link->gpioOut, QList<bool>{true});
    ASSERT_TRUE(write("PageIndex1", hex("01")));
    EXPECT_EQ(driver.link->pages, QList<int>{1});
    EXPECT_EQ(read("PageIndex0", Type::ByteType, 2), hex("0001"));
}

TEST_F(GamingDriver, ErrorCodeAndCarousel)
{
    driver.updateErrorCode(0x0207, 12);
    // The second argument fills the low word and the first the high word: 0x0207000c, low byte
    // first, is 0c 00 07 02.
    EXPECT_EQ(read("ErrorCode", Type::DWordType), hex("0c000702"));
    // A two-byte write reports success yet changes nothing; only the four-byte write below clears
    // the code.
    ASSERT_TRUE(write("ErrorCode", hex("0000"), Type::WordType));
    EXPECT_EQ(read("ErrorCode", Type::DWordType), hex("0c000702"));
    ASSERT_TRUE(write("ErrorCode", hex("00000000"), Type::DWordType));
    EXPECT_EQ(read("ErrorCode", Type::DWordType), hex("00000000"));
    EXPECT_EQ(read("Carousel"), hex("00"));
    EXPECT_EQ(read("Carousel"), hex("00"));
    EXPECT_EQ(read("NoSuchSymbol"), QByteArray());
    // Writing a read-only symbol is no error either, so the value has to be read back to see that
    // it was kept.
    ASSERT_TRUE(write("FWVersion", hex("00000000"), Type::DWordType));
    EXPECT_EQ(read("FWVersion", Type::DWordType), hex("55010000"));
}

} // namespace
