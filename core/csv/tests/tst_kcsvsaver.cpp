/*
 * Checks what saveFile writes byte for byte, that the loader reads it back, and where failures are
 * reported. A saver used in a worker thread collects failures in its list; one used in the
 * application thread shows a box for a file it cannot open and leaves the list empty, while a
 * cancelled question goes to the list there too. Settings and files live in the fixture's folder,
 * so the remembered folder can be checked after a save.
 */
#include "kcsvloader.h"
#include "kcsvsaver.h"

#include "csvtestfiles.h"
#include "messageboxrecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

using KCSVSaverTest = CsvFileTest;

} // namespace

TEST_F(KCSVSaverTest, WritesQuotedFieldsAsUtf16WithMark)
{
    // The row without fields leaves no trace in the file, not even a line feed. The comma needs no
    // quotes while the delimiter is a tab; the carriage return at the end of the last row does.
    const Rows rows = {{"h1", "h2"}, {"a\tb", "c\"d"}, {"e\nf", "g"}, {}, {"plain, text", "cr\r"}};
    KCSVSaver saver;
    ASSERT_TRUE(saver.saveFile(rows, path(QStringLiteral("out.txt"))));
    EXPECT_EQ(readAll(path(QStringLiteral("out.txt"))),
              utf16le("h1\th2\n\"a\tb\"\t\"c\"\"d\"\n\"e\nf\"\tg\nplain, text\t\"cr\r\"\n"));
}

TEST_F(KCSVSaverTest, CsvFormatWithoutMark)
{
    KCSVSaver saver;
    saver.setFileFormat(KCSVInterface::CsvFormat);
    saver.setGenerateByteOrderMark(false);
    // With commas the roles turn: the comma is quoted and the tab is written bare.
    ASSERT_TRUE(saver.saveFile({{"a,b", "c\td"}}, path(QStringLiteral("out.csv"))));
    EXPECT_EQ(readAll(path(QStringLiteral("out.csv"))), utf16le("\"a,b\",c\td\n", false));
}

TEST_F(KCSVSaverTest, WrittenTablesReadBackUnchanged)
{
    // Each row has as many fields as the first, since the loader fills short ones up to the
    // header's width. U+010D and U+0D05 are 0D 01 and 05 0D in UTF-16LE: a carriage return looked
    // for byte by byte would be found in both.
    const Rows rows = {{"name", "note", "value"},
                       {"x\"\"y", "line one\nline two", "1"},
                       {"tab\there", "", "\"quoted\""},
                       {"carriage return\r", "\rfirst", "at the end of the row\r"},
                       {QString::fromUtf8("\u010D\u0D05"), "end", "3"}};
    for (const auto format : {KCSVInterface::TxtFormat, KCSVInterface::CsvFormat}) {
        SCOPED_TRACE(format);
        Rows readBack;
        bool saved = false;
        bool loaded = false;
        runInWorkerThread([&] {
            KCSVSaver saver;
            saver.setFileFormat(format);
            saved = saver.saveFile(rows, path(QStringLiteral("round.txt")));
            KCSVLoader loader;
            loader.setFileFormat(format);
            loaded = loader.openFile(path(QStringLiteral("round.txt")));
            readBack = loader.fileContent();
        });
        EXPECT_TRUE(saved);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(readBack, rows);
    }
}

// A failure names what failed, then the file that was not written and why.
TEST_F(KCSVSaverTest, FailuresOutsideTheApplicationThreadGoToTheErrorList)
{
    // /dev/full exists and is no regular file, so saveFile writes it in place: opening works, and
    // the error shows when the buffered text is written out.
    const struct
    {
        const char *name;
        QString fileName;
        QStringList errors;
    } cases[] = {
        {"no file name", QString(), {"The file name is empty."}},
        {"folder missing", path(QStringLiteral("missing/out.txt")),
         {"File cannot be opened.\n" + path(QStringLiteral("missing/out.txt"))
          + " was not written: No such file or directory"}},
        {"device full", QStringLiteral("/dev/full"),
         {"File cannot be written.\n/dev/full was not written: No space left on device"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // True at first, so that the check below proves saveFile returned false.
        bool saved = true;
        QStringList errors;
        runInWorkerThread([&] {
            KCSVSaver saver;
            saved = saver.saveFile({{"a", "b"}}, c.fileName);
            errors = saver.errorMessageList();
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(errors, c.errors);
    }
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(KCSVSaverTest, UnopenableFileShowsAWarningInTheApplicationThread)
{
    KCSVSaver saver;
    EXPECT_FALSE(saver.saveFile({{"a"}}, path(QStringLiteral("missing/out.txt"))));
    EXPECT_TRUE(saver.errorMessageList().isEmpty());

    expectOneBox(QMessageBox::Warning, QStringLiteral("File cannot be opened."),
                 "File cannot be opened.\n" + path(QStringLiteral("missing/out.txt"))
                     + " was not written: No such file or directory");
}

TEST_F(KCSVSaverTest, FormatQuestionCancelsBeforeTouchingTheFile)
{
    KCSVSaver saver;
    saver.setAskFormatEachTime(true);
    MessageBoxRecorder::setAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(saver.saveFile({{"a"}}, path(QStringLiteral("out.txt"))));
    EXPECT_EQ(saver.errorMessageList(), QStringList{"User canceled operation."});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.txt"))));
    ASSERT_EQ(MessageBoxRecorder::requests().count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::requests().first().text.startsWith(
        QStringLiteral("The import/export file will process as TXT format.")));

    // The question comes before the folder is remembered, so a cancelled export leaves the setting
    // unwritten.
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    EXPECT_FALSE(settings.contains(QStringLiteral("default_dir")));
}

TEST_F(KCSVSaverTest, RemembersTheFolderOfTheExportedFile)
{
    const QString folder = QDir(m_dir.path()).absoluteFilePath(QStringLiteral("exports"));
    // saveFile makes no folders; without this the save would fail on opening.
    ASSERT_TRUE(QDir().mkpath(folder));
    KCSVSaver saver;
    ASSERT_TRUE(saver.saveFile({{"a"}}, folder + QStringLiteral("/out.txt")));
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    EXPECT_EQ(settings.value(QStringLiteral("default_dir")).toString(), folder);
}
