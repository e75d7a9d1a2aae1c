/*
 * Checks how passwords are turned into stored digests and compared with them, including older
 * clear values and damaged digests.
 */
#include "passworddigest.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(PasswordDigest, ADigestMatchesItsPasswordOnly)
{
    const QString digest = PasswordDigest::make("Säure 42");
    EXPECT_TRUE(PasswordDigest::isDigest(digest));
    EXPECT_EQ(digest.split('$').size(), 4);
    EXPECT_FALSE(digest.contains("Säure"));
    EXPECT_TRUE(PasswordDigest::matches("Säure 42", digest));
    for (const char *wrong : {"säure 42", "Säure 4", "Säure 42 ", ""})
        EXPECT_FALSE(PasswordDigest::matches(QString::fromUtf8(wrong), digest)) << wrong;
    // Equal passwords give different digests, so stored values cannot be compared with each other;
    // matches() has to be asked.
    EXPECT_NE(PasswordDigest::make("Säure 42"), digest) << "a fresh salt each time";
    EXPECT_TRUE(PasswordDigest::matches("", PasswordDigest::make("")));
}

TEST(PasswordDigest, AValueWithoutThePrefixIsAnOlderClearPassword)
{
    EXPECT_FALSE(PasswordDigest::isDigest("1234"));
    // The name alone, without the '$' after it, does not make a digest.
    EXPECT_FALSE(PasswordDigest::isDigest("pbkdf2-sha256"));
    EXPECT_TRUE(PasswordDigest::matches("1234", "1234"));
    // Clear values are compared whole and with regard to case: "1234" is no match for the longer
    // "12345".
    EXPECT_FALSE(PasswordDigest::matches("1234", "12345"));
    EXPECT_FALSE(PasswordDigest::matches("abc", "ABC"));
}

// Each entry spoils one thing in a real digest of "1234" or cuts it short: a missing, empty,
// oversized or extra field, or a second field that is no number, out of range or merely different,
// such as 10.
TEST(PasswordDigest, ADamagedDigestMatchesNothing)
{
    const QStringList parts = PasswordDigest::make("1234").split('$');
    const QString damaged[] = {
        "pbkdf2-sha256$",
        "pbkdf2-sha256$1000$c2FsdA==",
        QStringList{parts[0], "x", parts[2], parts[3]}.join('$'),
        QStringList{parts[0], "0", parts[2], parts[3]}.join('$'),
        QStringList{parts[0], "2000000000", parts[2], parts[3]}.join('$'),
        QStringList{parts[0], parts[1], "", parts[3]}.join('$'),
        QStringList{parts[0], parts[1], parts[2], ""}.join('$'),
        QStringList{parts[0], parts[1], parts[2], QString(QByteArray(4096, 'A'))}.join('$'),
        QStringList{parts[0], parts[1], parts[2], parts[3], "x"}.join('$'),
        QStringList{parts[0], "10", parts[2], parts[3]}.join('$'),
    };
    for (const QString &stored : damaged)
        EXPECT_FALSE(PasswordDigest::matches("1234", stored)) << stored.toStdString();
    // The same parts joined unchanged still match, so the refusals above come from the damage and
    // not from splitting and joining.
    EXPECT_TRUE(PasswordDigest::matches("1234", parts.join('$')));
}

} // namespace
