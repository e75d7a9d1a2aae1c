// Files of secrets: closed to others when written, refused when open to them.
#include "privatejsonfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PrivateJsonFile, WritesForItsOwnerOnlyAndReadsBackWhatItWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts");
    QString error;
    ASSERT_TRUE(PrivateJsonFile::write(path, {{"operator", "s3cret"}}, &error)) << error.toStdString();
    // Qt reports the owner's rights and those of the current user separately. The test owns the
    // file, so mode 0600 shows up as all four flags.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser);
    QJsonObject read;
    ASSERT_TRUE(PrivateJsonFile::read(path, read, &error)) << error.toStdString();
    EXPECT_EQ(read, QJsonObject({{"operator", "s3cret"}}));
}

TEST(PrivateJsonFile, RefusesAFileOthersMayReadOrThatIsNoObjectAndTakesAMissingOneAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts");
    // Starts filled so that the missing file is seen to clear old content as well as to succeed.
    QJsonObject read{{"left", "over"}};
    QString error;
    EXPECT_TRUE(PrivateJsonFile::read(path, read, &error));
    EXPECT_TRUE(read.isEmpty());

    struct Case
    {
        QByteArray text;
        QFileDevice::Permissions others;
    };
    // The first two texts are valid objects, so only the extra read permission can cause the
    // refusal. The last two are private to the owner and fail on content: an array instead of an
    // object, then JSON that is cut off.
    for (const Case &c : {Case{"{\"a\": \"b\"}", QFileDevice::ReadOther}, Case{"{\"a\": \"b\"}", QFileDevice::ReadGroup},
                          Case{"[1, 2]", {}}, Case{"{\"a\": ", {}}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        // Replaces the whole permission set, so the group access of one case does not carry over
        // to the next on the same path.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | c.others));
        // Cleared so that a message from the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(PrivateJsonFile::read(path, read, &error)) << c.text.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(read.isEmpty());
    }
}
