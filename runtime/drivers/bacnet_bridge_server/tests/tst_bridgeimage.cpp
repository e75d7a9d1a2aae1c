// The image as the server writes it and the driver reads it, byte by byte.
#include "bridgeimagewriter.h"
#include "testimage.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace BACnet;
using Image = T24_V4202_BAC_SHM;

namespace {

// The objects (8, 1), (0, 3), (0, 1), (2, 5) in the image.
void writeFourObjects(TestImage &image)
{
    // The identifiers are passed out of order, with type 0 split by type 8, so the layout the
    // tests expect can come from the sorting alone.
    const QList<BacnetObjectId> ids{{8, 1}, {0, 3}, {0, 1}, {2, 5}};
    ASSERT_TRUE(Image::ObjectTypeInstancesToShareMem(image.shm, ObjectIdListToTypeInstances(ids)));
}

// Stores a block for the object and gives its offset.
uint32_t storeBlock(TestImage &image, uint32_t type, uint32_t instance, const QList<BacnetPropertyValue> &values)
{
    // The entry is a pointer into the image itself, so the offset and size that StoreObjectBlock
    // sets can be read back through it.
    Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(image.base(), type, instance);
    // ASSERT_NE returns without a value and cannot be used in a function that returns one, hence
    // the EXPECT_NE with a return of its own. The 0 is also what an entry without a block holds as
    // its offset.
    EXPECT_NE(entry, nullptr);
    if (!entry)
        return 0;
    EXPECT_TRUE(StoreObjectBlock(image.base(), entry, values));
    return entry->blockOffset;
}

// Takes the characters of a text record: the octet at 8 is their count and they start at 9. The
// explicit count matters, since a shorter text written over a longer one leaves old characters
// behind it.
QByteArray characters(const unsigned char *record)
{
    return QByteArray(reinterpret_cast<const char *>(record) + 9, record[8]);
}

QString text(const unsigned char *record)
{
    return QString::fromUtf8(characters(record));
}

} // namespace

TEST(BridgeImage, AFreshImageHoldsTheHeadOnly)
{
    TestImage image;
    ASSERT_TRUE(image.valid) << image.shm.errorString().toStdString();
    EXPECT_EQ(Image::GetDriverProcessID(image.shm), QCoreApplication::applicationPid());
    // The size of 16 is given on both sides because a QByteArray made from a plain literal ends at
    // the first zero: the ten characters of the name and the six zeros that fill its field are all
    // compared.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(image.base()) + 12, 16), QByteArray("T24-V42BAC\0\0\0\0\0\0", 16));
    EXPECT_EQ(image.base()[28], 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(image.base()) + 29, "initialize...");
    // The word at 8 counts the bytes in use behind the first 12. 12 + 96 = 108 is where the head
    // ends and the count of types lies, so the fresh count does not include that count word.
    EXPECT_EQ(image.word(8), 96u);
    EXPECT_EQ(image.word(108), 0u);
    // The flag is up from the start, together with the "initialize..." text, so a reader does not
    // take an image without objects for a working one.
    EXPECT_TRUE(Image::HasCommError(image.shm));
}

TEST(BridgeImage, ObjectsAreSortedByTypeThenInstanceAfterTheHead)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    // The count of types at 108 is followed by headers of 12 bytes from 112, then by the instance
    // tables. Three headers end at 112 + 36 = 148, where type 0's table starts. Its two entries of
    // 16 bytes put type 2's table at 180, and type 2's one entry puts type 8's at 196.
    EXPECT_EQ(image.word(108), 3u);
    // Headers: type, count, table offset.
    const uint32_t expectedHeaders[3][3] = {{0, 2, 148}, {2, 1, 180}, {8, 1, 196}};
    for (int i = 0; i < 3; ++i) {
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(image.word(112 + 12 * i + 4 * field), expectedHeaders[i][field]) << i << ' ' << field;
    }
    // The tables follow each other without a gap, so one index runs through all of them: 1 and 3
    // of type 0, 5 of type 2, 1 of type 8.
    const uint32_t instances[4] = {1, 3, 5, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.word(148 + 16 * i), instances[i]);
        // The words behind the instance number, block offset and size among them, stay zero until
        // a block is stored for the object.
        for (int field = 1; field < 4; ++field)
            EXPECT_EQ(image.word(148 + 16 * i + 4 * field), 0u);
    }
    // The 104 bytes are the count word, three headers and four entries: 4 + 36 + 64. The first
    // free offset adds the 12 uncounted bytes: 12 + 200 = 212.
    EXPECT_EQ(image.word(8), 96u + 104u);
    EXPECT_EQ(Image::FirstFreeOffset(image.base()), 212u);
}

TEST(BridgeImage, AnIdentifierListedTwiceGivesTwoEntries)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    // Sorting does not merge equal identifiers: both 7s stay, next to each other, and each would
    // take an entry of its own in the table.
    const auto types = ObjectIdListToTypeInstances({{4, 7}, {4, 2}, {4, 7}});
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.front()->instances, (std::vector<uint32_t>{2, 7, 7}));
}

TEST(BridgeImage, SearchesFindListedObjectsOnly)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    struct Case
    {
        uint32_t type, instance;
        bool listed;
    };
    // The misses cover a gap between two instances (0, 2), a gap between two types (1, 1), an
    // instance below the one listed (8, 0), a type past the last (9, 9) and the largest type
    // number.
    const Case cases[] = {{0, 1, true}, {0, 3, true}, {2, 5, true}, {8, 1, true}, {0, 2, false},
                          {1, 1, false}, {8, 0, false}, {9, 9, false}, {0xFFFFFFFF, 1, false}};
    for (const Case &c : cases) {
        Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(image.base(), c.type, c.instance);
        EXPECT_EQ(entry != nullptr, c.listed) << c.type << ':' << c.instance;
        if (entry) {
            EXPECT_EQ(entry->instance, c.instance);
        }
    }
}

TEST(BridgeImage, ABlockKeepsTheStorableKindsSortedByProperty)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    // Passed with 85 before 77, to show that the block sorts by property. The octet string is of a
    // kind without a record: it is left out, and the rest is stored all the same.
    const uint32_t block = storeBlock(image, 0, 1,
                                      {property(85, BACNET_APPLICATION_TAG_REAL, 21.5f),
                                       property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Room")),
                                       property(0x3FF, BACNET_APPLICATION_TAG_OCTET_STRING, QByteArray("\1\2", 2))});
    ASSERT_EQ(block, 212u);
    // The block is a count word, two entries of 20 bytes, a text record of 264 and a real's record
    // of 8: 4 + 40 + 264 + 8 = 316. The records therefore start at 212 + 44 = 256, and the second
    // at 256 + 264 = 520.
    EXPECT_EQ(Image::FindObjectInstancesPtr(image.base(), 0u, 1u)->blockSize, 316u);
    EXPECT_EQ(image.word(8), 96u + 104u + 316u);
    EXPECT_EQ(image.word(block), 2u);
    // Entries: property, array index, record offset, count, reserved.
    const uint32_t entries[2][5] = {{77, 0xFFFFFFFF, 256, 1, 0}, {85, 0xFFFFFFFF, 520, 1, 0}};
    for (int i = 0; i < 2; ++i) {
        for (int field = 0; field < 5; ++field)
            EXPECT_EQ(image.word(block + 4 + 20 * i + 4 * field), entries[i][field]) << i << ' ' << field;
    }
    const unsigned char *name = Image::FindObjectValue(image.base(), block, 77);
    ASSERT_EQ(name, image.base() + 256);
    EXPECT_EQ(image.word(256), 7u);
    // A text does not fit the record's second word, so that word holds the offset in the image of
    // the text's length octet, here directly behind it at 256 + 8.
    EXPECT_EQ(image.word(260), 264u);
    EXPECT_EQ(text(name), QStringLiteral("Room"));
    const unsigned char *value = Image::FindObjectValue(image.base(), block, 85);
    ASSERT_EQ(value, image.base() + 520);
    float real;
    // Copied out rather than read through a cast pointer, as the record is reached as plain bytes.
    // A real sits in the second word itself, with no offset between.
    std::memcpy(&real, value + 4, sizeof real);
    EXPECT_EQ(image.word(520), 4u);
    EXPECT_FLOAT_EQ(real, 21.5f);
    // A property that was left out when storing looks the same to a reader as one that was not
    // passed, such as 76 below.
    EXPECT_EQ(Image::FindObjectValue(image.base(), block, 0x3FF), nullptr);
    EXPECT_EQ(Image::FindObjectValue(image.base(), block, 76), nullptr);
}

TEST(BridgeImage, EachKindHasItsRecord)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    BacnetBitString bits;
    // Ten bits fill two octets, yet the last of the 15 octets is set as well: finding it at 23
    // shows that the whole array is copied, whatever the number of bits used.
    bits.bitsUsed = 10;
    bits.value[0] = 0xA5;
    bits.value[14] = 0x3C;
    const QDateTime date(QDate(2024, 3, 9), QTime(0, 0));
    // Date and time both arrive as a QDateTime, and the tag tells which is meant. The record has
    // fields for both parts in either case, so the part not meant gets plain values here that the
    // bytes below can be checked against.
    const QDateTime time(QDate(1, 1, 1), QTime(13, 45, 30, 560));
    const uint32_t block = storeBlock(
        image, 2, 5,
        {property(1, BACNET_APPLICATION_TAG_BOOLEAN, true), property(2, BACNET_APPLICATION_TAG_UNSIGNED_INT, 70000u),
         property(3, BACNET_APPLICATION_TAG_SIGNED_INT, -5), property(4, BACNET_APPLICATION_TAG_DOUBLE, 2.25),
         property(5, BACNET_APPLICATION_TAG_BIT_STRING, QVariant::fromValue(bits)),
         property(6, BACNET_APPLICATION_TAG_ENUMERATED, 3u), property(7, BACNET_APPLICATION_TAG_DATE, date),
         property(8, BACNET_APPLICATION_TAG_TIME, time)});
    ASSERT_NE(block, 0u);
    struct Expected
    {
        uint32_t property, tag, recordSize;
    };
    const Expected expected[] = {{1, 1, 8}, {2, 2, 8}, {3, 3, 8}, {4, 5, 16}, {5, 8, 24}, {6, 9, 8}, {7, 10, 16}, {8, 11, 16}};
    // Records start behind the count word and the eight entries, at 212 + 4 + 160 = 376 here. They
    // follow in the order of the properties, so adding up the sizes gives each one's place.
    uint32_t record = block + 4 + 20 * 8;
    for (const Expected &e : expected) {
        EXPECT_EQ(Image::FindObjectValue(image.base(), block, e.property), image.base() + record) << e.property;
        EXPECT_EQ(image.word(record), e.tag);
        // Records of 8 bytes hold the value in their second word. The larger ones hold the offset
        // of their data there, which starts right behind that word.
        if (e.recordSize > 8) {
            EXPECT_EQ(image.word(record + 4), record + 8) << e.property;
        }
        record += e.recordSize;
    }
    // After the loop `record` is the end of the last one. The records take 104 bytes, so the block
    // is 164 + 104 = 268 bytes.
    EXPECT_EQ(Image::FindObjectInstancesPtr(image.base(), 2, 5)->blockSize, record - block);
    auto at = [&](uint32_t property) { return Image::FindObjectValue(image.base(), block, property); };
    EXPECT_EQ(image.word(at(1) - image.base() + 4), 1u);
    EXPECT_EQ(image.word(at(2) - image.base() + 4), 70000u);
    EXPECT_EQ(static_cast<int32_t>(image.word(at(3) - image.base() + 4)), -5);
    double real;
    std::memcpy(&real, at(4) + 8, sizeof real);
    EXPECT_EQ(real, 2.25);
    EXPECT_EQ(at(5)[8], 10);
    EXPECT_EQ(at(5)[9], 0xA5);
    EXPECT_EQ(at(5)[23], 0x3C);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(at(7)) + 8, 8), QByteArray::fromHex("1803090000000000"));
    // One octet each for year, month, day, hour, minute, second and hundredths, then a zero.
    // 13:45:30.560 gives 0d 2d 1e 38, as 560 ms are 56 hundredths, and the year 2024 above is kept
    // as 18, which is 24.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(at(8)) + 8, 8), QByteArray::fromHex("0101010d2d1e3800"));
}

TEST(BridgeImage, ALongTextIsCutTo255Characters)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    const QString longText(300, QLatin1Char('x'));
    const uint32_t block = storeBlock(image, 0, 3, {property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, longText)});
    const unsigned char *record = Image::FindObjectValue(image.base(), block, 77);
    ASSERT_NE(record, nullptr);
    // The length is a single octet, so 255 is the most it can tell. It is also the room in a
    // record: 264 less the 9 bytes before the characters.
    EXPECT_EQ(record[8], 255);
    EXPECT_EQ(text(record), longText.left(255));
}

TEST(BridgeImage, AnUpdateOverwritesRecordsOfTheSameKindOnly)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    const uint32_t block = storeBlock(image, 0, 1,
                                      {property(85, BACNET_APPLICATION_TAG_REAL, 21.5f),
                                       property(87, BACNET_APPLICATION_TAG_UNSIGNED_INT, 4u),
                                       property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Supply"))});
    // An update works inside the records the block already has, so the count of bytes in use must
    // be the same afterwards.
    const uint32_t used = image.word(8);
    // A value is taken when the block has its property with the same kind. The real for 87 meets
    // an unsigned record and is passed over, 81 has no record, and the last value for 85 leaves
    // the 5.0 written before it.
    Image::BacnetPropertyValuesToShareMem(image.base(),
                                          {property(85, BACNET_APPLICATION_TAG_REAL, 5.0f),
                                           property(87, BACNET_APPLICATION_TAG_REAL, 9.0f),
                                           property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("Air")),
                                           property(81, BACNET_APPLICATION_TAG_BOOLEAN, true), BacnetPropertyValue(85, 0)},
                                          block);
    float real;
    std::memcpy(&real, Image::FindObjectValue(image.base(), block, 85) + 4, sizeof real);
    EXPECT_FLOAT_EQ(real, 5.0f);
    EXPECT_EQ(image.word(Image::FindObjectValue(image.base(), block, 87) - image.base() + 4), 4u);
    const unsigned char *name = Image::FindObjectValue(image.base(), block, 77);
    EXPECT_EQ(text(name), QStringLiteral("Air"));
    // Readers go by the length: the old characters behind it stay.
    EXPECT_EQ(name[9 + 3], 'p');
    EXPECT_EQ(Image::FindObjectValue(image.base(), block, 81), nullptr);
    EXPECT_EQ(image.word(8), used);
}

TEST(BridgeImage, TheErrorTextKeepsAtMost78CharactersAndOutlivesTheFlag)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    const QString longText = QString(100, QLatin1Char('e'));
    Image::SetCommError(image.shm, longText);
    EXPECT_TRUE(Image::HasCommError(image.shm));
    EXPECT_EQ(Image::GetCommError(image.shm), longText.left(78));
    // The text starts at 29, so 78 characters and their closing zero end at 107. One more would
    // run into the count of types at 108.
    EXPECT_EQ(image.base()[29 + 78], 0);
    Image::SetCommError(image.shm, QStringLiteral("short"));
    EXPECT_EQ(Image::GetCommError(image.shm), QStringLiteral("short"));
    // Clearing lowers the flag and leaves the text, so a reader has to go by the flag to know
    // whether the error still holds.
    Image::ClearCommError(image.shm);
    EXPECT_FALSE(Image::HasCommError(image.shm));
    EXPECT_EQ(Image::GetCommError(image.shm), QStringLiteral("short"));
}

TEST(BridgeImage, WritesStayInsideTheSegment)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    // 4100 objects of one type need more than the segment holds.
    QList<BacnetObjectId> tooMany;
    for (unsigned int i = 0; i < 4100; ++i)
        tooMany.append(BacnetObjectId(0, i));
    // The size is checked before anything is written: after the refusal the head still tells of no
    // types and 96 bytes in use, and the next list can be stored as in a fresh image.
    EXPECT_FALSE(Image::ObjectTypeInstancesToShareMem(image.shm, ObjectIdListToTypeInstances(tooMany)));
    EXPECT_EQ(image.word(108), 0u);
    EXPECT_EQ(image.word(8), 96u);

    QList<BacnetObjectId> many;
    for (unsigned int i = 0; i < 300; ++i)
        many.append(BacnetObjectId(0, i));
    ASSERT_TRUE(Image::ObjectTypeInstancesToShareMem(image.shm, ObjectIdListToTypeInstances(many)));
    QList<BacnetPropertyValue> texts;
    for (unsigned int id = 0; id < 20; ++id)
        texts.append(property(1000 + id, BACNET_APPLICATION_TAG_CHARACTER_STRING, QStringLiteral("t%1").arg(id)));
    int stored = 0;
    for (unsigned int i = 0; i < 300; ++i) {
        Image::ObjectInstanceEntry *entry = Image::FindObjectInstancesPtr(image.base(), 0u, i);
        // The loop ends at the first refusal, so `stored` is both the number of blocks and the
        // instance number of the first object left out.
        if (!StoreObjectBlock(image.base(), entry, texts))
            break;
        ++stored;
        ASSERT_LE(entry->blockOffset + entry->blockSize, Image::ImageSize);
        ASSERT_LE(Image::FirstFreeOffset(image.base()), Image::ImageSize);
    }
    EXPECT_LE(Image::FirstFreeOffset(image.base()), Image::ImageSize);
    // A block goes in whole or not at all: as many whole blocks as the room
    // after the head and the 300 instances holds, each with all its
    // properties; the first left out got nothing.
    const unsigned int wholeBlock = 4 + 20 * (20 + 264);
    EXPECT_EQ(stored, int((Image::ImageSize - (112 + 12 + 16 * 300)) / wholeBlock));
    for (int i = 0; i < stored; ++i)
        EXPECT_EQ(Image::FindObjectInstancesPtr(image.base(), 0u, unsigned(i))->blockSize, wholeBlock) << i;
    const Image::ObjectInstanceEntry *leftOut = Image::FindObjectInstancesPtr(image.base(), 0u, unsigned(stored));
    EXPECT_EQ(leftOut->blockOffset, 0u);
    EXPECT_EQ(leftOut->blockSize, 0u);
    // What is left is smaller than one block, so the refusal came no earlier than it had to.
    EXPECT_GT(Image::FirstFreeOffset(image.base()) + wholeBlock, Image::ImageSize);
}

TEST(BridgeImage, TextIsKeptAsUtf8CutBeforeACharacterThatWouldNotFit)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    // 254 one-octet characters, then one of two octets: it would end past 255.
    const QString text = QString(254, QLatin1Char('x')) + QStringLiteral("ü");
    const uint32_t block = storeBlock(image, 0, 3, {property(77, BACNET_APPLICATION_TAG_CHARACTER_STRING, text),
                                                    property(28, BACNET_APPLICATION_TAG_CHARACTER_STRING,
                                                             QStringLiteral("Grüß"))});
    const unsigned char *cut = Image::FindObjectValue(image.base(), block, 77);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(characters(cut), QByteArray(254, 'x'));
    const unsigned char *greeting = Image::FindObjectValue(image.base(), block, 28);
    ASSERT_NE(greeting, nullptr);
    // The length counts octets, not characters: the four characters of this text take six.
    EXPECT_EQ(characters(greeting), QByteArray("Gr\xc3\xbc\xc3\x9f"));
}

TEST(BridgeImage, CountsAndOffsetsThatPointOutsideAreNotFollowed)
{
    TestImage image;
    ASSERT_TRUE(image.valid);
    writeFourObjects(image);
    const uint32_t block = storeBlock(image, 0, 1, {property(85, BACNET_APPLICATION_TAG_REAL, 1.0f)});
    auto setWord = [&](unsigned int offset, uint32_t value) { std::memcpy(image.base() + offset, &value, 4); };
    // The word at 8 in an entry is its record's offset. With 4 bytes left before the end of the
    // segment, a record of 8 would reach past it.
    setWord(block + 4 + 8, Image::ImageSize - 4);
    EXPECT_EQ(Image::FindObjectValue(image.base(), block, 85), nullptr);
    setWord(block, 0x7FFFFFFF);
    EXPECT_EQ(Image::FindObjectValue(image.base(), block, 85), nullptr);
    // A block that starts at the very end has not even room for its count word.
    EXPECT_EQ(Image::FindObjectValue(image.base(), Image::ImageSize, 85), nullptr);
    // This is the instance count in type 0's header. Times 16 bytes an entry it is 2 to the power
    // of 32, which is 0 in 32 bits, so a size worked out that way would seem to fit.
    setWord(112 + 4, 0x10000000);
    EXPECT_EQ(Image::FindObjectInstancesPtr(image.base(), 0u, 1u), nullptr);
    setWord(108, 0x10000000);
    EXPECT_EQ(Image::FindObjectInstancesHeaderPtr(image.base(), 0), nullptr);
}
