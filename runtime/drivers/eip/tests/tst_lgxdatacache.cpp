// The tag cache and the read-list types: keys by tag and count, element
// runs at a byte offset, clearing, array sizes, and readers in several
// threads while a writer refreshes and clears. It links only Qt Core, so it
// also builds by itself with ThreadSanitizer, e.g.
//   cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_FLAGS=-fsanitize=thread
//   cmake --build build-tsan --target hmi_lgx_cache_tests
//   build-tsan/tests/hmi_lgx_cache_tests --gtest_shuffle
#include "lgxdatacache.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <thread>
#include <vector>

TEST(LgxDataCache, TheKeyJoinsTagAndCount)
{
    EXPECT_EQ(LgxDataCache::keyFrom("Speed", 1), "Speed_1");
    EXPECT_EQ(LgxDataCache::keyFrom("Arr", 10), "Arr_10");
    EXPECT_EQ(LgxDataCache::keyFrom("Program:Main.Level", -1), "Program:Main.Level_-1");
}

TEST(LgxDataCache, ALookupUnderAnotherCountMisses)
{
    LgxDataCache cache;
    cache.insert(LgxDataCache::keyFrom("Speed", 1), QByteArray::fromHex("01000000"));
    QByteArray value = "untouched";
    EXPECT_FALSE(cache.value(LgxDataCache::keyFrom("Speed", 2), value));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(cache.hasKey(LgxDataCache::keyFrom("Speed", 2)));
    ASSERT_TRUE(cache.value(LgxDataCache::keyFrom("Speed", 1), value));
    EXPECT_EQ(value.toHex(), "01000000");
}

TEST(LgxDataCache, ANewerValueReplacesTheOlder)
{
    LgxDataCache cache;
    const QString key = LgxDataCache::keyFrom("Speed", 1);
    cache.insert(key, "old");
    cache.insert(key, "new");
    QByteArray value;
    ASSERT_TRUE(cache.value(key, value));
    EXPECT_EQ(value, "new");
}

TEST(LgxDataCache, ValuesLeaveAndEnterAsPrivateCopies)
{
    LgxDataCache cache;
    const QString key = LgxDataCache::keyFrom("Speed", 1);
    QByteArray stored = "abcd";
    cache.insert(key, stored);
    stored[0] = 'x';
    QByteArray value;
    ASSERT_TRUE(cache.value(key, value));
    EXPECT_EQ(value, "abcd");
    value[1] = 'y';
    QByteArray again;
    ASSERT_TRUE(cache.value(key, again));
    EXPECT_EQ(again, "abcd");
}

namespace {

struct OffsetCase
{
    const char *name;
    int offset;
    int size;
    bool hit;
    QByteArray bytes; // the output afterwards, as hexadecimal
};

// Cases print as their names, in test names and failures alike.
void PrintTo(const OffsetCase &c, std::ostream *out)
{
    *out << c.name;
}

class LgxDataCacheOffset : public testing::TestWithParam<OffsetCase>
{
};

} // namespace

TEST_P(LgxDataCacheOffset, CopiesOnlyARangeTheValueHolds)
{
    const OffsetCase &c = GetParam();
    LgxDataCache cache;
    const QString key = LgxDataCache::keyFrom("Arr", 3);
    cache.insert(key, QByteArray::fromHex("000102030405060708090a0b"));
    QByteArray value(c.size, '\xEE');
    EXPECT_EQ(cache.value(key, value, c.offset), c.hit);
    EXPECT_EQ(value.toHex(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LgxDataCacheOffset,
    testing::Values(OffsetCase{"LastElement", 8, 4, true, "08090a0b"},
                    OffsetCase{"OneByteTooFar", 9, 4, false, "eeeeeeee"},
                    OffsetCase{"FirstElement", 0, 4, true, "00010203"},
                    OffsetCase{"Whole", 0, 12, true, "000102030405060708090a0b"},
                    OffsetCase{"LongerThanTheValue", 0, 13, false, "eeeeeeeeeeeeeeeeeeeeeeeeee"},
                    OffsetCase{"NegativeOffset", -4, 4, false, "eeeeeeee"},
                    OffsetCase{"NothingAtTheEnd", 12, 0, true, ""},
                    OffsetCase{"HugeOffset", 0x7FFFFFFF, 4, false, "eeeeeeee"}),
    [](const testing::TestParamInfo<OffsetCase> &info) { return info.param.name; });

TEST(LgxDataCache, AnOffsetLookupOfAMissingKeyMisses)
{
    LgxDataCache cache;
    QByteArray value(4, '\xEE');
    EXPECT_FALSE(cache.value(LgxDataCache::keyFrom("Arr", 3), value, 0));
    EXPECT_EQ(value.toHex(), "eeeeeeee");
}

TEST(LgxDataCache, ARefusalStaysUntilAValueReplacesIt)
{
    LgxDataCache cache;
    const QString key = LgxDataCache::keyFrom("Refused", 1);
    QString text;
    EXPECT_FALSE(cache.refusal(key, text));
    cache.refuse(key, QStringLiteral("AB error: 0077H"));
    ASSERT_TRUE(cache.refusal(key, text));
    EXPECT_EQ(text, QStringLiteral("AB error: 0077H"));
    EXPECT_FALSE(cache.refusal(LgxDataCache::keyFrom("Refused", 2), text));
    EXPECT_FALSE(cache.hasKey(key));
    cache.insert(key, "v");
    EXPECT_FALSE(cache.refusal(key, text));
    // The value of before the refusal is not the controller's any more.
    cache.refuse(key, QStringLiteral("again"));
    QByteArray value;
    EXPECT_FALSE(cache.value(key, value));
    EXPECT_FALSE(cache.hasKey(key));
    cache.clear();
    EXPECT_FALSE(cache.refusal(key, text));
}

TEST(LgxDataCache, ClearRemovesEveryKey)
{
    LgxDataCache cache;
    const QStringList keys = {LgxDataCache::keyFrom("A", 1), LgxDataCache::keyFrom("B", 10)};
    for (const QString &key : keys)
        cache.insert(key, "v");
    cache.clear();
    for (const QString &key : keys)
        EXPECT_FALSE(cache.hasKey(key)) << key.toStdString();
}

TEST(LgxReadCmd, HoldsTagAndCount)
{
    EXPECT_EQ(LgxReadCmd().count, 0);
    EXPECT_TRUE(LgxReadCmd().tag.isEmpty());
    const LgxReadCmd entry("Speed", 3);
    const LgxReadCmd copy(entry);
    EXPECT_EQ(copy.tag, "Speed");
    EXPECT_EQ(copy.count, 3);
}

namespace {

LgxArrayDef arrayDef(int dimensions, std::initializer_list<std::pair<int, int>> ranges)
{
    LgxArrayDef def;
    def.dimensionCount = dimensions;
    int i = 0;
    for (const auto &range : ranges) {
        def.first[i] = range.first;
        def.last[i] = range.second;
        ++i;
    }
    return def;
}

struct SizeCase
{
    const char *name;
    LgxArrayDef def;
    int size;
};

void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class LgxArrayDefSize : public testing::TestWithParam<SizeCase>
{
};

} // namespace

TEST_P(LgxArrayDefSize, MultipliesTheDimensions)
{
    EXPECT_EQ(GetParam().def.size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, LgxArrayDefSize,
    testing::Values(SizeCase{"TwoDimensions", arrayDef(2, {{0, 9}, {0, 4}}), 50},
                    SizeCase{"NotAnArray", arrayDef(0, {{0, 9}, {0, 4}}), 0},
                    SizeCase{"DefaultConstructed", LgxArrayDef(), 0},
                    SizeCase{"OneDimension", arrayDef(1, {{1, 10}, {0, 4}}), 10},
                    SizeCase{"ThreeDimensions", arrayDef(3, {{0, 1}, {0, 2}, {0, 3}}), 24},
                    SizeCase{"MoreThanThreeCountAsThree", arrayDef(5, {{0, 1}, {0, 2}, {0, 3}}), 24},
                    SizeCase{"NegativeCount", arrayDef(-1, {{0, 9}}), 0},
                    SizeCase{"SingleElement", arrayDef(1, {{5, 5}}), 1},
                    SizeCase{"EmptyDimension", arrayDef(2, {{0, 9}, {4, 3}}), 0},
                    SizeCase{"TwoReversedDimensions", arrayDef(2, {{9, 0}, {4, 0}}), 0},
                    SizeCase{"TooManyElements", arrayDef(3, {{0, 99999}, {0, 99999}, {0, 9}}), 0}),
    [](const testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

// The worker refreshes and clears while driver threads read whole values
// and element runs. Every value read whole must be one of the values
// written whole, never a mix.
TEST(LgxDataCache, ReadersSeeWholeValuesWhileTheWorkerRefreshes)
{
    LgxDataCache cache;
    const QString key = LgxDataCache::keyFrom("Arr", 64);
    const int rounds = 4000;
    std::atomic<int> written{0};
    std::atomic<int> torn{0};
    std::atomic<int> hits{0};

    std::thread worker([&] {
        for (int round = 0; round < rounds; ++round) {
            cache.insert(key, QByteArray(256, char(round)));
            cache.insert(LgxDataCache::keyFrom("Speed", 1), QByteArray(4, char(round)));
            if (round % 64 == 63)
                cache.clear();
            written = round + 1;
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            // Past the writer's end the last values stay: each reader reads
            // at least once after it, however a busy machine ran the threads.
            for (int reads = 0;; ++reads) {
                const bool writerDone = written == rounds;
                QByteArray whole;
                if (cache.value(key, whole)) {
                    ++hits;
                    if (whole.size() != 256 || whole.count(whole.at(0)) != 256)
                        ++torn;
                }
                QByteArray element(4, '\0');
                if (cache.value(key, element, 4 * r) && element.count(element.at(0)) != 4)
                    ++torn;
                cache.hasKey(LgxDataCache::keyFrom("Speed", 1));
                if (writerDone && reads >= 100)
                    break;
            }
        });
    }
    worker.join();
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(hits, 0);
}
