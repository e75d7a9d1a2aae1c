/*
 * Checks the built plug-in through its driver interface and compares each result with the bytes
 * that really lie in the shared segment or the FRAM file, seen through a separate attachment or
 * file handle. Most tests start the core's memory first, which clears the segment, and can
 * therefore count on untouched words being zero; the DriverInternalAloneTest ones run the driver
 * without it. Bit tests run once for "@" and once for "$", since word n lies at byte 2n in both
 * areas. Failing accesses are judged by their answer, by the error state and by the bytes left
 * unchanged.
 */
#include "internaldrivertesting.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Type = CommunicatorCommand::DataType;

class DriverInternalTest : public InternalDriverTest
{
protected:
    void SetUp() override
    {
        InternalDriverTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check
        // startDriver would go on to call a createDriver that may still be null.
        if (HasFatalFailure())
            return;
        startCore();
        startDriver();
    }
};

// Bytes 0, 1, 2, ... at the start of the segment.
QByteArray countingBytes(int size)
{
    // Each byte holds its own offset, so a slice read back shows where it came from as well as how
    // long it is. Values repeat after 256 bytes; the tests here use 32.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

} // namespace

TEST_F(DriverInternalTest, CreateDriverMakesANewDriverInternalEachCall)
{
    // The caller owns what createDriver answers, and the fixture's driver is still alive here, so
    // the two addresses can be compared.
    const std::unique_ptr<DriverInterface> second(createDriver());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), driver.get());

    QObject *object = driver->getThisObject();
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "DriverInternal");
    EXPECT_EQ(qobject_cast<DriverInterface *>(object), driver.get());
    // qt_metacast answers an untyped pointer, which the receiver casts straight to
    // DriverInterface. It must therefore be the address of the interface part, which need not be
    // that of the QObject. Both the class name and the interface identifier have to lead there.
    EXPECT_EQ(object->qt_metacast("DriverInterface"), static_cast<void *>(driver.get()));
    EXPECT_EQ(object->qt_metacast("com.veltrane.drivers.DriverInterface/1.1"), static_cast<void *>(driver.get()));
}

TEST_F(DriverInternalTest, AnswersOfAMemoryWithoutPortOrStations)
{
    EXPECT_EQ(driver->name(), QStringLiteral("Internal Memory"));
    EXPECT_EQ(driver->vender(), QStringLiteral("Quenith"));
    EXPECT_EQ(driver->getVersionNumber(), QStringLiteral("1.0.0"));
    // The size in bytes of the segment alone: words 0 to 128000 are 128001 words of two bytes.
    EXPECT_EQ(driver->totalSize(), 256002);
    EXPECT_EQ(driver->supportedCommunicationFlags(), 0);
    EXPECT_EQ(driver->getDefaultSerialDeviceSetting(), nullptr);
    EXPECT_EQ(driver->getDefaultDriverSetting(), nullptr);
    // The text form still names a serial line, although both setting objects above are null.
    EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QStringLiteral("RS232,9600,EVEN,7,1"));
    EXPECT_EQ(driver->getBlockAccessSize(), 0);
    EXPECT_EQ(driver->getBitBlockAccessSize(), 0);
    EXPECT_FALSE(driver->isSupportSessionCommand());
    EXPECT_TRUE(driver->isConnected(nullptr));
    EXPECT_TRUE(driver->initialize(nullptr));
    EXPECT_FALSE(driver->hasError());
    EXPECT_TRUE(driver->getLastError().isEmpty());
}

TEST_F(DriverInternalTest, PluginRootAndVerificationData)
{
    // The macro stops this test when an ASSERT fails inside the helper; a plain call would return
    // here and carry on.
    ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library));
    QObject *root = pluginRoot(library);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->metaObject()->className(), "DriverInternal");
    delete root;
}

TEST_F(DriverInternalTest, ValidationAcceptsTheFourFormsExactly)
{
    // Only the form is judged. "@128001" and "@999999" pass although the segment ends at word
    // 128000, and are refused when they are accessed. "$10000" fails for its fifth digit, not for
    // the size of the file.
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"@0", true},      {"@128001", true}, {"@999999", true}, {"@1234567", false}, {"@", false},
        {"@3.0", true},    {"@3.f", true},    {"@3.F", false},   {"@3.10", false},    {"@3.", false},
        {"$0", true},      {"$9999", true},   {"$10000", false}, {"$12.a", true},     {"$12.g", false},
        {"FM:3", false},   {"fm:3", false},   {"x@3", false},    {"@3 ", false},      {"S>NULL", false},
        {"@-1", false},    {"", false},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(driver->validation(QString::fromLatin1(entry.text)), entry.valid) << entry.text;
}

TEST_F(DriverInternalTest, WordsMoveUnchangedAtTwiceTheirNumber)
{
    ASSERT_TRUE(write(QStringLiteral("@10"), Type::WordType, QByteArray::fromHex("3412")));
    // Word 10 starts at byte 20, and the bytes arrive in the order given, low byte first: 34 12 is
    // the value 0x1234.
    EXPECT_EQ(segmentBytes(20, 2), QByteArray::fromHex("3412"));
    EXPECT_EQ(read(QStringLiteral("@10"), Type::WordType), QByteArray::fromHex("3412"));

    // One byte changes the low byte only.
    ASSERT_TRUE(write(QStringLiteral("@10"), Type::WordType, QByteArray::fromHex("56")));
    EXPECT_EQ(segmentBytes(20, 2), QByteArray::fromHex("5612"));
    // No byte changes nothing; more than two change two.
    ASSERT_TRUE(write(QStringLiteral("@10"), Type::WordType, QByteArray()));
    ASSERT_TRUE(write(QStringLiteral("@11"), Type::WordType, QByteArray::fromHex("aabbccdd")));
    // Six bytes cover words 10 to 12. Word 10 keeps 56 12 after the empty write, word 11 has the
    // first two of its four bytes, and the zeros show that cc dd did not run on into word 12.
    EXPECT_EQ(segmentBytes(20, 6), QByteArray::fromHex("5612aabb0000"));

    ASSERT_TRUE(write(QStringLiteral("$12"), Type::WordType, QByteArray::fromHex("7856")));
    EXPECT_EQ(framBytes(24, 2), QByteArray::fromHex("7856"));
    EXPECT_EQ(read(QStringLiteral("$12"), Type::WordType), QByteArray::fromHex("7856"));
    ASSERT_TRUE(write(QStringLiteral("$9999"), Type::WordType, QByteArray::fromHex("0102")));
    // The highest word a "$" text can name, at bytes 19998 and 19999.
    EXPECT_EQ(framBytes(19998, 2), QByteArray::fromHex("0102"));
    EXPECT_FALSE(driver->hasError());
}

TEST_F(DriverInternalTest, BlockSizesFollowTheCommand)
{
    // 32 bytes are enough for the longest read below, 16 bytes from offset 8.
    setSegmentBytes(0, countingBytes(32));
    const struct
    {
        const char *address;
        Type type;
        int length;
        int offset;  // of the expected bytes in the segment
        int size;
    } cases[] = {
        {"@0", Type::DWordType, 1, 0, 4},   {"@0", Type::DWordType, 2, 0, 8},  {"@4", Type::QWordType, 1, 0, 0},
        {"@4", Type::QWordType, 2, 8, 16},  {"@3.5", Type::BitType, 8, 6, 1}, {"@3.5", Type::BitType, 9, 6, 2},
        {"@2", Type::ByteType, 3, 4, 3},    {"@1", Type::WordType, 3, 2, 6},  {"@5", Type::BlockType, 1, 10, 1},
        {"@5", Type::BlockType, 5, 10, 5},  {"@1", Type::WordType, 0, 0, 0},  {"@1", Type::BitRunType, 2, 2, 1},
        {"@1", Type::BitRunType, 1, 0, 0},
    };
    // A length counts items of the command's type. Three words are 6 bytes, while bits are rounded
    // up to whole bytes: 8 bits give one byte and 9 give two. More than one bit is read from the
    // start of the word, so "@3.5" begins at byte 6 whatever its bit digit. A size of 0 stands for
    // an empty answer, as for a single QWordType, whereas two of them give 16 bytes.
    for (const auto &entry : cases) {
        const QByteArray expected = countingBytes(32).mid(entry.offset, entry.size);
        EXPECT_EQ(read(QString::fromLatin1(entry.address), entry.type, entry.length), expected)
            << entry.address << " type " << entry.type << " length " << entry.length;
    }
}

TEST_F(DriverInternalTest, BlockWritesCarryTheSmallerOfCommandAndData)
{
    ASSERT_TRUE(write(QStringLiteral("@4"), Type::QWordType, QByteArray::fromHex("0102030405060708090a")));
    // The view starts one word early and ends one word late. Ten bytes were offered, but one
    // QWordType takes 8, so bytes 8 to 15 are filled and the zeros on both sides remain.
    EXPECT_EQ(segmentBytes(6, 12), QByteArray::fromHex("00000102030405060708" "0000"));
    ASSERT_TRUE(write(QStringLiteral("@20"), Type::DWordType, QByteArray::fromHex("aabb")));
    // Here the data is the shorter: two bytes are stored and the other half of the double word is
    // left alone.
    EXPECT_EQ(segmentBytes(40, 4), QByteArray::fromHex("aabb0000"));
    ASSERT_TRUE(write(QStringLiteral("@30"), Type::WordType, QByteArray::fromHex("11223344556677"), 3));
    // Three words take 6 bytes, so the seventh, 77, is dropped.
    EXPECT_EQ(segmentBytes(60, 8), QByteArray::fromHex("1122334455660000"));
    ASSERT_TRUE(write(QStringLiteral("$7"), Type::BlockType, QByteArray("ABCDEFG"), 5));
    // The explicit size of 7 is needed because a QByteArray made from a bare literal would end at
    // the first zero byte.
    EXPECT_EQ(framBytes(14, 7), QByteArray("ABCDE\0\0", 7));
    EXPECT_EQ(read(QStringLiteral("$7"), Type::BlockType, 5), QByteArray("ABCDE"));
}

// The parameter is the address prefix, "@" or "$". It picks the area for the driver's address and,
// in stored, the matching way to look at the raw bytes; the offsets are the same for both.
class DriverInternalBitTest : public DriverInternalTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString address(const char *rest) const { return QString::fromLatin1(GetParam()) + QLatin1String(rest); }
    QByteArray stored(int offset, int size) const
    {
        // The QByteArray makes this a comparison of contents; comparing the two char pointers
        // would compare addresses.
        return QByteArray(GetParam()) == "@" ? segmentBytes(offset, size) : framBytes(offset, size);
    }
};

TEST_P(DriverInternalBitTest, BitWritesChangeOneBitOfTheWord)
{
    ASSERT_TRUE(write(address("10"), Type::WordType, wordBytes(0x1234)));

    ASSERT_TRUE(write(address("10.f"), Type::BitType, QByteArray(1, 1)));
    // Setting bit 15 turns 0x1234 into 0x9234; the other fifteen bits must survive the read and
    // write of the whole word.
    EXPECT_EQ(stored(20, 2), wordBytes(0x9234));
    ASSERT_TRUE(write(address("10.4"), Type::BitType, QByteArray(1, 2)));  // bit 0 of the data counts
    // The data byte 2 has bit 0 clear, so it clears bit 4: 0x9234 becomes 0x9224.
    EXPECT_EQ(stored(20, 2), wordBytes(0x9224));
    ASSERT_TRUE(write(address("10.0"), Type::BitType, QByteArray()));
    // Empty data succeeds without setting the bit, which is 0 at this point.
    EXPECT_EQ(stored(20, 2), wordBytes(0x9224));
    ASSERT_TRUE(write(address("10.0"), Type::BitType, QByteArray(1, 3)));
    // The data byte 3 has bit 0 set and so sets the bit, giving 0x9225. The second word of the
    // view shows that word 11 was not touched.
    EXPECT_EQ(stored(20, 4), wordBytes(0x9225) + wordBytes(0));

    const struct
    {
        const char *bit;
        char value;
    } reads[] = {{"10.0", 1}, {"10.1", 0}, {"10.2", 1}, {"10.4", 0}, {"10.9", 1}, {"10.f", 1}, {"10.e", 0}};
    // The expected values are the bits of 0x9225, binary 1001 0010 0010 0101. A bit is answered as
    // one byte, 0 or 1.
    for (const auto &entry : reads)
        EXPECT_EQ(read(address(entry.bit), Type::BitType), QByteArray(1, entry.value)) << entry.bit;
    EXPECT_FALSE(driver->hasError());
}

INSTANTIATE_TEST_SUITE_P(BothAreas, DriverInternalBitTest, ::testing::Values("@", "$"));

TEST_F(DriverInternalTest, WordsBeyondTheSegmentAreRefused)
{
    // A refused word read answers 0xFFFF, a refused bit read 1 and a refused block read nothing.
    // The first two are also possible contents, so only hasError tells them from a real value.
    EXPECT_EQ(read(QStringLiteral("@200000"), Type::WordType), QByteArray::fromHex("ffff"));
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Out of range. (200000)"));
    EXPECT_EQ(read(QStringLiteral("@200000.3"), Type::BitType), QByteArray(1, 1));
    EXPECT_EQ(read(QStringLiteral("@200000"), Type::DWordType), QByteArray());

    EXPECT_FALSE(write(QStringLiteral("@200000"), Type::DWordType, QByteArray::fromHex("01020304")));
    // Writes report the address text, where the read above reports the number.
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Get address (@200000) error."));
    EXPECT_FALSE(write(QStringLiteral("@200000"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Get address (@200000) error."));

    // The last word of the segment is 128000; 128001 passes the number
    // check but lies outside.
    setSegmentBytes(256000, QByteArray::fromHex("abcd"));
    // A double word at the last word is cut to the two bytes that remain, and that counts as
    // success.
    EXPECT_EQ(read(QStringLiteral("@128000"), Type::DWordType), QByteArray::fromHex("abcd"));
    EXPECT_FALSE(driver->hasError());
    EXPECT_EQ(read(QStringLiteral("@128001"), Type::WordType), QByteArray::fromHex("ffff"));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Out of range. (128001)"));
    EXPECT_EQ(read(QStringLiteral("@128001"), Type::DWordType), QByteArray());
    EXPECT_TRUE(driver->hasError());

    EXPECT_FALSE(write(QStringLiteral("@128001"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_FALSE(write(QStringLiteral("@128001.0"), Type::BitType, QByteArray(1, 1)));
    // Unlike such a read, a write that sticks out of the segment is refused whole, even where its
    // first bytes would fit: "@127999" starts at byte 255998, and 8 bytes from there would end
    // four bytes past the segment.
    EXPECT_FALSE(write(QStringLiteral("@128000"), Type::DWordType, QByteArray::fromHex("01020304")));
    EXPECT_FALSE(write(QStringLiteral("@127999"), Type::QWordType, QByteArray(8, 'x')));
    EXPECT_TRUE(driver->hasError());
    // The last 12 bytes of the segment, words 127995 to 128000. None of the refused writes may
    // have left a part of its data here.
    EXPECT_EQ(segmentBytes(255990, 12), QByteArray(10, '\0') + QByteArray::fromHex("abcd"));

    // The next access starts without an error; the text stays.
    EXPECT_EQ(read(QStringLiteral("@128000"), Type::WordType), QByteArray::fromHex("abcd"));
    EXPECT_FALSE(driver->hasError());
    EXPECT_FALSE(driver->getLastError().isEmpty());
}

TEST_F(DriverInternalTest, TextsOfNoFormChangeNothing)
{
    // Word 0 gets a value other than 0xFFFF because QString::toInt answers 0 for a text it cannot
    // parse. An access that slipped through to word 0 would then show.
    setSegmentBytes(0, QByteArray::fromHex("1111"));
    // Both areas are copied whole, since a stray write could land at any offset, not just near the
    // number in the text.
    const QByteArray segmentBefore = segmentBytes(0, 256002);
    const QByteArray fileBefore = framBytes(0, 2097150);
    const char *texts[] = {"FM:3", "fm:0", "x", "x@3", "@1234567", "$12345", "@3 ", "@3.F", "$", "@", "S>NULL"};
    for (const char *text : texts) {
        const QString address = QString::fromLatin1(text);
        EXPECT_FALSE(write(address, Type::WordType, QByteArray::fromHex("0102"))) << text;
        EXPECT_FALSE(write(address, Type::DWordType, QByteArray::fromHex("01020304"))) << text;
        EXPECT_FALSE(write(address + QLatin1String(".1"), Type::BitType, QByteArray(1, 1))) << text;
        EXPECT_FALSE(write(address, Type::BitType, QByteArray(1, 1))) << text;
        EXPECT_EQ(read(address, Type::WordType), QByteArray::fromHex("ffff")) << text;
        EXPECT_EQ(read(address, Type::DWordType), QByteArray()) << text;
        // A text of no bit reads as a bit of the word 0xFFFF.
        EXPECT_EQ(read(address, Type::BitType), QByteArray(1, 1)) << text;
    }
    EXPECT_EQ(segmentBytes(0, 256002), segmentBefore);
    EXPECT_EQ(framBytes(0, 2097150), fileBefore);
    // A word text under a bit command is no bit either.
    EXPECT_EQ(read(QStringLiteral("@0"), Type::BitType), QByteArray(1, 1));
    // A bit text under a word command is no word.
    EXPECT_EQ(read(QStringLiteral("@0.1"), Type::WordType), QByteArray::fromHex("ffff"));
    // The text is a valid address and only the command's type is wrong for it, so passing
    // validation is not enough for an access to succeed.
    EXPECT_FALSE(write(QStringLiteral("@0.1"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_EQ(segmentBytes(0, 256002), segmentBefore);
}

TEST_F(DriverInternalTest, UnsupportedTypesAndLengths)
{
    EXPECT_EQ(read(QStringLiteral("@4"), Type::QWordType), QByteArray());
    EXPECT_EQ(read(QStringLiteral("@4"), Type::TextType), QByteArray());
    // BitRunType can be read, as the size table shows, but not written.
    EXPECT_FALSE(write(QStringLiteral("@4"), Type::BitRunType, QByteArray::fromHex("01")));
    EXPECT_FALSE(write(QStringLiteral("@4"), Type::TextType, QByteArray::fromHex("01")));
    EXPECT_EQ(read(QStringLiteral("@4"), Type::DWordType, -1), QByteArray());
    EXPECT_FALSE(write(QStringLiteral("@4"), Type::DWordType, QByteArray::fromHex("01020304"), -1));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Invalid length. (-1)"));
    // 0x20000000 items of 8 bytes are 2 to the power of 32 bytes, a size that becomes 0 when cut
    // to 32 bits. The error shows that the length was refused rather than taken for an empty
    // block.
    EXPECT_EQ(read(QStringLiteral("$4"), Type::QWordType, 0x20000000), QByteArray());
    EXPECT_TRUE(driver->hasError());
    EXPECT_EQ(segmentBytes(8, 8), QByteArray(8, '\0'));
}

// Without the core: the driver makes the file and creates the segment.
class DriverInternalAloneTest : public InternalDriverTest
{
};

TEST_F(DriverInternalAloneTest, ConstructionMakesTheFramFile)
{
    // Making the driver is enough: the file is there before any initialize, read or write.
    startDriver();
    const QFileInfo file(framPath());
    ASSERT_TRUE(file.exists());
    // Room for 1048575 words, far more than the 10000 that "$" texts of up to four digits can
    // reach.
    EXPECT_EQ(file.size(), 2097150);
    ASSERT_TRUE(write(QStringLiteral("@7"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_EQ(segmentBytes(14, 2), QByteArray::fromHex("0102"));
}

TEST_F(DriverInternalAloneTest, AnExistingFileIsUsedAsItIsAndNeverGrows)
{
    // The file must be there before the driver, whose construction would otherwise make one of
    // full size. Its 100 bytes are words 0 to 49.
    ASSERT_TRUE(app.writeFile(QStringLiteral("reserve/InternalMemory/fram_internal"), QByteArray(100, '\0')));
    startDriver();
    EXPECT_EQ(QFileInfo(framPath()).size(), 100);

    ASSERT_TRUE(write(QStringLiteral("$49"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_EQ(framBytes(98, 2), QByteArray::fromHex("0102"));
    // Word 49 starts at byte 98, so only two of the four bytes exist. The file answers this with
    // an error and no data, where the segment cuts a read at its end.
    EXPECT_EQ(read(QStringLiteral("$49"), Type::DWordType), QByteArray());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Out of range. (49)"));
    // Word 50 starts at byte 100, exactly at the end, where an ordinary file write would succeed
    // and lengthen the file.
    EXPECT_FALSE(write(QStringLiteral("$50"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_FALSE(write(QStringLiteral("$50.1"), Type::BitType, QByteArray(1, 1)));
    EXPECT_FALSE(write(QStringLiteral("$49"), Type::DWordType, QByteArray::fromHex("01020304")));
    EXPECT_EQ(QFileInfo(framPath()).size(), 100);
    // The refused double word began inside the file; its first half must not have been stored over
    // word 49.
    EXPECT_EQ(framBytes(98, 2), QByteArray::fromHex("0102"));
}

TEST_F(DriverInternalAloneTest, AFramFileThatCannotBeOpenedIsReported)
{
    startDriver();
    // A folder takes the file's place, so that the path exists but cannot be opened as a file.
    // This comes after startDriver because construction makes the file.
    ASSERT_TRUE(QFile::remove(framPath()));
    ASSERT_TRUE(QDir().mkpath(framPath()));

    // A word read that cannot open the file is empty, unlike the 0xFFFF of a word number out of
    // range.
    EXPECT_EQ(read(QStringLiteral("$1"), Type::WordType), QByteArray());
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Open FRAM error. "));
    EXPECT_EQ(read(QStringLiteral("$1"), Type::DWordType), QByteArray());
    EXPECT_TRUE(driver->hasError());
    EXPECT_FALSE(write(QStringLiteral("$1"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_EQ(driver->getLastError(), QStringLiteral("Open FRAM error. "));
    EXPECT_FALSE(write(QStringLiteral("$1.3"), Type::BitType, QByteArray(1, 1)));
    EXPECT_TRUE(driver->hasError());
    // The segment is not affected.
    EXPECT_TRUE(write(QStringLiteral("@1"), Type::WordType, QByteArray::fromHex("0102")));
    EXPECT_FALSE(driver->hasError());
}
