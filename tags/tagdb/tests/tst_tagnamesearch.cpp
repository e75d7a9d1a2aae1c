/*
 * Tests the search for tag names from the bottom up: the pattern built from the typed text, the
 * n-gram score of two strings, and the TagSystem searches over a small set of tags. The searches
 * return names in list order or ids, over all links or link 0 alone.
 */
#include "commandtesting.h"
#include "editortagdatabase.h"
#include "filtertools.h"
#include "tagsystem.h"

#include <QRegExp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PatternCase
{
    const char *text;
    const char *pattern;
};

TEST(FuzzyPattern, EachCharacterMayHaveAnythingBetween)
{
    // Empty text gives an empty pattern, not ".*", and characters special to QRegExp come out
    // escaped.
    const PatternCase cases[] = {{"", ""},
                                 {"abc", ".*a.*b.*c.*"},
                                 {"ab", ".*a.*b.*"},
                                 {"a.b", ".*a.*\\..*b.*"},
                                 {"a+(", ".*a.*\\+.*\\(.*"}};
    for (const PatternCase &c : cases)
        EXPECT_EQ(FilterTools::makefuzzypattern(c.text), QString(c.pattern)) << c.text;

    const QRegExp ab(FilterTools::makefuzzypattern("ab"));
    EXPECT_TRUE(ab.exactMatch("xaxxbx"));
    EXPECT_FALSE(ab.exactMatch("ba"));
}

struct SimilarityCase
{
    const char *a;
    const char *b;
    float threshold;
    int n;
    Qt::CaseSensitivity cs;
    bool similar;
};

TEST(StringSimilarity, NGramsOfTheFirstTextFoundInTheSecond)
{
    // Both texts are padded with n - 1 spaces at either end. The score is the hits of the first
    // text's n-grams times 100 over the n-gram count of the second, and must exceed the threshold;
    // repeated n-grams can lift it above 100. Empty texts fail even at -1, which a score of 0
    // would pass.
    const SimilarityCase cases[] = {
        {"abc", "abd", 50, 2, Qt::CaseSensitive, false}, // 2 of 4 bigrams: 50, not above 50
        {"abc", "abd", 49, 2, Qt::CaseSensitive, true},
        {"ABC", "abc", 0, 2, Qt::CaseSensitive, false},  // no bigram hits
        {"ABC", "abc", 99, 2, Qt::CaseInsensitive, true},
        {"abab", "ab", 130, 2, Qt::CaseSensitive, true}, // 4 hits over the 3 bigrams of " ab ": 133
        {"abab", "ab", 134, 2, Qt::CaseSensitive, false},
        {"motor", "rotor", 57, 3, Qt::CaseSensitive, true},  // 4 of 7 trigrams: 57.1
        {"motor", "rotor", 58, 3, Qt::CaseSensitive, false},
        {"", "abc", -1, 2, Qt::CaseSensitive, false},
        {"abc", "", -1, 2, Qt::CaseSensitive, false},
    };
    for (const SimilarityCase &c : cases)
        EXPECT_EQ(TagSystem::isStringSimilar(c.a, c.b, c.threshold, c.n, c.cs), c.similar)
            << c.a << " / " << c.b << " above " << c.threshold;
}

class TagNameSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        tags = db.tags();
        const struct
        {
            const char *name;
            // Insertion order matters, as the expected lists follow it.
            int link;
        } rows[] = {{"Motor_speed", 2}, {"Pump", 2}, {"motor_temp", 0}, {"a.b", 2},
                    {"xa.yb", 0},       {"axb", 2},  {"Mixer", 0}};
        for (const auto &row : rows)
            ASSERT_TRUE(tags->addTag(row.name, "HR1", row.link, 4, 1)) << row.name;
    }

    QList<int> idsOf(const QStringList &names) const
    {
        QList<int> ids;
        for (const QString &name : names)
            ids << tags->getIdByTagName(name);
        // Sorted because the order of the ids found is not part of the check.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    EditorTagDatabase db;
    TagSystem *tags = nullptr;
};

TEST_F(TagNameSearch, SimilarNamesKeepTheListOrderAndIgnoreCase)
{
    // The letters need only appear in order: m, t and r are found in both motor names, with other
    // letters between.
    EXPECT_EQ(tags->getSimilarTagNames("mtr"), QStringList({"Motor_speed", "motor_temp"}));
    EXPECT_EQ(tags->getSimilarTagNames("MX"), QStringList({"Mixer"}));
    EXPECT_EQ(tags->getSimilarTagNames("p"), QStringList({"Motor_speed", "Pump", "motor_temp"}));
    EXPECT_TRUE(tags->getSimilarTagNames("").isEmpty());
    EXPECT_TRUE(tags->getSimilarTagNames("zz").isEmpty());
}

TEST_F(TagNameSearch, RegularExpressionCharactersAreMatchedLiterally)
{
    // The dot must be present as itself, so xa.yb matches and axb does not.
    EXPECT_EQ(tags->getSimilarTagNames("a.b"), QStringList({"a.b", "xa.yb"}));
    EXPECT_TRUE(tags->getSimilarTagNames("(").isEmpty());
    EXPECT_TRUE(tags->getSimilarTagNames("a*").isEmpty());
}

TEST_F(TagNameSearch, InternalSearchesLookAtLinkZeroOnly)
{
    // Motor_speed and a.b fit too but have link 2, so they drop out.
    EXPECT_EQ(tags->getInternalSimilarTagNames("mtr"), QStringList({"motor_temp"}));
    EXPECT_EQ(tags->getInternalSimilarTagNames("a.b"), QStringList({"xa.yb"}));
    EXPECT_TRUE(tags->getInternalSimilarTagNames("").isEmpty());
}

TEST_F(TagNameSearch, SimilarTagIdsComeOncePerTag)
{
    QList<int> ids = tags->findSimilarTagName("mtr");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, idsOf({"Motor_speed", "motor_temp"}));
    EXPECT_EQ(ids.size(), 2);
    EXPECT_TRUE(tags->findSimilarTagName("").isEmpty());
}

} // namespace
