/*
 * Drives the internal memory through its public reads and writes and then checks the bytes where
 * they must lie: the shared segment for @ words, the chip or its file for $ words, the mapping
 * file for FM words. The fixture supplies a fresh folder, a chip and an initialised memory, and
 * its restart replaces the object while chip and files stay. Later tests leave the single process:
 * a peer program shares the words, another account holds the segment or key files, and forked
 * children claim the words under a read-only folder. Those tests depend on order, because folder,
 * root and claim settings must be in place before init.
 */
#include "foreignplant.h"
#include "internalmemorytesting.h"
#include "messagecapture.h"
#include "ownedipc.h"
#include "panelwordsclaim.h"
#include "recipetagaccess.h"
#include "rootfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using Type = CommunicatorCommand::DataType;

namespace {

CommunicatorCommand wordAt(const QString &address, int length = 1)
{
    return driverCommand(address, CommunicatorCommand::WordType, length);
}

CommunicatorCommand bitAt(const QString &address, int length = 1)
{
    // The length counts bits here, so bitAt("@20.3", 4) covers bits 3 to 6 of word 20.
    return driverCommand(address, CommunicatorCommand::BitType, length);
}

// Another root folder for the process while the object lives.
class RootFolderOverride
{
public:
    explicit RootFolderOverride(const QString &dir)
        : m_saved(RootFolder::root())
    {
        // The old root is already saved by the initialiser above; saving it after this call would
        // keep the new one.
        RootFolder::setRoot(dir);
    }
    // A saved root of "/" is put back by passing a null string, any other root by its path.
    ~RootFolderOverride() { RootFolder::setRoot(m_saved == QLatin1String("/") ? QString() : m_saved); }

private:
    const QString m_saved;
};

} // namespace

TEST(InternalMemoryAddressing, WordAndBitNumbers)
{
    // The bit number is read as hexadecimal, so ".a" is 10 and ".10" is 16. The size of a bit
    // access counts the bytes from the start of the word up to that bit: bit 10 needs 10 / 8 + 1 =
    // 2, bit 16 needs 3. A missing bit number gives bit -1 and size 0. An area can be recognised
    // although the offset is -1, as for "FM:", so callers must look at both.
    const struct {
        const char *address;
        Type type;
        int offset;
        int bit;
        int size;
        InternalMemoryAddress::Area area;
    } cases[] = {
        {"@0", Type::WordType, 0, -1, 2, InternalMemoryAddress::Volatile},
        {"@128000", Type::WordType, 128000, -1, 2, InternalMemoryAddress::Volatile},
        {"@5.a", Type::BitType, 5, 10, 2, InternalMemoryAddress::Volatile},
        {"@5.10", Type::BitType, 5, 16, 3, InternalMemoryAddress::Volatile},
        {"@5", Type::BitType, 5, -1, 0, InternalMemoryAddress::Volatile},
        {"$2047", Type::DWordType, 2047, -1, 4, InternalMemoryAddress::NonVolatile},
        {"fm:12", Type::WordType, 12, -1, 2, InternalMemoryAddress::FileMapped},
        {"FM:12", Type::WordType, 12, -1, 2, InternalMemoryAddress::FileMapped},
        {"F12", Type::WordType, -1, -1, 2, InternalMemoryAddress::NoArea},
        {"FM:", Type::WordType, -1, -1, 2, InternalMemoryAddress::FileMapped},
        {"@x", Type::WordType, -1, -1, 2, InternalMemoryAddress::Volatile},
        {"S>Time", Type::WordType, -1, -1, 2, InternalMemoryAddress::NoArea},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand command = driverCommand(QString::fromLatin1(c.address), c.type);
        EXPECT_EQ(InternalMemoryAddress::offset(command), c.offset) << c.address;
        EXPECT_EQ(InternalMemoryAddress::bitoffset(command), c.bit) << c.address;
        EXPECT_EQ(InternalMemoryAddress::getDataSize(command), c.size) << c.address;
        EXPECT_EQ(InternalMemoryAddress::area(command), c.area) << c.address;
    }
    // Word 1048575 is the last non-volatile one; the range check takes a word number, not a byte.
    EXPECT_TRUE(InternalMemoryAddress::checkFRAMRange(1048575));
    EXPECT_FALSE(InternalMemoryAddress::checkFRAMRange(1048576));
    // A double word at 2047 covers words 2047 and 2048, so it straddles the border between the
    // chip and the file.
    EXPECT_EQ(InternalMemoryAddress::countFRAMRangeCross2048(driverCommand("$2047", Type::DWordType)), 2);
    EXPECT_TRUE(InternalMemoryAddress::getRegex(bitAt("@5.a")).exactMatch(QStringLiteral("@5.a")));
    // The pattern judges only the form of an address: 1234567 lies beyond the last non-volatile
    // word and still matches.
    EXPECT_TRUE(InternalMemoryAddress::getRegex(wordAt("$5")).exactMatch(QStringLiteral("$1234567")));
}

TEST_F(InternalMemoryTest, VolatileWordsLieAtTwiceTheirNumberInTheSegment)
{
    ASSERT_TRUE(memory->write(wordAt("@0"), "\x34\x12"));
    ASSERT_TRUE(memory->write(wordAt("@128000"), "\xAA\xBB"));
    // The double word starts at byte 2 * 127999 = 255998 and also covers word 128000, so its last
    // two bytes replace the AA BB written just before.
    ASSERT_TRUE(memory->write(driverCommand("@127999", Type::DWordType), "\x01\x02\x03\x04"));

    EXPECT_EQ(segmentBytes(0, 2), QByteArray("\x34\x12"));
    EXPECT_EQ(segmentBytes(255998, 4), QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(memory->read(wordAt("@0")), QByteArray("\x34\x12"));
    EXPECT_EQ(memory->read(wordAt("@128000")), QByteArray("\x03\x04"));
}

TEST_F(InternalMemoryTest, AccessesPastTheSegmentAreRefused)
{
    // The segment holds words 0 to 128000, or 256002 bytes. The double word at 128000 would end at
    // 256004. The 30 bits from bit 8 of word 127999 run to bit 37 and need 5 bytes, ending at
    // 255998 + 5 = 256003, one byte too far.
    const CommunicatorCommand cases[] = {wordAt("@128001"), wordAt("@128002"), wordAt("@999999"),
                                         driverCommand("@128000", Type::DWordType), bitAt("@128000.10"),
                                         bitAt("@127999.8", 30)};
    for (const CommunicatorCommand &command : cases) {
        EXPECT_FALSE(memory->write(command, "\x01\x02\x03\x04")) << qPrintable(command.stringKey());
        EXPECT_TRUE(memory->read(command).isEmpty()) << qPrintable(command.stringKey());
    }
    // These are the last six bytes of the segment, so a refused access that had stored its first
    // part would show here.
    EXPECT_EQ(segmentBytes(255996, 6), QByteArray(6, '\0'));
}

TEST_F(InternalMemoryTest, NegativeLengthsAreRefusedInEveryArea)
{
    // The filler is not zero, so whatever a refused write stored would stand out against the
    // cleared memory.
    const QByteArray data(16, '\x5A');
    // The addresses reach the segment, the chip, the file behind the chip and the mapping file;
    // the last one adds a bit number.
    for (const char *address : {"@20", "$20", "$3000", "FM:20", "@20.3"}) {
        for (Type type : {Type::WordType, Type::ByteType, Type::DWordType, Type::BlockType, Type::BitType}) {
            for (int length : {-1, -2, -9}) {
                const CommunicatorCommand command = driverCommand(QString::fromLatin1(address), type, length);
                EXPECT_FALSE(memory->write(command, data)) << qPrintable(command.stringKey());
                EXPECT_TRUE(memory->read(command).isEmpty()) << qPrintable(command.stringKey());
            }
        }
        // Cutting at the dot turns "@20.3" into "@20", because the check reads a plain block from
        // the start of the word.
        const CommunicatorCommand block = driverCommand(QString::fromLatin1(address).section('.', 0, 0),
                                                        Type::BlockType, data.size());
        EXPECT_EQ(memory->read(block), QByteArray(data.size(), '\0')) << address << ": nothing was stored";
    }
}

TEST_F(InternalMemoryTest, VolatileBits)
{
    // Word 5 starts at byte 10 with its low byte first, so bit 10 falls into byte 11 with the
    // value 0x04.
    ASSERT_TRUE(memory->write(bitAt("@5.a"), "\x01"));
    EXPECT_EQ(segmentBytes(10, 2), QByteArray("\x00\x04", 2)) << "bit 10 is bit 2 of byte 11";
    EXPECT_EQ(memory->read(bitAt("@5.a")).at(0), '\x01');
    EXPECT_EQ(memory->read(bitAt("@5.b")).at(0), '\x00');

    // A bit number is one hexadecimal digit: "10" would be bit 0 of word 6.
    for (const char *address : {"@5.10", "@5.99", "@5.zz", "@5.", "@5.A", "$5.10"}) {
        // The refusal text needs no memory object, and for these addresses it agrees with what
        // write and read do. A capital digit is refused as well as a second one.
        EXPECT_FALSE(InternalMemory::refusalOf(bitAt(address)).isEmpty()) << address;
        EXPECT_FALSE(memory->write(bitAt(address), "\x01")) << address;
        EXPECT_TRUE(memory->read(bitAt(address)).isEmpty()) << address;
    }
    EXPECT_EQ(InternalMemory::refusalOf(bitAt("@5.10")),
              QStringLiteral("the Internal Memory driver has no address @5.10"));
    EXPECT_EQ(segmentBytes(12, 1), QByteArray(1, '\0')) << "word 6 untouched";
    EXPECT_EQ(segmentBytes(10, 2), QByteArray("\x00\x04", 2)) << "word 5 untouched";

    // The data byte 0x02 has bit 0 clear, so this write clears the bit set before.
    ASSERT_TRUE(memory->write(bitAt("@5.a"), "\x02"));
    EXPECT_EQ(segmentBytes(11, 1), QByteArray(1, '\0')) << "bit 0 of the data decides";

    // Data bits are taken from the lowest up: 0x0B gives 1, 1, 0, 1 for bits 3, 4, 5 and 6, which
    // makes 0x08 + 0x10 + 0x40 = 0x58 in byte 40.
    ASSERT_TRUE(memory->write(bitAt("@20.3", 4), "\x0B"));
    EXPECT_EQ(segmentBytes(40, 1), QByteArray("\x58")) << "bits 3 to 6 from 1, 1, 0, 1";

    EXPECT_FALSE(memory->write(bitAt("@5"), "\x01")) << "no bit number";
    EXPECT_TRUE(memory->read(bitAt("@5")).isEmpty());
}

TEST_F(InternalMemoryTest, NonVolatileWordsInFramAndFile)
{
    // The four accepted addresses are the first and last word on each side of the border: words up
    // to 2047 go to the chip, those from 2048 to the file.
    ASSERT_TRUE(memory->write(wordAt("$0"), "\x11\x22"));
    ASSERT_TRUE(memory->write(wordAt("$2047"), "\x33\x44"));
    ASSERT_TRUE(memory->write(wordAt("$2048"), "\x55\x66"));
    ASSERT_TRUE(memory->write(wordAt("$1048575"), "\x77\x88"));
    EXPECT_FALSE(memory->write(wordAt("$1048576"), "\x99\x99"));

    // On the chip a word lies at byte 300 + 2 * number, so word 2047 is at 300 + 4094 = 4394.
    EXPECT_EQ(fram.bytes.mid(300, 2), QByteArray("\x11\x22"));
    EXPECT_EQ(fram.bytes.mid(4394, 2), QByteArray("\x33\x44"));
    const QString file = memory->framFilePath();
    EXPECT_EQ(QFileInfo(file).size(), 2097150);
    // The file starts with word 2048, so a word lies at 2 * (number - 2048).
    EXPECT_EQ(fileBytes(file, 0, 2), QByteArray("\x55\x66"));
    EXPECT_EQ(fileBytes(file, 2 * (1048575 - 2048), 2), QByteArray("\x77\x88"));
    EXPECT_EQ(memory->read(wordAt("$2048")), QByteArray("\x55\x66"));
    EXPECT_EQ(memory->read(wordAt("$2047")), QByteArray("\x33\x44"));
}

TEST_F(InternalMemoryTest, FramAsFileMode)
{
    // In this mode the file starts with word 0 and a word lies at twice its number, so word 2048
    // moves from byte 0 to byte 4096. Word 1048575 would start at byte 2097150, exactly where the
    // file ends, and is refused although its number is in range.
    memory->setFRAM_IS_FILE(true);
    ASSERT_TRUE(memory->write(wordAt("$0"), "\x01\x02"));
    ASSERT_TRUE(memory->write(wordAt("$2048"), "\x03\x04"));
    EXPECT_FALSE(memory->write(wordAt("$1048575"), "\x05\x06")) << "the file ends at byte 2097150";

    // The chip records even failed writes, so an empty list proves that it was not written to at
    // all.
    EXPECT_TRUE(fram.touched.isEmpty());
    EXPECT_EQ(fileBytes(memory->framFilePath(), 0, 2), QByteArray("\x01\x02"));
    EXPECT_EQ(fileBytes(memory->framFilePath(), 4096, 2), QByteArray("\x03\x04"));
    EXPECT_EQ(QFileInfo(memory->framFilePath()).size(), 2097150) << "never grown";
}

TEST_F(InternalMemoryTest, BlockAcrossWord2047IsSplitAndSparesTheDataLogger)
{
    // The block covers words 2046 to 2049. Its first four bytes go to chip bytes 4392 to 4395, the
    // other four to the start of the file.
    const CommunicatorCommand block = driverCommand("$2046", Type::QWordType);
    ASSERT_TRUE(memory->write(block, "\x01\x02\x03\x04\x05\x06\x07\x08"));

    for (const auto &write : fram.touched)
        EXPECT_LE(write.first + write.second, 4396u) << "FRAM bytes from 4396 belong to the data logger";
    // The two bytes after word 2047 are compared too, since a write of the whole block to the chip
    // would have filled them.
    EXPECT_EQ(fram.bytes.mid(4392, 6), QByteArray("\x01\x02\x03\x04\x00\x00", 6));
    EXPECT_EQ(fileBytes(memory->framFilePath(), 0, 4), QByteArray("\x05\x06\x07\x08"));
    EXPECT_EQ(memory->read(block), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08"));
}

TEST_F(InternalMemoryTest, FailedFramWriteIsReportedAndNotifiesNobody)
{
    RecordingObserver observer({wordAt("$10")});
    memory->attachObserverToGlobal(&observer);
    QSignalSpy done(memory.get(), &InternalMemory::writeDone);
    fram.failWrites = true;

    EXPECT_FALSE(memory->write(wordAt("$10"), "\x01\x02"));
    EXPECT_FALSE(memory->write(bitAt("$10.3"), "\x01"));
    // A notification would be queued, so the event loop must run before the empty list means
    // anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(observer.deliveries.isEmpty());
    // The signal comes after failed writes too. It tells that a write has ended, not that it
    // stored something; for that the result of write counts.
    EXPECT_EQ(done.count(), 2);
}

TEST_F(InternalMemoryTest, FileMappedWords)
{
    ASSERT_TRUE(memory->write(wordAt("fm:12"), "\xAB\xCD"));
    EXPECT_EQ(memory->read(wordAt("FM:12")), QByteArray("\xAB\xCD"));
    // A mapped word lies at twice its number in the file, so word 12 is at byte 24.
    EXPECT_EQ(fileBytes(memory->fileMappingMemory().fullFileName(), 24, 2), QByteArray("\xAB\xCD"));
    // Clearing bit 0 turns 0xAB into 0xAA and must leave the second byte of the word as it is.
    ASSERT_TRUE(memory->write(bitAt("FM:12.0"), QByteArray(1, '\0')));
    EXPECT_EQ(memory->read(wordAt("fm:12")), QByteArray("\xAA\xCD"));
    EXPECT_EQ(memory->getExportPath(), app.filePath(QStringLiteral("reserve/InternalMemory")));

    // The file is removed behind the object's back. Reads then give a byte that is not empty, so a
    // caller cannot take an empty result as the sign of a missing mapping file; the write does
    // fail.
    QFile::remove(memory->fileMappingMemory().fullFileName());
    EXPECT_EQ(memory->read(wordAt("fm:12")), QByteArray(1, '\0')) << "no file: one zero byte";
    EXPECT_FALSE(memory->write(wordAt("fm:12"), "\x01\x02"));
}

TEST_F(InternalMemoryTest, NonVolatileAndMappedWordsSurviveARestartVolatileOnesDoNot)
{
    // The file "line2" does not exist yet, and without this permission the change of file would be
    // refused.
    memory->setCreateNewFMFile(true);
    ASSERT_TRUE(memory->changeFileMappingMemoryFile(QStringLiteral("line2")));
    ASSERT_TRUE(memory->write(wordAt("@7"), "\x01\x01"));
    ASSERT_TRUE(memory->write(wordAt("$10"), "\x02\x02"));
    ASSERT_TRUE(memory->write(wordAt("$3000"), "\x03\x03"));
    ASSERT_TRUE(memory->write(wordAt("FM:5"), "\x04\x04"));

    // The old object is gone before the new one starts, so the words below come from the chip, the
    // files and the stored file name. Volatile words are cleared by init.
    restart();

    EXPECT_EQ(memory->read(wordAt("$10")), QByteArray("\x02\x02"));
    EXPECT_EQ(memory->read(wordAt("$3000")), QByteArray("\x03\x03"));
    EXPECT_EQ(memory->fileMappingMemory().fileName(), QStringLiteral("line2"));
    EXPECT_EQ(memory->read(wordAt("FM:5")), QByteArray("\x04\x04"));
    EXPECT_EQ(memory->read(wordAt("@7")), QByteArray(2, '\0'));
}

TEST_F(InternalMemoryTest, SystemTagWritesGoToTheSystemTagsAfterWriteDone)
{
    FakeSystemTags systemTags;
    // The start value of -1 differs from any count, so it would show that the signal did not come.
    int writesSeenAtSignal = -1;
    // The handler runs inside the write and notes how many tags had been handed on by then; 0
    // means that the signal comes first.
    QObject::connect(memory.get(), &InternalMemory::writeDone, memory.get(),
                     [&](const QString &) { writesSeenAtSignal = systemTags.writes.size(); });

    EXPECT_TRUE(memory->write(wordAt("S>Light"), QByteArray("\x01\x00", 2)));
    EXPECT_EQ(systemTags.writes, QStringList({QStringLiteral("S>Light=0100")}));
    EXPECT_EQ(writesSeenAtSignal, 0);
    EXPECT_TRUE(memory->read(wordAt("S>Light")).isEmpty()) << "reads are not handed on";
}

TEST_F(InternalMemoryTest, RecipeTagsNeedTheRecipeService)
{
    // With no recipe service set, a read gives nothing and a write fails.
    EXPECT_TRUE(memory->read(wordAt("R>1.2")).isEmpty());
    EXPECT_FALSE(memory->write(wordAt("R>1.2"), "\x01\x00"));

    class Recipes : public RecipeTagAccess
    {
    public:
        bool read(const CommunicatorCommand *command, QByteArray &out) override
        {
            // Handing the address back as data shows that the command arrives unchanged, with the
            // case the caller used.
            out = command->address.toLatin1();
            return true;
        }
        bool write(const CommunicatorCommand *command, const QByteArray &data) override
        {
            written = command->address + QString::fromLatin1(data.toHex());
            return true;
        }
        QString written;
    } recipes;
    RecipeTagAccess::setInstance(&recipes);
    EXPECT_EQ(memory->read(wordAt("r>1.2")), QByteArray("r>1.2"));
    EXPECT_TRUE(memory->write(wordAt("R>1.2"), QByteArray("\x01\x00", 2)));
    // The text is the address "R>1.2" followed directly by the data bytes 01 00 in hexadecimal.
    EXPECT_EQ(recipes.written, QStringLiteral("R>1.20100"));
    // The service is a local object of this test, so the pointer to it must be taken back before
    // the object ends.
    RecipeTagAccess::setInstance(nullptr);
}

TEST_F(InternalMemoryTest, InitClearsVolatileWordsAgain)
{
    ASSERT_TRUE(memory->write(wordAt("@100"), "\x12\x34"));
    // The same object is initialised a second time, without a new one being made.
    memory->init(nullptr, nullptr, {}, nullptr);
    EXPECT_EQ(memory->read(wordAt("@100")), QByteArray(2, '\0'));
}

TEST_F(InternalMemoryTest, AnotherProcessSharesTheVolatileWords)
{
    ASSERT_TRUE(memory->write(wordAt("@7"), "\xCD\xAB"));

    QProcess peer;
    peer.start(QStringLiteral(INTERNALMEMORY_PEER), {QStringLiteral("read"), QStringLiteral("7")});
    ASSERT_TRUE(peer.waitForFinished(10000));
    // The peer prints the size of the segment, 2 * 128001 = 256002 bytes, and then the two bytes
    // of word 7 in the order they lie in memory.
    EXPECT_EQ(peer.readAllStandardOutput().trimmed(), QByteArray("256002 cdab"));

    peer.start(QStringLiteral(INTERNALMEMORY_PEER), {QStringLiteral("write"), QStringLiteral("9"), QStringLiteral("3412")});
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardOutput().constData();
    EXPECT_EQ(memory->read(wordAt("@9")), QByteArray("\x34\x12"));
}

TEST(InternalMemorySegmentKey, IsThePanelsUnderTheMachinesRootAndEachRootsOwnElsewhere)
{
    // The folder name alone has more than 200 characters, so a key that simply contained the path
    // would be long too.
    QTemporaryDir longRoot(QDir::tempPath() + QLatin1Char('/') + QString(200, QLatin1Char('r')) + QStringLiteral("-XXXXXX"));
    ASSERT_TRUE(longRoot.isValid());
    const struct {
        const char *name;
        QString root;
    } cases[] = {{"machine", QStringLiteral("/")}, {"test", RootFolder::root()}, {"long", longRoot.path()}};
    QStringList keys;
    for (const auto &c : cases) {
        // The override ends with each round, so the next case starts from the root of the test
        // again.
        RootFolderOverride root(c.root);
        keys << InternalMemory::segmentKey();
        // The key makes a segment, however long the root.
        QSharedMemory segment(keys.last());
        // Attaching is accepted as well, because a segment with this key may already exist, for
        // example when something on the machine uses it.
        EXPECT_TRUE(segment.create(16) || segment.attach()) << c.name << ": " << qPrintable(segment.errorString());
    }
    EXPECT_EQ(keys.first(), QStringLiteral("modbusSharedMemory"));
    QStringList distinct = keys;
    // Removing duplicates keeps the order of first appearance, so the lists are equal only if no
    // two roots share a key.
    distinct.removeDuplicates();
    EXPECT_EQ(distinct, keys);
}

// A second host (or test) under a root of its own clears only its own words
// when it starts.
TEST_F(InternalMemoryTest, AMemoryStartingUnderAnotherRootLeavesTheseWordsAlone)
{
    ASSERT_TRUE(memory->write(wordAt("@100"), "\x12\x34"));
    QTemporaryDir otherRoot;
    ASSERT_TRUE(otherRoot.isValid());
    {
        RootFolderOverride root(otherRoot.path());
        // Both memories use the same chip; what separates their volatile words is the root in
        // force when the second one starts.
        InternalMemory other(&fram);
        ASSERT_TRUE(other.init(nullptr, nullptr, {}, nullptr));
        ASSERT_TRUE(other.write(wordAt("@101"), "\x56\x78"));
    }
    EXPECT_EQ(memory->read(wordAt("@100")), QByteArray("\x12\x34"));
    EXPECT_EQ(memory->read(wordAt("@101")), QByteArray(2, '\0'));
}

TEST_F(InternalMemoryTest, LinkInterfaceOfAMemory)
{
    CommunicatorInterface *link = memory.get();
    link->setLinkName(QStringLiteral("InternalMemory1"));
    EXPECT_EQ(link->getLinkName(), QStringLiteral("InternalMemory1"));
    EXPECT_EQ(link->getDeviceString(), QStringLiteral("InternalMemory"));
    EXPECT_EQ(link->status(1), 1);
    EXPECT_FALSE(link->hasError());
    EXPECT_EQ(link->getReplacedSationID(4), 4);
    EXPECT_EQ(link->allocSocket(), -1);
    EXPECT_TRUE(link->isCacheReady());
    // The cast goes through Qt's meta-object data and gives null unless the class declares the
    // interface there, even if it inherits from it.
    EXPECT_EQ(qobject_cast<FtpSupportInterface *>(memory.get()), memory.get());
    EXPECT_EQ(InternalMemory::instance(), InternalMemory::instance());
}

// Another local account made the volatile words' segment and its lock
// first, open to everyone, and holds the lock: the panel refuses both at
// start with its reason, waits on nothing, and neither reads nor changes
// that account's words.
TEST(InternalMemoryForeignSegment, ASegmentAndLockAnotherAccountMadeAreRefusedAtStart)
{
    TempAppDir app;
    ForeignPlant plant;
    ASSERT_TRUE(app.isValid());
    ASSERT_TRUE(plant.isValid());
    // The planted segment has the size the panel itself would use, so the size cannot be the
    // reason for the refusal.
    const int size = InternalMemory::totalSize();
    // Let go long after a start would have had to wait for it.
    ASSERT_TRUE(plant.plantSegment(InternalMemory::segmentKey(), size, '\x5A', 30000));

    MemoryFram fram;
    // The capture must exist before the start, because the reason is told during init.
    MessageCapture messages;
    QElapsedTimer took;
    took.start();
    InternalMemory memory(&fram);
    // A refused segment does not make init fail; it is the accesses to volatile words below that
    // fail.
    EXPECT_TRUE(memory.init(nullptr, nullptr, {}, nullptr));
    // The lock is held for 30000 and the limit is 10000, so a start that waited for the lock
    // cannot pass by chance on a slow machine.
    EXPECT_LT(took.elapsed(), 10000) << "the start waited on another account's lock";
    EXPECT_FALSE(memory.write(wordAt("@0"), "\x34\x12"));
    EXPECT_TRUE(memory.read(wordAt("@1")).isEmpty());
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_FALSE(messages.linesContaining(QStringLiteral("is refused")).isEmpty()) << qPrintable(messages.lines().join('\n'));
    // Both the clearing at start and the refused write would have left bytes other than 0x5A.
    EXPECT_TRUE(plant.segmentHoldsOnly(InternalMemory::segmentKey(), size, '\x5A'));
}

// Another local account left empty files under the words' key-file names
// in the shared temporary folder, or took the name of the runtime's own
// folder there: files the runtime cannot remove. The runtime's key files
// live in a folder of its own, so the panel still gets its words.
TEST(InternalMemoryForeignSegment, FilesAnotherAccountLeftInTheSharedFolderDenyNoWord)
{
    if (!ForeignPlant::asOtherUser())
        GTEST_SKIP() << "needs root: as this user the planted files would be its own";
    // The first round plants only the key files; the second also takes the name of the runtime's
    // own folder.
    for (const bool folderTaken : {false, true}) {
        TempAppDir app;
        ForeignPlant plant;
        ASSERT_TRUE(app.isValid());
        ASSERT_TRUE(plant.isValid());
        const QString key = InternalMemory::segmentKey();
        const QString ownName = plant.folder() + QStringLiteral("/hmi-%1").arg(::geteuid());
        ASSERT_TRUE(plant.plantFile(OwnedIpc::segmentKeyFile(key), {}));
        ASSERT_TRUE(plant.plantFile(OwnedIpc::semaphoreKeyFile(key), {}));
        if (folderTaken)
            ASSERT_TRUE(plant.plantFile(ownName, {}));

        QString told;
        // This must come before the memory is made: it changes the temporary folder of the
        // process, and the key files are then made in the new one.
        const QString folder = OwnedIpc::useTempFolderOfOurOwn(&told);
        EXPECT_EQ(QDir::tempPath(), folder);
        if (folderTaken) {
            // With the plain name taken, the folder gets a name that starts with it and a dash,
            // and the text tells whose file was in the way.
            EXPECT_TRUE(folder.startsWith(ownName + QLatin1Char('-'))) << qPrintable(folder);
            EXPECT_TRUE(told.contains(QStringLiteral("belongs to user 65534"))) << qPrintable(told);
        } else {
            EXPECT_EQ(folder, ownName);
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told);
        }
        // The mask covers the read, write and execute flags of group and others in Qt's numbering,
        // where each class has a hexadecimal digit of its own.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "open to others";

        MemoryFram fram;
        InternalMemory memory(&fram);
        // Claiming is switched on before init, so the start also has to get the claim in the new
        // folder.
        memory.setClaimsWords(true);
        EXPECT_TRUE(memory.init(nullptr, nullptr, {}, nullptr));
        EXPECT_TRUE(memory.write(wordAt("@0"), "\x34\x12")) << (folderTaken ? "folder taken" : "key files planted");
        EXPECT_EQ(memory.read(wordAt("@0")), QByteArray("\x34\x12"));
    }
}

namespace {

// Runs `check` in a child process that ends without cleaning up, in a
// user and mount namespace of its own whose temporary folder is mounted
// read-only when `readOnly`; its text, or nothing when the namespace
// cannot be had.
std::optional<QString> inChild(bool readOnly, const std::function<QString()> &check)
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int answer[2];
    if (::pipe(answer) != 0)
        return std::nullopt;
    // The ids are read before the new user namespace exists, because until its maps are written
    // the child would see the overflow ids instead.
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(answer[0]);
        const auto writeFile = [](const char *path, const QByteArray &text) {
            const int fd = ::open(path, O_WRONLY);
            // A map file must be filled by one write, so a short write counts as failure and is
            // not continued.
            const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        // The order matters. The kernel takes a gid map from an unprivileged process only after
        // setgroups is denied. The mounts are made private before the folder is mounted, so that
        // nothing spreads to the parent. The folder is first bound to itself and then remounted,
        // because a bind mount ignores the read-only flag when it is made. Each id is mapped to
        // itself, so the files in the folder keep their owner.
        const bool isolated = !readOnly
            || (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeFile("/proc/self/setgroups", "deny")
                && writeFile("/proc/self/uid_map", uid + ' ' + uid + " 1")
                && writeFile("/proc/self/gid_map", gid + ' ' + gid + " 1")
                && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
        // The answer is one digit, 1 when the check ran and 0 when it could not, followed by the
        // text of the check.
        const QByteArray text = isolated ? check().toUtf8() : QByteArray();
        (void)!::write(answer[1], isolated ? "1" : "0", 1);
        (void)!::write(answer[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(answer[1]);
    QByteArray got;
    char buffer[512];
    // The parent has closed its own write end, so the read returns 0 once the child has ended.
    // Reading to the end before waiting also keeps a long answer from blocking the child on a full
    // pipe.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got.append(buffer, int(n));
    }
    ::close(answer[0]);
    int status = 0;
    // The child must be collected or it would stay as a zombie; a signal that interrupts the wait
    // only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An empty answer, from a child that died early or was not started, is treated like the digit
    // 0.
    if (!got.startsWith('1'))
        return std::nullopt;
    return QString::fromUtf8(got.mid(1));
}

QString claimOrWhy(const QString &key)
{
    QString why;
    // Success and failure are folded into one text, so that the result can travel through the pipe
    // of inChild.
    return PanelWordsClaim::claim(key, &why) ? QStringLiteral("claimed") : why;
}

} // namespace

// With the temporary folder read-only the words cannot be claimed: the
// reason told is the folder, never another runtime, whether or not a
// runtime that ended left its lock file there.
TEST(PanelWordsClaimTest, AReadOnlyTemporaryFolderIsToldAsTheCause)
{
    // A key of its own for each run keeps lock files left by earlier runs out of the result.
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const bool leftByAnEndedRuntime : {false, true}) {
        // The flag becomes 0 or 1 in the key, so the second round has the key ending in "1-" and
        // the run, which the last check uses again.
        const QString key = QStringLiteral("hmi-test-readonly-%1-%2").arg(leftByAnEndedRuntime).arg(run);
        // Claimed by a process that ends without letting go.
        if (leftByAnEndedRuntime)
            ASSERT_EQ(inChild(false, [&key] { return claimOrWhy(key); }), QStringLiteral("claimed"));
        // The claim is tried in a child, so the read-only mount does not touch this process and
        // the folder is writable again for the last check.
        const std::optional<QString> told = inChild(true, [&key] { return claimOrWhy(key); });
        if (!told)
            GTEST_SKIP() << "no user and mount namespace can be made here";
        EXPECT_FALSE(told->contains(QStringLiteral("belongs to the runtime"))) << qPrintable(*told);
        EXPECT_TRUE(told->contains(QStringLiteral("Read-only file system"))) << qPrintable(*told);
    }
    // Where the folder can be written, the ended runtime's claim is taken over.
    EXPECT_EQ(claimOrWhy(QStringLiteral("hmi-test-readonly-1-%1").arg(run)), QStringLiteral("claimed"));
}
