/*
 * Drives the adding, modifying, renaming and copying of tags through TagSystem and reads the
 * resulting table rows back through EditorTagDatabase. Two fixtures extend a base fixture whose
 * SetUp must run first, since it fills the pointer their own setup uses. TagSystem's list of names
 * is checked beside the rows, because a failed statement must leave both as they were. Failures
 * are forced by renaming the table or by triggers that abort, and are then observed as recorded
 * message boxes or captured log lines.
 */
#include "commandtesting.h"
#include "editortagdatabase.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"
#include "tagsystem.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// name, access, connector_id, data_type, address, scan_time, scale,
// addition, default_value, user_log, user_log_comment
QStringList row(const QString &name, int access, int link, int type, const QString &address, int scale)
{
    // The id is left out, scan_time is fixed at 1, and the last four columns at 0, 0, 0 and empty.
    // So row("Motor", 0, 2, 4, "HR1", 1) stands for Motor, 0, 2, 4, HR1, 1, 1, 0, 0, 0 and an
    // empty comment.
    return {name, QString::number(access), QString::number(link), QString::number(type), address, "1",
            QString::number(scale), "0", "0", "0", ""};
}

class TagEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        tags = db.tags();
        // The recorder is static, so a box left by an earlier test would break the checks that
        // none was shown.
        MessageBoxRecorder::clear();
    }

    EditorTagDatabase db;
    TagSystem *tags = nullptr;
};

TEST_F(TagEditing, AddTagInsertsANewNameOnce)
{
    EXPECT_TRUE(tags->addTag("Motor", "HR1", 2, 4, 1));
    // addTag takes the address second, row() takes it fifth. The access it stores is 0, where
    // modifyTag stores 1.
    EXPECT_EQ(db.row("Motor"), row("Motor", 0, 2, 4, "HR1", 1));
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor"}));

    // Names that are taken or belong to system and recipe tags are refused.
    for (const char *name : {"Motor", "", "S>Current_screen", "s>own", "R>1_1"})
        EXPECT_FALSE(tags->addTag(name, "HR9", 3, 5, 2)) << name;
    // The refused call for Motor carried HR9, 3, 5 and 2, so the unchanged row shows that a
    // duplicate name does not overwrite.
    EXPECT_EQ(db.row("Motor"), row("Motor", 0, 2, 4, "HR1", 1));
    EXPECT_EQ(db.count("S>Current_screen"), 0);
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor"}));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(TagEditing, TextsAreStoredAsGiven)
{
    // Both kinds of quote, a semicolon and a comment mark would end the literal early if the name
    // were pasted into a statement.
    const QString name = "it's \"quoted\"; drop table custom_tag_table; --";
    EXPECT_TRUE(tags->addTag(name, "D'1", 1, 8, 10));
    EXPECT_EQ(db.row(name), row(name, 0, 1, 8, "D'1", 10));
    EXPECT_TRUE(tags->modifyTag(name, "'); --", 1, 8, 12));
    EXPECT_EQ(db.row(name), row(name, 1, 1, 8, "'); --", 12));
    // The first row of an empty table gets id 1, and the modified tag still has it: the row was
    // updated, not replaced by a second one.
    EXPECT_EQ(tags->getIdByTagName(name), 1);
}

TEST_F(TagEditing, ModifyTagAddsANewNameThenUpdatesIt)
{
    EXPECT_TRUE(tags->modifyTag("Pump", "HR2", 3, 7, 2));
    EXPECT_EQ(db.row("Pump"), row("Pump", 1, 3, 7, "HR2", 2));

    ASSERT_TRUE(tags->addTag("Motor", "HR1", 2, 4, 1));
    // Moves the columns that no argument of modifyTag covers away from their defaults. The row
    // compared below then shows that an update resets them: addition 5 to 0, default_value 6 to 0,
    // user_log 1 to 0, the comment to empty and scan_time 0 to 1.
    ASSERT_TRUE(db.exec("update custom_tag_table set addition = 5, default_value = 6, user_log = 1,"
                        " user_log_comment = 'x', scan_time = 0 where name = 'Motor'"));
    EXPECT_TRUE(tags->modifyTag("Motor", "HR8", 4, 3, 1));
    EXPECT_EQ(db.row("Motor"), row("Motor", 1, 4, 3, "HR8", 1));
    EXPECT_EQ(db.count("Motor"), 1);
    // Modifying Motor neither lists it twice nor moves it: the order is that of insertion.
    EXPECT_EQ(tags->getTagNames(), QStringList({"Pump", "Motor"}));

    EXPECT_FALSE(tags->modifyTag("", "HR1", 1, 1, 1));
    EXPECT_EQ(db.count(""), 0);
}

TEST_F(TagEditing, ADefaultTagIsAnInternalInt8Tag)
{
    tags->addDafaultTag("Valve");
    EXPECT_EQ(db.row("Valve"), row("Valve", 0, 0, 1, "", 1));
    tags->addDafaultTag("Valve");
    tags->addDafaultTag("");
    EXPECT_EQ(db.count("Valve"), 1);
    EXPECT_EQ(db.count(""), 0);
    EXPECT_EQ(tags->getTagNames(), QStringList({"Valve"}));
}

TEST_F(TagEditing, FailedChangesAreReportedAndChangeNothing)
{
    ASSERT_TRUE(tags->addTag("Motor", "HR1", 2, 4, 1));
    // With the table renamed, statements on custom_tag_table fail while the rows survive for the
    // comparison at the end.
    ASSERT_TRUE(db.exec("alter table custom_tag_table rename to kept_tags"));

    EXPECT_FALSE(tags->addTag("Fan", "HR2", 2, 4, 1));
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Warning, "Error", "Insert tag error."));
    // The list still answers although its table is gone, so it is held in memory, and a failed
    // insert must not extend it.
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor"}));

    MessageBoxRecorder::clear();
    // Motor is in the list of names, so this goes down the update path; Pump below is not, so it
    // goes down the insert path and shows the insert message instead.
    EXPECT_FALSE(tags->modifyTag("Motor", "HR3", 2, 4, 1));
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Warning, "Modify tag error"));

    // A new name that cannot be added is not reported as modified.
    MessageBoxRecorder::clear();
    EXPECT_FALSE(tags->modifyTag("Pump", "HR3", 2, 4, 1));
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Warning, "Error", "Insert tag error."));
    EXPECT_FALSE(MessageBoxRecorder::wasShown(QMessageBox::Warning, "Modify tag error"));

    MessageBoxRecorder::clear();
    // This call is checked through the message box, as no result of it is looked at.
    tags->addDafaultTag("Valve");
    EXPECT_TRUE(MessageBoxRecorder::wasShown(QMessageBox::Warning, "Error", "Insert tag error."));

    ASSERT_TRUE(db.exec("alter table kept_tags rename to custom_tag_table"));
    EXPECT_EQ(db.row("Motor"), row("Motor", 0, 2, 4, "HR1", 1));
    EXPECT_EQ(db.count("Fan") + db.count("Valve") + db.count("Pump"), 0);
}

class TagRenaming : public TagEditing
{
protected:
    // Motor-2 and c.d-3 exist without Motor and c.d, so that the numbered forms alone can block a
    // name. axbb1 is there to be hit by a name wrongly read as a pattern.
    void SetUp() override
    {
        TagEditing::SetUp();
        for (const char *name : {"Motor-2", "Pump", "axbb1", "c.d-3"})
            ASSERT_TRUE(tags->addTag(name, "HR1", 2, 4, 1));
    }

    int pumpId() const { return tags->getIdByTagName("Pump"); }
};

TEST_F(TagRenaming, ATagTakesAFreeName)
{
    // The id has to be read before the rename, since pumpId() looks it up by the name that is
    // about to vanish.
    const int id = pumpId();
    tags->setTagNameById("Conveyor", id);
    EXPECT_EQ(tags->getTagNameById(id), QString("Conveyor"));
    EXPECT_TRUE(tags->getTagNames().contains("Conveyor"));
    EXPECT_FALSE(tags->getTagNames().contains("Pump"));
}

TEST_F(TagRenaming, ANameTakenAloneOrNumberedIsRefused)
{
    const int id = pumpId();
    // Motor is blocked by Motor-2 and c.d by c.d-3, while Motor-2 is taken exactly. Pump is the
    // tag's own name, so it stays as it is.
    for (const char *name : {"Motor", "Motor-2", "c.d", "Pump"}) {
        tags->setTagNameById(name, id);
        EXPECT_EQ(tags->getTagNameById(id), QString("Pump")) << name;
    }
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor-2", "Pump", "axbb1", "c.d-3"}));
}

TEST_F(TagRenaming, RegularExpressionCharactersInANameMatchLiterally)
{
    // As a pattern, "a.b+(1)" would take "axbb1" for itself, and "(" would not compile.
    const int id = pumpId();
    tags->setTagNameById("a.b+(1)", id);
    EXPECT_EQ(tags->getTagNameById(id), QString("a.b+(1)"));
    tags->setTagNameById("(", tags->getIdByTagName("axbb1"));
    EXPECT_EQ(db.count("("), 1);
    // The tag is now called "(", so its id is looked up under that. The new name is refused
    // because c.d-3 is still there.
    tags->setTagNameById("c.d", tags->getIdByTagName("("));
    EXPECT_EQ(db.count("c.d"), 0);
}

TEST_F(TagRenaming, AFailedRenameWritesTheStatementAndTheError)
{
    // The trigger aborts updates but not selects, so the id lookup still works and the rename
    // itself is what fails.
    ASSERT_TRUE(db.exec("create trigger refuse before update on custom_tag_table begin"
                        " select raise(abort, 'renames refused'); end"));
    MessageCapture capture;
    tags->setTagNameById("Conveyor", pumpId());
    const QStringList lines = capture.linesContaining("update custom_tag_table set name");
    // Fatal on purpose: first() below needs a non-empty list. Statement and error text must share
    // this one line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("renames refused")) << qPrintable(lines.first());
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor-2", "Pump", "axbb1", "c.d-3"}));
}

class TagCopies : public TagEditing
{
protected:
    void SetUp() override
    {
        TagEditing::SetUp();
        // Scale 7 differs from the scale 1 that plain copies get, so a scale taken over from the
        // original would show.
        ASSERT_TRUE(tags->addTag("Motor", "HR1", 2, 4, 7));
        motorId = tags->getIdByTagName("Motor");
        ASSERT_NE(motorId, -1);
    }

    QStringList namesOf(const QList<int> &ids) const
    {
        QStringList names;
        for (int id : ids)
            names << tags->getTagNameById(id);
        return names;
    }

    int motorId = -1;
};

TEST_F(TagCopies, CopiesOfATagTakeTheNextNumbersOfItsName)
{
    const QList<int> ids = tags->addTags(motorId, 2);
    EXPECT_EQ(namesOf(ids), QStringList({"Motor-1", "Motor-2"}));
    EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 2);
    EXPECT_FALSE(ids.contains(motorId));
    // Link and data type of the tag; no address, scale 1, read/write.
    EXPECT_EQ(db.row("Motor-1"), row("Motor-1", 1, 2, 4, "", 1));
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor", "Motor-1", "Motor-2"}));

    // Numbering goes on from the highest number in use: after 1, 2 and 7 comes 8, and the gap from
    // 3 to 6 stays open.
    ASSERT_TRUE(tags->addTag("Motor-7", "HR9", 2, 4, 1));
    EXPECT_EQ(namesOf(tags->addTags(motorId, 1)), QStringList({"Motor-8"}));
}

TEST_F(TagCopies, APatternGivesTheBaseNameAddressAndScale)
{
    CommunicatorCommand command;
    command.address = "HR10";
    command.length = 3;
    // The pair replaces name, address and scale (its length), while link 2 and type 4 still come
    // from Motor. Fan is free, so the first copy takes it bare and numbers start at the second;
    // the copies share the address HR10.
    const QList<int> ids = tags->addTags(motorId, qMakePair(QString("Fan"), command), 3);
    EXPECT_EQ(namesOf(ids), QStringList({"Fan", "Fan-1", "Fan-2"}));
    EXPECT_EQ(db.row("Fan"), row("Fan", 1, 2, 4, "HR10", 3));
    EXPECT_EQ(db.row("Fan-2"), row("Fan-2", 1, 2, 4, "HR10", 3));
}

TEST_F(TagCopies, RegularExpressionCharactersInTheBaseNameMatchLiterally)
{
    ASSERT_TRUE(tags->addTag("a.b+(1)", "HR1", 2, 4, 1));
    // Read as a pattern, a.b+(1) would also match axbb1, and the 5 would push the first copy to
    // number 6 instead of 1.
    ASSERT_TRUE(tags->addTag("axbb1-5", "HR1", 2, 4, 1));
    const QList<int> ids = tags->addTags(tags->getIdByTagName("a.b+(1)"), 2);
    EXPECT_EQ(namesOf(ids), QStringList({"a.b+(1)-1", "a.b+(1)-2"}));

    CommunicatorCommand command;
    command.address = "HR2";
    EXPECT_EQ(namesOf(tags->addTags(motorId, qMakePair(QString("(x"), command), 1)), QStringList({"(x"}));
}

TEST_F(TagCopies, NothingIsCopiedWithoutANameToCopy)
{
    // An unknown id comes back as the sole entry of the list, whereas an empty base name or a
    // count of 0 gives an empty list.
    EXPECT_EQ(tags->addTags(999, 2), QList<int>({999}));
    EXPECT_TRUE(tags->addTags(motorId, qMakePair(QString(""), CommunicatorCommand()), 2).isEmpty());
    EXPECT_TRUE(tags->addTags(motorId, 0).isEmpty());
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor"}));
}

TEST_F(TagCopies, FailedCopiesAreLoggedAndHaveNoId)
{
    ASSERT_TRUE(db.exec("create trigger refuse before insert on custom_tag_table begin"
                        " select raise(abort, 'copies refused'); end"));
    MessageCapture capture;
    // A failed copy keeps its place as -1, so the result still has as many entries as copies were
    // asked for; callers must check them before use.
    EXPECT_EQ(tags->addTags(motorId, 2), QList<int>({-1, -1}));
    EXPECT_EQ(capture.linesContaining("Add Tag error : ").size(), 2);
    EXPECT_TRUE(capture.contains("copies refused"));
    EXPECT_EQ(tags->getTagNames(), QStringList({"Motor"}));
}

} // namespace
