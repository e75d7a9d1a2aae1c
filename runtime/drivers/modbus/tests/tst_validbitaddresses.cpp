// The valid bit addresses of a link, loaded from a compiled project, and
// byte reads of coils and discrete inputs through them.
#include "fakemodbusslave.h"
#include "fixtureproject.h"
#include "modbuserrorstate.h"
#include "modbusmaster.h"
#include "modbusrtutransport.h"
#include "scriptedchannel.h"
#include "tempappdir.h"
#include "validbitaddresses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A serial link on "COM2" (port code 1002), default station 1, with tags
// of the given addresses.
QJsonObject projectWithTags(const QStringList &addresses, int linkPort = 1002)
{
    QJsonArray tags;
    int id = 1;
    for (const QString &address : addresses)
        tags.append(QJsonObject{{"id", id++}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 3},
                                {"type", 0}, {"address", address}});
    // Station 1 is the link's default and takes the tags written without a station. Station 9 is a
    // node without tags of its own, which lets a test show that a node alone makes no entry in the
    // table.
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 3}, {"name", "RTU"}, {"port", linkPort},
                                         {"driver", "mb_rtu_slave_drv"}, {"model", "Modbus RTU"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}},
                             QJsonObject{{"id", 2}, {"link", 3}, {"station", 9}, {"default", 0}}}},
        {"tags", tags},
    };
}

// The table, the transport and each master report into the one `errors`, so a test reads the last
// message there whoever set it. `errors` is declared before `table`, which keeps a reference to it
// and so has to be destroyed first. The temporary directory comes first and thus outlives the
// table's database connections.
class ValidBitsTest : public ::testing::Test
{
protected:
    ValidBitsTest()
    {
        channel.setResponder([this](const QByteArray &request) { return slave.answer(request); });
    }

    // A failed assertion here ends only this function: the test is marked as failed but runs on,
    // so later failures may just follow from this one.
    void build(const QStringList &addresses, int linkPort = 1002)
    {
        QString error;
        ASSERT_TRUE(FixtureProject::build(projectWithTags(addresses, linkPort), app.path(), &error))
            << qPrintable(error);
    }

    ModbusMaster master() { return ModbusMaster(&channel, transport, errors); }

    TempAppDir app;
    FakeModbusSlave slave{{1, 2, 3}};
    ScriptedChannel channel;
    ModbusErrorState errors;
    ModbusRtuTransport transport{errors};
    ValidBitAddresses table{errors};
};

} // namespace

// Numbers become offsets from 0, and the index is the place in the station's sorted set: FN5DO7 is
// offset 6 and comes after do3 at offset 2. Stations 2 and 3 get entries from the prefixes of
// their tags though the project has no such nodes. The HR addresses are skipped, and so is x-DI3,
// whose prefix is not a number.
TEST_F(ValidBitsTest, TagAddressesFillTheStationsSets)
{
    build({"DI1", "DI4", "DI4", "do3", "FN5DO7", "2-FN5DO7", "3-di5", "2-DO1", "HR5.3", "HR10", "2-HR1", "x-DI3"});
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2"))) << qPrintable(errors.text());
    EXPECT_TRUE(table.isLoaded());
    EXPECT_EQ(table.indexOfDI(1, 0), 0);
    EXPECT_EQ(table.indexOfDI(1, 3), 1);   // the second DI4 adds nothing
    EXPECT_EQ(table.indexOfDO(1, 2), 0);
    EXPECT_EQ(table.indexOfDO(1, 6), 1);
    EXPECT_EQ(table.indexOfDO(2, 0), 0);
    EXPECT_EQ(table.indexOfDO(2, 6), 1);
    EXPECT_EQ(table.indexOfDI(3, 4), 0);
    EXPECT_EQ(table.indexOfDI(2, 2), -1);
    EXPECT_EQ(table.indexOfDI(9, 0), -1);
}

// DI1 to DI4 are offsets 0 to 3 and DI11 is offset 10, which makes two runs and two requests. All
// 16 inputs of the slave are on, so a bit read outside the runs would show. Bits 0 to 3 give 0x0F,
// and bit 10 is bit 2 of the second byte, 0x04. mid(1, 5) leaves out the station and the checksum.
// The delay of 40 is checked as 35 to allow for coarse clocks.
TEST_F(ValidBitsTest, ByteReadGoesOverTheRunsOfDefinedAddresses)
{
    build({"DI1", "DI2", "DI3", "DI4", "DI11"});
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2")));
    for (int i = 0; i < 16; ++i)
        slave.inputs[i] = true;
    channel.setDelay(40);
    ModbusMaster m = master();
    const QByteArray bytes = table.readBytesFromDI(m, &channel, 0, 2);
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(channel.sent.at(0).mid(1, 5), hexBytes("0200000004"));
    EXPECT_EQ(channel.sent.at(1).mid(1, 5), hexBytes("02000A0001"));
    EXPECT_GE(channel.sentAtMs.at(1) - channel.sentAtMs.at(0), 35);
    EXPECT_EQ(bytes, hexBytes("0F04"));
}

// The one tag, at offset 99, makes the station known but lies outside the 16 bits read. That is a
// success with zero bytes, unlike the refusal of a station that has no bit tags at all.
TEST_F(ValidBitsTest, BlockWithoutTagsSendsNothing)
{
    build({"DI100"});
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2")));
    ModbusMaster m = master();
    EXPECT_EQ(table.readBytesFromDI(m, &channel, 0, 2), QByteArray(2, '\0'));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_FALSE(errors.hasError());
}

// Without a gap in the block, the run is still open when the scan ends and is read after the loop.
// Coil offset 15 is bit 7 of the second byte, hence 0x80.
TEST_F(ValidBitsTest, FullBlockIsOneRequest)
{
    QStringList all;
    for (int n = 1; n <= 16; ++n)
        all << QStringLiteral("DO%1").arg(n);
    build(all);
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2")));
    slave.coils[15] = true;
    ModbusMaster m = master();
    EXPECT_EQ(table.readBytesFromDO(m, &channel, 0, 2), hexBytes("0080"));
    ASSERT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(channel.sent.first().mid(1, 5), hexBytes("0100000010"));
}

// The station comes from the channel, not from the caller. An empty result together with an error
// text is how a refusal differs from a block that is merely all zeros.
TEST_F(ValidBitsTest, StationWithoutBitTagsIsRefused)
{
    build({"DI1"});
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2")));
    channel.setStation(2);
    ModbusMaster m = master();
    EXPECT_TRUE(table.readBytesFromDI(m, &channel, 0, 1).isEmpty());
    EXPECT_EQ(errors.text(), QStringLiteral("invalid address 2-DI"));
    EXPECT_TRUE(table.readBytesFromDO(m, &channel, 0, 1).isEmpty());
    EXPECT_EQ(errors.text(), QStringLiteral("invalid address 2-DO"));
    EXPECT_TRUE(channel.sent.isEmpty());
}

// DI1 and DI3 are two runs. The first gets no answer, so the second is not sent, and the caller
// gets an empty array rather than a partly filled one.
TEST_F(ValidBitsTest, FailedRunFailsTheBlock)
{
    build({"DI1", "DI3"});
    ASSERT_TRUE(table.readDB(QStringLiteral("COM2")));
    channel.setResponder([](const QByteArray &) { return QByteArray(); });
    ModbusMaster m = master();
    EXPECT_TRUE(table.readBytesFromDI(m, &channel, 0, 1).isEmpty());
    EXPECT_EQ(channel.sent.size(), 1);
    EXPECT_EQ(errors.text(), QStringLiteral("PLC no response"));
}

TEST_F(ValidBitsTest, ThePanelsNameOfThePortFindsTheSameLink)
{
    // The PC's COM2 and the panel's second port are both the link's 1002.
    build({"DI4"});
    ASSERT_TRUE(table.readDB(QStringLiteral("/dev/ttyO1"))) << qPrintable(errors.text());
    EXPECT_EQ(table.indexOfDI(1, 3), 0);
}

// The first call finds no project at all; the later ones use the same object after the project has
// been built. With the link on port 1004, COM2 fails twice with the same text, and COM4 then
// loads, so a failure must not mark the table as loaded.
TEST_F(ValidBitsTest, LoadFailuresAreRetriedOnTheNextCall)
{
    EXPECT_FALSE(table.readDB(QStringLiteral("COM2")));
    EXPECT_EQ(errors.text(), QStringLiteral("can not open database"));

    build({"DI1"}, 1004);
    EXPECT_FALSE(table.readDB(QStringLiteral("COM2")));
    EXPECT_EQ(errors.text(), QStringLiteral("failed to get default station id"));
    EXPECT_FALSE(table.readDB(QStringLiteral("COM2")));
    EXPECT_EQ(errors.text(), QStringLiteral("failed to get default station id"));
    EXPECT_TRUE(table.readDB(QStringLiteral("COM4")));
    EXPECT_TRUE(table.isLoaded());
}

TEST_F(ValidBitsTest, MissingTagTableFailsTheLoad)
{
    build({});
    {
        // Dropping the table needs a writable connection, so the test opens its own. The block
        // ends the life of the handle before removeDatabase(), as Qt requires that no handle of a
        // connection is left by then.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        database.setDatabaseName(FixtureProject::projectDatabasePath(app.path()));
        ASSERT_TRUE(database.open());
        database.exec(QStringLiteral("DROP TABLE custom_tag_table"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
    EXPECT_FALSE(table.readDB(QStringLiteral("COM2")));
    EXPECT_EQ(errors.text(), QStringLiteral("failed to initialize valid bit addresses table"));
}

// The name is the object's base, an underscore and the thread id. section() cuts off that last
// field, so the final check shows that both threads share the base and differ in the id alone.
TEST_F(ValidBitsTest, ConnectionNamesDifferPerObjectAndPerThread)
{
    ModbusErrorState otherErrors;
    ValidBitAddresses other(otherErrors);
    EXPECT_NE(table.connectionName(), other.connectionName());

    QString inThread;
    QThread *thread = QThread::create([&] { inThread = table.connectionName(); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_NE(inThread, table.connectionName());
    EXPECT_TRUE(inThread.startsWith(table.connectionName().section(QLatin1Char('_'), 0, -2)));
}

TEST_F(ValidBitsTest, LoadedTableClosesItsConnectionAndDropsItAtTheEnd)
{
    build({"DI1"});
    QString name;
    {
        ModbusErrorState ownErrors;
        ValidBitAddresses own(ownErrors);
        ASSERT_TRUE(own.readDB(QStringLiteral("COM2")));
        name = own.connectionName();
        ASSERT_TRUE(QSqlDatabase::contains(name));
        // `false` keeps database() from opening the connection by itself, which would make this
        // check fail. The closed connection stays registered until the destructor of `own` removes
        // it at the end of the block.
        EXPECT_FALSE(QSqlDatabase::database(name, false).isOpen());
    }
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

// Each object opens its connection inside the thread that loads it. The flags and the tables are
// read only after wait(), when both threads have ended. The destructors then run in the test's
// thread and remove connections that were made in the other two.
TEST_F(ValidBitsTest, TablesLoadInTwoThreadsAtOnce)
{
    build({"DI1", "DO2"});
    ModbusErrorState firstErrors;
    ModbusErrorState secondErrors;
    ValidBitAddresses first(firstErrors);
    ValidBitAddresses second(secondErrors);
    bool firstLoaded = false;
    bool secondLoaded = false;
    QThread *a = QThread::create([&] { firstLoaded = first.readDB(QStringLiteral("COM2")); });
    QThread *b = QThread::create([&] { secondLoaded = second.readDB(QStringLiteral("COM2")); });
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_TRUE(firstLoaded) << qPrintable(firstErrors.text());
    EXPECT_TRUE(secondLoaded) << qPrintable(secondErrors.text());
    EXPECT_EQ(second.indexOfDO(1, 1), 0);
}
