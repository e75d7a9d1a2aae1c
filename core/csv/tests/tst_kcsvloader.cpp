/*
 * Checks the loader's rows, messages and progress on files written byte by byte into the test's
 * folder. In a worker thread the messages are read from the loader's own lists and no box may
 * appear; in the application thread the recorder is asked for the boxes. A test first calls
 * openFile, which parses and reports errors, then fileContent, which hands over the rows and
 * passes on the warnings.
 */
#include "kcsvloader.h"

#include "csvtestfiles.h"
#include "messageboxrecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

// Precedes the warnings only when the delimiter was switched and there is a warning to show: the
// switched file with complete lines in loadCases expects no message at all.
const QString ModifiedFormat = QStringLiteral(
    "The file format has been modified. We strongly recommend you to export the file again after final edits.");

// The lists are compared whole, so a case must give its messages in full and in order. A case with
// ok false leaves rows empty, because loadInWorker then does not ask for the content.
struct LoadCase
{
    const char *name;
    QString text;
    QString delimiter;
    bool ok;
    Rows rows;
    QStringList errors;
    QStringList warnings;
    // What fileContent adds to the error list outside the application thread.
    QStringList contentMessages;
};

struct LoadResult
{
    bool ok = false;
    Rows rows;
    QStringList errors;
    QStringList warnings;
    QStringList contentMessages;
};

// The loader is made inside the function that runs in the worker, so it lives in that thread.
// Capturing result by reference holds because runInWorkerThread returns only after the thread has
// finished.
LoadResult loadInWorker(const QString &fileName, const QString &delimiter)
{
    LoadResult result;
    runInWorkerThread([&] {
        KCSVLoader loader;
        loader.setDelimiter(delimiter);
        result.ok = loader.openFile(fileName);
        result.errors = loader.errorMessageList();
        result.warnings = loader.warningMessageList();
        if (result.ok) {
            result.rows = loader.fileContent();
            // fileContent appends to the list openFile has filled, so the entries already there
            // are skipped: with none before and two after, mid(0) keeps the title and the text of
            // the warning.
            result.contentMessages = loader.errorMessageList().mid(result.errors.count());
        }
    });
    return result;
}

const QString Tab = QStringLiteral("\t");
const QString Comma = QStringLiteral(",");

const LoadCase loadCases[] = {
    {"header line only", "h1\th2\n", Tab, false, {}, {"No content found in the imported file."}, {}, {}},
    {"comma header switches the tab loader", "alpha,beta,gamma\n1,2,3\n", Tab, true,
     {{"alpha", "beta", "gamma"}, {"1", "2", "3"}}, {}, {}, {}},
    {"switched delimiter with a short line", "alpha,beta,gamma\n1,2\n", Tab, true,
     {{"alpha", "beta", "gamma"}, {"1", "2", ""}}, {}, {"Line 2 is 1 columns short of header."},
     {"Warning: Incorrect File Format", ModifiedFormat + "\nLine 2 is 1 columns short of header."}},
    {"single comma is not detected", "alphabet,beta\nx,y\n", Tab, false, {},
     {"File format error.\nCannot detect delimiter."}, {}, {}},
    {"short header is not examined", "a,b,c\n1,2,3\n", Tab, true, {{"a,b,c"}, {"1,2,3"}}, {}, {}, {}},
    {"quoted delimiter", "h1,h2,h3\na,\"b,c\",d\n", Comma, true, {{"h1", "h2", "h3"}, {"a", "b,c", "d"}}, {}, {},
     {}},
    {"doubled quotes", "h\n\"x\"\"y\"\n", Tab, true, {{"h"}, {"x\"y"}}, {}, {}, {}},
    {"quoted field over two lines", "h1\th2\th3\na\t\"line one\nline two\"\tc\nz\n", Tab, true,
     {{"h1", "h2", "h3"}, {"a", "line one\nline two", "c"}, {"z", "", ""}}, {},
     {"Line 4 is 2 columns short of header."},
     {"Warning: Incorrect File Format", "Line 4 is 2 columns short of header."}},
    {"trailing delimiter adds a field", "h1\th2\na\tb\t\n", Tab, true, {{"h1", "h2"}, {"a", "b", ""}}, {},
     {"Line 2 is 1 columns more of header."},
     {"Warning: Incorrect File Format", "Line 2 is 1 columns more of header."}},
    {"blank before a quote is no quoting", "h1\th2\th3\n \"a\tb\"\tc\n", Tab, true,
     {{"h1", "h2", "h3"}, {" \"a", "b\"", "c"}}, {}, {}, {}},
    {"quote open at the end of the file", "h1\th2\na\t\"open\n", Tab, false, {}, {"Format error at line 3"}, {},
     {}},
    {"empty lines are skipped", "h1\th2\n\na\tb\n\n", Tab, true, {{"h1", "h2"}, {"a", "b"}}, {}, {}, {}},
    {"more than two warnings are cut short", "h1\th2\na\nb\nc\n", Tab, true,
     {{"h1", "h2"}, {"a", ""}, {"b", ""}, {"c", ""}}, {},
     {"Line 2 is 1 columns short of header.", "Line 3 is 1 columns short of header.",
      "Line 4 is 1 columns short of header."},
     {"Warning: Incorrect File Format",
      "Line 2 is 1 columns short of header.\nLine 3 is 1 columns short of header.\n..."}},
    {"carriage return line ends", "h1\th2\r\na\tb\r\n", Tab, true, {{"h1", "h2"}, {"a", "b"}}, {}, {}, {}},
};

class KCSVLoaderTest : public CsvFileTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString written = path(name);
        // A fatal assertion needs a function returning void, so a failed write is only recorded
        // here and the test goes on.
        EXPECT_TRUE(writeAll(written, bytes));
        return written;
    }
};

} // namespace

TEST_F(KCSVLoaderTest, ParsesFilesInAWorkerThread)
{
    for (const LoadCase &c : loadCases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name; writeAll truncates, so nothing of a longer earlier case
        // remains.
        const LoadResult result = loadInWorker(writeFile(QStringLiteral("case.txt"), utf16le(c.text)), c.delimiter);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.warnings, c.warnings);
        EXPECT_EQ(result.rows, c.rows);
        EXPECT_EQ(result.contentMessages, c.contentMessages);
    }
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(KCSVLoaderTest, ByteOrderMarkChoosesTheEncoding)
{
    // The accented letter tells the encodings apart: U+00E9 is E9 00 in UTF-16LE, 00 E9 in
    // UTF-16BE and C3 A9 in UTF-8. A file without a mark must be read as UTF-16LE, the loader's
    // default.
    const Rows expected = {{QString::fromUtf8("h\u00e9"), "b"}, {"c", "d"}};
    const QString text = QString::fromUtf8("h\u00e9\tb\nc\td\n");
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray utf16be("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16be.append(static_cast<char>(c.unicode() >> 8));
        utf16be.append(static_cast<char>(c.unicode() & 0xFF));
    }
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"UTF-16LE with mark", utf16le(text)},
        {"UTF-16LE without mark", utf16le(text, false)},
        {"UTF-16BE with mark", utf16be},
        {"UTF-8 with mark", utf8},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const LoadResult result = loadInWorker(writeFile(QStringLiteral("bom.txt"), file.bytes), Tab);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.rows, expected);
    }
}

TEST_F(KCSVLoaderTest, EmptyFileNameOutsideTheApplicationThreadIsAnError)
{
    QStringList afterOpen;
    QStringList afterContent;
    // Starts with a row in it, so that the final check proves fileContent returned an empty list.
    Rows rows = {{"unchanged"}};
    runInWorkerThread([&] {
        KCSVLoader loader;
        EXPECT_FALSE(loader.openFile());
        afterOpen = loader.errorMessageList();
        rows = loader.fileContent();
        afterContent = loader.errorMessageList();
    });
    EXPECT_EQ(afterOpen, QStringList{"The file name is empty."});
    // fileContent does not clear the list: it adds a title and a text behind the error openFile
    // left.
    EXPECT_EQ(afterContent,
              (QStringList{"The file name is empty.", "File cannot be loaded.", "Please select a file."}));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

// A file the operator brings may be of any size: one over the limit is
// refused before it is read.
TEST_F(KCSVLoaderTest, AFileLargerThanTheLimitIsRefusedUnread)
{
    QByteArray text("a\tb\n");
    // The first line takes 4 bytes and the filler the rest, which makes exactly MaxFileBytes + 1,
    // the smallest size that must be refused.
    text += QByteArray(int(KCSVLoader::MaxFileBytes) + 1 - text.size(), '1');
    const LoadResult result = loadInWorker(writeFile(QStringLiteral("large.txt"), text), Tab);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("The file is larger than 16 MiB.")});
}

TEST_F(KCSVLoaderTest, FormatErrorIsShownAsNumberedEntryInTheApplicationThread)
{
    KCSVLoader loader;
    EXPECT_FALSE(loader.openFile(writeFile(QStringLiteral("bad.txt"), utf16le("alphabet,beta\nx,y\n"))));

    const auto requests = MessageBoxRecorder::requests();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.first().title, QStringLiteral("File Format Error."));
    // The box numbers its entries; a worker thread gets the same entry without the number.
    EXPECT_EQ(requests.first().text, QStringLiteral("1. File format error.\nCannot detect delimiter."));
    EXPECT_EQ(requests.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(KCSVLoaderTest, UnopenableFileReportsThroughAnInformationBox)
{
    KCSVLoader loader;
    EXPECT_FALSE(loader.openFile(path(QStringLiteral("missing.txt"))));
    // Asking for rows after the failed open must not raise a second box, which expectOneBox below
    // would count.
    EXPECT_TRUE(loader.fileContent().isEmpty());

    expectOneBox(QMessageBox::Information, QStringLiteral("File cannot be opened."),
                 QStringLiteral("Please select the right file."));
}

TEST_F(KCSVLoaderTest, WarningsAreShownWithTheRows)
{
    KCSVLoader loader;
    ASSERT_TRUE(loader.openFile(writeFile(QStringLiteral("short.txt"), utf16le("h1\th2\th3\na\n"))));
    EXPECT_EQ(loader.fileContent(), (Rows{{"h1", "h2", "h3"}, {"a", "", ""}}));

    const auto requests = MessageBoxRecorder::requests();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.first().title, QStringLiteral("Warning: Incorrect File Format"));
    // One field under three headers is 3 - 1 = 2 columns short; with the delimiter unchanged, the
    // notice on a modified format stays out.
    EXPECT_EQ(requests.first().text, QStringLiteral("Line 2 is 2 columns short of header."));
}

TEST_F(KCSVLoaderTest, ReportsProgressAndRemembersTheFolder)
{
    KCSVLoader loader;
    // Attached before openFile, because the signals are sent while it runs.
    QSignalSpy progress(&loader, &KCSVLoader::updateStatus);
    const QString path = writeFile(QStringLiteral("three.txt"), utf16le("h\n\"a\nb\"\nc\n"));
    ASSERT_TRUE(loader.openFile(path));

    ASSERT_EQ(progress.count(), 4);
    EXPECT_EQ(progress.at(0).at(0).toString(), QStringLiteral("total lines"));
    EXPECT_EQ(progress.at(0).at(1).toInt(), 4);
    // The quoted field consumes two lines: the count jumps from 1 to 3.
    EXPECT_EQ(progress.at(1).at(0).toString(), QStringLiteral("current line"));
    EXPECT_EQ(progress.at(1).at(1).toInt(), 1);
    EXPECT_EQ(progress.at(2).at(1).toInt(), 3);
    EXPECT_EQ(progress.at(3).at(1).toInt(), 4);

    // Opens the store by the names SetUp registered, so it reads from the test's folder and not
    // from the user's own settings.
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    EXPECT_EQ(settings.value(QStringLiteral("default_dir")).toString(), QDir(m_dir.path()).absolutePath());
}

TEST_F(KCSVLoaderTest, FormatQuestionCanCancelTheImport)
{
    const QString path = writeFile(QStringLiteral("ok.txt"), utf16le("h\nv\n"));
    KCSVLoader loader;
    loader.setFileFormat(KCSVInterface::CsvFormat);
    loader.setAskFormatEachTime(true);

    // The answer is set before the call, since openFile asks the question before it returns.
    MessageBoxRecorder::setAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(loader.openFile(path));
    EXPECT_EQ(loader.errorMessageList(), QStringList{"User canceled operation."});

    MessageBoxRecorder::setAnswer(QMessageBox::Ok);
    EXPECT_TRUE(loader.openFile(path));
    EXPECT_EQ(loader.fileContent(), (Rows{{"h"}, {"v"}}));

    const auto requests = MessageBoxRecorder::requests();
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.first().title, QStringLiteral("Import/Export File"));
    EXPECT_TRUE(requests.first().text.startsWith(QStringLiteral("The import/export file will process as CSV format.")));
    EXPECT_TRUE(requests.first().text.endsWith(QStringLiteral("Do you want to procced?")));
    EXPECT_EQ(requests.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(requests.first().defaultButton, QMessageBox::Cancel);
}

TEST_F(KCSVLoaderTest, FileFormatSetsDelimiter)
{
    KCSVLoader loader;
    EXPECT_EQ(loader.delimiter(), QStringLiteral("\t"));
    loader.setFileFormat(KCSVInterface::CsvFormat);
    EXPECT_EQ(loader.delimiter(), QStringLiteral(","));
    loader.setFileFormat(KCSVInterface::TxtFormat);
    EXPECT_EQ(loader.delimiter(), QStringLiteral("\t"));
    loader.setFileFormat(static_cast<KCSVInterface::FileFormat>(7));
    EXPECT_EQ(loader.delimiter(), QStringLiteral("\t"));
    EXPECT_EQ(loader.textCodec()->name(), QByteArray("UTF-16LE"));
}

// A quoted field made of very many pieces (delimiters and lines inside the
// quotes) is read whole. At these sizes a parse that rescans the field for
// every piece takes minutes and runs into the test's time limit.
TEST_F(KCSVLoaderTest, FieldsOfManyPiecesLoadWhole)
{
    QString json = QStringLiteral("[");
    // Each object puts 5 commas inside the quotes, 500,000 in all, and each would split the field
    // if taken for a delimiter. With the quotes doubled the text is about 11 million bytes in
    // UTF-16, under the loader's limit of 16 MiB; twice the count would go past it and meet the
    // refusal instead.
    for (int i = 0; i < 100000; ++i)
        json += QStringLiteral("{\"id\":%1,\"tags\":[\"a\",\"b\"],\"text\":\"x,y\"},").arg(i);
    json += QStringLiteral("{}]");
    QString quotedJson = json;
    quotedJson.replace(QStringLiteral("\""), QStringLiteral("\"\""));

    QString lines;
    for (int i = 0; i < 100000; ++i)
        lines += QStringLiteral("line %1\twith a tab\n").arg(i);
    // Drops the last line feed, so the closing quote follows the text directly and the field has
    // no empty last line.
    lines.chop(1);

    const struct
    {
        const char *name;
        QString delimiter;
        QString text;
        Rows rows;
    } cases[] = {
        {"a column holding a JSON array", Comma, "id,json,after\n1,\"" + quotedJson + "\",end\n",
         {{"id", "json", "after"}, {"1", json, "end"}}},
        {"a field over many lines", Tab, "h1\th2\th3\n\"" + lines + "\"\tb\tc\n",
         {{"h1", "h2", "h3"}, {lines, "b", "c"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadInWorker(writeFile(QStringLiteral("long.txt"), utf16le(c.text)), c.delimiter);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.warnings.isEmpty());
        // EXPECT_EQ would print both tables with their huge fields on a failure.
        EXPECT_TRUE(result.rows == c.rows) << "rows differ";
    }
}
