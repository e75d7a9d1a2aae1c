/*
 * Pins the exact bytes the scrambling produces, not only that it can be undone. A second
 * implementation written out here, the literal key list and the mask formula each hold KCryptor to
 * its present output, because data already stored can be read back only while keys, seed and
 * formula stay the same.
 */
#include "kcryptor.h"
#include "kglobalpath.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// The values wrap modulo 256: index 36 gives 255 and index 37 gives 6. Since 7 is odd, no value
// repeats within 256 bytes.
QByteArray countingBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// The scrambling written out step by step: every key in turn, then the mask.
QByteArray scrambledByHand(const QByteArray &plain, const QList<QByteArray> &keys, int seed)
{
    QByteArray bytes = plain;
    const int n = bytes.size();
    for (const QByteArray &key : keys) {
        for (int i = 0; i < n; ++i)
            bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    }
    // For n = 300 and seed 0x5a (90) the fixed part is 390 % 256 = 134, and the part for position
    // 0 is 300 % 256 = 44.
    for (int i = 0; i < n; ++i)
        bytes[i] = char(~(quint8(bytes.at(i)) ^ quint8((seed + n) % 256) ^ quint8((n + i) % 256)));
    return bytes;
}

} // namespace

TEST(KCryptor, RestoresWhatItScrambledWhateverTheLength)
{
    for (int size : {0, 1, 2, 7, 16, 255, 256, 300, 1000}) {
        const QByteArray plain = countingBytes(size);
        const QByteArray scrambled = KCryptor::encrypt(plain);
        EXPECT_EQ(scrambled.size(), size);
        // An empty array equals its scrambled form, so the inequality can only be asked of longer
        // ones.
        if (size > 0) {
            EXPECT_NE(scrambled, plain) << size;
        }
        EXPECT_EQ(KCryptor::decrypt(scrambled), plain) << size;
        // The other direction, on bytes that were never scrambled: decrypting and then encrypting
        // must give them back too.
        EXPECT_EQ(KCryptor::encrypt(KCryptor::decrypt(plain)), plain) << size;
    }
}

TEST(KCryptor, KeepsItsKeysAndSeedSoStoredResourcesStayReadable)
{
    const QList<QByteArray> keys{"ZQCFILE", "PIRELRES", "RES_KEY", "RESOURCESTORE201"};
    ASSERT_EQ(KCryptor::keyStrings().toList(), keys);
    // Ties the first key to the COMPILED_FILE_IDENTIFY constant, so neither can be changed alone.
    EXPECT_EQ(QString::fromLatin1(keys.first()), COMPILED_FILE_IDENTIFY);
    for (int size : {1, 7, 300}) {
        const QByteArray plain = countingBytes(size);
        EXPECT_EQ(KCryptor::encrypt(plain), scrambledByHand(plain, keys, 0x5a)) << size;
    }
}

TEST(KCryptor, MasksEachByteByItsPositionAndTheWholeLength)
{
    // b[i] becomes NOT(b[i] XOR (seed + n) XOR (n + i)), modulo 256: 300 counts as 44.
    QByteArray bytes(300, '\0');
    KCryptor::bufferEncoder(10, bytes.data(), bytes.size());
    // At i = 0 this is 54 XOR 44 = 26, whose complement is 229. The outer cast brings 44 + i back
    // into a byte.
    for (int i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(quint8(bytes.at(i)), quint8(~((10 + 44) ^ (44 + i)))) << i;
    // The mask depends on seed, length and position but not on the data, so a second pass with the
    // same arguments restores the bytes.
    KCryptor::bufferEncoder(10, bytes.data(), bytes.size());
    EXPECT_EQ(bytes, QByteArray(300, '\0'));

    char one = 0;
    KCryptor::bufferEncoder(0, &one, 1);
    EXPECT_EQ(quint8(one), quint8(~(1 ^ 1)));
}

TEST(KCryptor, MasksNothingForNoOrANegativeLength)
{
    char bytes[] = {1, 2, 3};
    KCryptor::bufferEncoder(5, bytes, 0);
    KCryptor::bufferEncoder(5, bytes, -3);
    EXPECT_EQ(QByteArray(bytes, 3), QByteArray::fromHex("010203"));
}

// The length is part of the mask, so data has to be decrypted in the same pieces in which it was
// encrypted. At position 0 the mask before the complement is 134 XOR 44 = 170 for 300 bytes, but
// 240 XOR 150 = 102 for 150.
TEST(KCryptor, ScramblesTheHalvesApartDifferentlyFromTheWhole)
{
    const QByteArray plain = countingBytes(300);
    const QByteArray whole = KCryptor::encrypt(plain);
    const QByteArray halves = KCryptor::encrypt(plain.left(150)) + KCryptor::encrypt(plain.mid(150));
    EXPECT_NE(halves.left(150), whole.left(150));
    EXPECT_NE(halves.mid(150), whole.mid(150));
    EXPECT_EQ(KCryptor::decrypt(whole), plain);
}

TEST(KCryptor, LeavesAnEmptyArrayEmpty)
{
    EXPECT_TRUE(KCryptor::encrypt(QByteArray()).isEmpty());
    EXPECT_TRUE(KCryptor::decrypt(QByteArray()).isEmpty());
}
