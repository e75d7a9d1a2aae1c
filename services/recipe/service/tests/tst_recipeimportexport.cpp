// A group's recipes to and from UTF-16 tab-separated text: files read and
// written by Python's codecs and csv modules as an outside party, the
// operator's answers through the message-box hook, damaged files refused
// with nothing changed.
#include "driveselectexportdialog.h"
#include "driveselectimportdialog.h"
#include "fakestorage.h"
#include "filesysservice.h"
#include "messageboxrecorder.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"
#include "waituntil.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <thread>

using RecipeTesting::sqlite3;

namespace {

// Reads a recipe file into JSON rows, or writes JSON rows as one.
const char *PythonCsv = R"(
import codecs, csv, json, sys
mode, path = sys.argv[1], sys.argv[2]
if mode == 'read':
    with codecs.open(path, 'r', 'utf-16') as f:
        print(json.dumps(list(csv.reader(f, delimiter='\t'))))
else:
    with open(path, 'wb') as f:
        f.write(codecs.BOM_UTF16_LE)
        text = ''.join('\t'.join(row) + '\n' for row in json.loads(sys.argv[3]))
        f.write(text.encode('utf-16-le'))
)";

// The dialog of that class on screen, if there is one.
template<class Dialog>
Dialog *shown()
{
    // Hidden windows are in this list too, so a dialog also has to be visible to count.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    // Null means not on screen yet, which lets waitUntil() use the function as its condition.
    return nullptr;
}

// Returns the script's output and its errors together, so a Python traceback reaches the failing
// check. A successful write prints nothing.
QString python(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", PythonCsv} + arguments);
    // This text is neither empty nor JSON, so writeImport() fails on it and readExport() finds no
    // rows.
    if (!process.waitForFinished(10000))
        return QStringLiteral("<python did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// Runs in runtime mode on two groups. Group 1 has a number, a text and a float field, and the text
// of recipe 20 holds a tab and a quote, the characters a tab-separated file has to escape. Group 2
// has three fields but no recipes. Files are written and read by Python, so a mistake shared by
// the service's own reader and writer cannot hide.
class RecipeImportExportTest : public RecipeServiceTest
{
protected:
    RecipeImportExportTest()
        : RecipeServiceTest(
              true, {recipeGroup(1, QStringLiteral("Mixes"), {"d100", "text8", "f120"}, {10, 20, 30},
                                 {QJsonArray{20, "slow", 0.25}, QJsonArray{50, "a\tb\"c", 0.5}, QJsonArray{90, "fast", 0.75}}),
                     recipeGroup(2, QStringLiteral("Empty"), {"d100", "d101", "d102"}, {}, {})})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecipeServiceTest::SetUp());
        // The fixture owns the dialogs and the service keeps using them, so TearDown() has to take
        // them back before the fixture is destroyed.
        m_service->setFileDialogs(&m_dialogs);
        // The recorder is shared by the tests, so requests and answer are reset both before and
        // after each one.
        MessageBoxRecorder::clear();
        MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
        // A recipe has one name column per language, so every row the tests build depends on this
        // count.
        m_languages = RecipeDataCache::getLocalCount();
        m_dialogs.exportPath = m_project.app().filePath(QStringLiteral("export.txt"));
        m_dialogs.importPath = m_project.app().filePath(QStringLiteral("import.txt"));
    }
    void TearDown() override
    {
        MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
        MessageBoxRecorder::clear();
        // GoogleTest calls TearDown() even when the set-up failed, and then there may be no
        // service.
        if (m_service)
            m_service->setFileDialogs(nullptr);
    }

    QStringList nameColumns() const
    {
        QStringList columns;
        // The list of supported languages can be longer than the number in use, so it is cut to
        // that number.
        for (const QString &language : RecipeDataCache::getSupportLocales().mid(0, m_languages))
            columns.append(QStringLiteral("Recipe Name(%1)").arg(language));
        return columns;
    }
    // The same name for every language: with three languages "R10" gives three cells.
    QStringList names(const QString &name) const { return QStringList(name) + QStringList() + repeat(name); }
    // Starts at 1 because the caller supplies the cell of the first language itself.
    QStringList repeat(const QString &name) const
    {
        QStringList list;
        for (int i = 1; i < m_languages; ++i)
            list.append(name);
        return list;
    }
    QStringList row(const QString &name, const QStringList &values) const { return names(name) + values; }
    // The export and import tests both use this header, with the fields named F1 to F3 after the
    // name columns.
    QStringList header() const { return nameColumns() + QStringList{"F1", "F2", "F3"}; }

    // Writes the import file with Python.
    void writeImport(const QList<QStringList> &rows)
    {
        QJsonArray json;
        for (const QStringList &r : rows)
            json.append(QJsonArray::fromStringList(r));
        // The rows travel as JSON on the command line. The script joins the cells with tabs and
        // adds no quoting, so cells given here must not hold tabs, quotes or line breaks.
        const QString out = python({"write", m_dialogs.importPath,
                                    QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))});
        // Whatever the script prints is an error. The assertion ends only this function, not the
        // test that called it.
        ASSERT_TRUE(out.isEmpty()) << qPrintable(out);
    }
    QList<QStringList> readExport()
    {
        const QString out = python({"read", m_dialogs.exportPath});
        QList<QStringList> rows;
        for (const QJsonValue &r : QJsonDocument::fromJson(out.toUtf8()).array()) {
            QStringList cells;
            for (const QJsonValue &cell : r.toArray())
                cells.append(cell.toString());
            rows.append(cells);
        }
        // An ASSERT cannot be used in a function that returns a value. Output that is not a JSON
        // array, such as a traceback, gives no rows and is shown here.
        EXPECT_FALSE(rows.isEmpty()) << qPrintable(out);
        return rows;
    }

    // Imports the file that `m_dialogs` offers. The reason for a refusal is left in `m_message`,
    // which the tests compare.
    bool import(int group = 1) { return m_service->importData(m_languages, group, m_message, -1, true); }
    // What the file holds of the group, as sqlite3 prints it.
    QString stored(int group = 1) const
    {
        // Values are read as hex and in id order, so two snapshots are equal only if every byte of
        // the group's values and item settings is.
        return sqlite3(m_project.recipeFile(),
                       QStringLiteral("select rcpID, hex(\"1\"), hex(\"2\"), hex(\"3\") from Value_%1 order by rcpID;"
                                      "select hex(rcp_item_setting) from rcp_item_field_setting where rcpGrpID=%1;")
                           .arg(group));
    }
    // The recipe's values as the service holds them, in field order, each as the hex of its bytes:
    // 50 in the first field gives "3200".
    QStringList valueTexts(int recipe)
    {
        QList<QVariant> values;
        EXPECT_TRUE(m_service->getRecipeVariantList(1, recipe, values));
        QStringList texts;
        for (const QVariant &value : values)
            texts.append(QString::fromLatin1(value.toByteArray().toHex()));
        return texts;
    }

    FixedRecipeFileDialogs m_dialogs;
    QString m_message;
    int m_languages = 1;
};

TEST_F(RecipeImportExportTest, ExportReadsBackWithPython)
{
    // An empty list of recipes stands for all of them.
    ASSERT_TRUE(m_service->exportData(1, {}, -1));
    // Only the start of the offered name, with the group's name in it, is fixed. The rest is left
    // open.
    EXPECT_TRUE(m_dialogs.offeredName.startsWith(QStringLiteral("RCP_Mixes_"))) << qPrintable(m_dialogs.offeredName);
    // These are the cells after Python has undone the quoting, so the text of R20 shows its plain
    // tab and quote.
    const QList<QStringList> expected{header(), row("R10", {"20", "slow", "0.25"}), row("R20", {"50", "a\tb\"c", "0.5"}),
                                      row("R30", {"90", "fast", "0.75"})};
    EXPECT_EQ(readExport(), expected);

    QFile file(m_dialogs.exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The two bytes are the little-endian UTF-16 byte-order mark.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // A carriage return would be the bytes 0D 00, so lines end with a line feed alone. The length
    // is given because the pattern contains a zero byte.
    EXPECT_FALSE(bytes.contains(QByteArray("\r\0", 2)));
    // The cell with a tab and a quote is quoted, the quote doubled.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), bytes.size() / 2 - 1)
                    .contains(QStringLiteral("\t\"a\tb\"\"c\"\t")));

    // Chosen recipes only, in the order given.
    ASSERT_TRUE(m_service->exportData(1, {30, 10}, -1));
    // The rows of `expected` are used again: 3 is R30 and 1 is R10, after the header at 0.
    EXPECT_EQ(readExport(), (QList<QStringList>{header(), expected.at(3), expected.at(1)}));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(RecipeImportExportTest, ExportOfNothingSaysSo)
{
    // Group 2 exists but has no recipes, which is told in other words than a group that is not
    // valid.
    EXPECT_FALSE(m_service->exportData(2, {}, -1));
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().text, QStringLiteral("There is no recipe data!"));
    EXPECT_FALSE(m_service->exportData(-1, {}, -1));
    EXPECT_EQ(MessageBoxRecorder::requests().last().text, QStringLiteral("invalid recipe group"));
    // A cancelled dialog ends quietly.
    m_dialogs.exportPath.clear();
    EXPECT_FALSE(m_service->exportData(1, {}, -1));
    // Still the two boxes from above: cancelling adds none.
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 2);
}

// A file the storage does not take is told once, with its name and the
// cause, whether the export runs on the application's thread (the saver's
// own box) or on another (told by the export).
TEST_F(RecipeImportExportTest, AnExportNotWrittenTellsItsFileAndWhyOnce)
{
    // The folder "gone" is never made, so the file cannot be created.
    m_dialogs.exportPath = m_project.app().filePath(QStringLiteral("gone/mixes.txt"));
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "on a worker thread" : "on the application's thread");
        MessageBoxRecorder::clear();
        // Starts true, so the false expected below has to come from the call.
        bool exported = true;
        if (onWorker) {
            // The join keeps the application's thread busy, so an export that waited for that
            // thread's event loop to show its box would never finish.
            std::thread worker([&] { exported = m_service->exportData(1, {}, -1); });
            worker.join();
        } else {
            exported = m_service->exportData(1, {}, -1);
        }
        EXPECT_FALSE(exported);
        const QStringList texts = MessageBoxRecorder::texts();
        // Exactly one box: neither silence nor the same failure told by both the saver and the
        // export.
        ASSERT_EQ(texts.size(), 1) << qPrintable(texts.join('|'));
        EXPECT_TRUE(texts.first().contains(m_dialogs.exportPath + QStringLiteral(" was not written: ")))
            << qPrintable(texts.first());
        // This is the system's own wording for a missing folder, so the cause has to be passed on
        // and not replaced by a general text.
        EXPECT_TRUE(texts.first().contains(QStringLiteral("No such file or directory"))) << qPrintable(texts.first());
        EXPECT_FALSE(QFile::exists(m_dialogs.exportPath));
    }
}

TEST_F(RecipeImportExportTest, NewRecipesFromAPythonFileFollowTheLargestId)
{
    // Three of the six rows are left out without a message: "short" has too few cells, one has no
    // name, and "Spelt" has an empty value. They use up no id, so Rye, Oat and Corn get 40, 50 and
    // 60, each ten above the last.
    writeImport({header(), row("Rye", {"7", "rye", "1.5"}), row("Oat", {"8", "oat", "2.5"}),
                 QStringList{"short"}, row("", {"9", "x", "1"}), row("Spelt", {"", "x", "1"}),
                 row("Corn", {"9", "corn", "3.5"})});
    ASSERT_TRUE(import()) << qPrintable(m_message);
    EXPECT_TRUE(m_message.isEmpty());
    EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, 1), (QStringList{"R10", "R20", "R30", "Rye", "Oat", "Corn"}));
    // Oat's values: 8 as a 16-bit number with the low byte first, "oat" filled with zeros to 8
    // bytes, and 2.5, the float 40200000, low byte first.
    EXPECT_EQ(valueTexts(50).join(' ').toStdString(), "0800 6f61740000000000 00002040");
    EXPECT_EQ(sqlite3(m_project.recipeFile(), "select group_concat(rcpID) from Value_1;"),
              QStringLiteral("10,20,30,40,50,60"));
    expectCacheMatchesFile(m_service);

    // Into a group without recipes: 9, 19, 29.
    writeImport({nameColumns() + QStringList{"F1", "F2", "F3"}, row("A", {"1", "2", "3"}), row("B", {"1", "2", "3"}),
                 row("C", {"4", "5", "6"})});
    // The steps of ten are the same as in group 1, but with no largest id to follow, the first
    // recipe gets 9.
    ASSERT_TRUE(import(2)) << qPrintable(m_message);
    EXPECT_EQ(m_service->getRecipeItemIDList(2), (QList<int>{9, 19, 29}));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeImportExportTest, ExistingRecipesAreReplacedOrIgnoredAsTheOperatorSays)
{
    const QString before = stored();
    // R20 and R30 exist already and "New" stands between them, so ignoring one row must not stop
    // the rows after it.
    writeImport({header(), row("R20", {"1", "one", "1"}), row("New", {"2", "two", "2"}), row("R30", {"3", "three", "3"})});
    MessageBoxRecorder::setAnswer(QMessageBox::Ignore);
    ASSERT_TRUE(import()) << qPrintable(m_message);
    // Ignore settles one recipe only, so R30 is asked about separately.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 2);
    const MessageBoxHook::Request question = MessageBoxRecorder::requests().first();
    EXPECT_EQ(question.title, QStringLiteral("Question"));
    EXPECT_EQ(question.buttons, QMessageBox::YesToAll | QMessageBox::Yes | QMessageBox::Ignore);
    EXPECT_EQ(question.text, QStringLiteral("The following recipe item is existed.\n %1 \n Do you want to replace it, "
                                            "or ignore it?")
                                 .arg(names("R20").join(QLatin1Char(','))));
    // 3200 is the old 50, where the file had 1.
    EXPECT_EQ(valueTexts(20).first(), QStringLiteral("3200"));
    EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30, 40}));

    MessageBoxRecorder::clear();
    // Yes to all settles R20 and R30 with one question.
    MessageBoxRecorder::setAnswer(QMessageBox::YesToAll);
    writeImport({header(), row("R20", {"1", "one", "1"}), row("R30", {"3", "three", "3"})});
    ASSERT_TRUE(import()) << qPrintable(m_message);
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(valueTexts(20).first(), QStringLiteral("0100"));
    EXPECT_EQ(valueTexts(30).first(), QStringLiteral("0300"));
    // Replaced recipes keep their ids and places. "New" comes from the first import.
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, 1), (QStringList{"R10", "R20", "R30", "New"}));
    expectCacheMatchesFile(m_service);
    EXPECT_NE(stored(), before);
}

// Files the import refuses before it writes anything.
TEST_F(RecipeImportExportTest, RefusedFilesChangeNothing)
{
    const QString before = stored();
    QByteArray valid;
    {
        // A file the import would take, from which the damaged ones are made. The inner block
        // closes it before the cases write to the same path.
        writeImport({header(), row("Rye", {"7", "rye", "1.5"})});
        QFile file(m_dialogs.importPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        valid = file.readAll();
    }
    QByteArray longLine = valid;
    // A million or so more characters after the last line feed, with no line end. Each x becomes
    // the two bytes of a UTF-16 character, so only the length of the line is wrong.
    longLine.append(QByteArray(1024 * 1024, 'x').replace('x', QByteArray("x\0", 2)));
    // The first three cases bring their bytes and accept any message. The others leave `bytes`
    // empty and are recognised by `what` in the loop, so a label changed here has to be changed
    // there too.
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString message;  // empty: any message
    } cases[] = {
        {"odd byte count", valid + QByteArray("x"), {}},
        {"no byte-order mark", valid.mid(2), {}},
        {"line of 1 MB", longLine, {}},
        {"wrong field name", {}, QStringLiteral("The format of the fields is wrong.\n The format of the field should be "
                                               "[F2], not [F9].\n Please check it.")},
        {"too many columns", {}, QStringLiteral("The number of fields is wrong. The correct number of fields should be %1.")
                                     .arg(m_languages + 3)},
        {"duplicated names", {}, QStringLiteral("Duplicated recipe name! Please check following recipe names!\n %1")
                                     .arg(names("Rye").join(QLatin1Char(',')))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (QByteArray(c.what) == "wrong field name")
            writeImport({nameColumns() + QStringList{"F1", "F9", "F3"}, row("Rye", {"7", "rye", "1.5"})});
        else if (QByteArray(c.what) == "too many columns")
            writeImport({header() + QStringList{"F4"}, row("Rye", {"7", "rye", "1.5", "1"})});
        else if (QByteArray(c.what) == "duplicated names")
            writeImport({header(), row("Rye", {"7", "rye", "1.5"}), row("Rye", {"8", "rye", "1.5"})});
        else {
            // The bytes are written as they are, since Python would add a byte-order mark and
            // whole characters.
            QFile file(m_dialogs.importPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // Cleared each time, or a message from the case before could satisfy the check.
        m_message.clear();
        EXPECT_FALSE(import());
        if (c.message.isEmpty()) {
            EXPECT_FALSE(m_message.isEmpty());
        } else {
            EXPECT_EQ(m_message, c.message);
        }
        // Both sides are checked: the file by its bytes, the service by its list of recipes.
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30}));
    }
    // The name columns of the header may say anything.
    writeImport({QStringList{"whatever"} + repeat("x") + QStringList{"F1", "F2", "F3"}, row("Rye", {"7", "rye", "1.5"})});
    // This import succeeds, which also shows that the refused files before it left the service
    // able to work.
    EXPECT_TRUE(import()) << qPrintable(m_message);
}

// Each value is checked against its field's tag (F1 a 16-bit unsigned
// number, F2 a text of 8 bytes, F3 a float) before anything is written: a
// value the tag cannot hold refuses the file, naming its row.
TEST_F(RecipeImportExportTest, ValuesTheirFieldsCannotHoldRefuseTheFile)
{
    const QString before = stored();
    // F1 is tried above 65535, below 0, with letters and with a fraction. Nine characters are one
    // too many for F2, and 1e50 is beyond a 32-bit float. The last case sits on the limits: 65535,
    // and a text that fills all 8 bytes.
    const struct
    {
        QStringList values;
        QString refused;  // empty: imported
    } cases[] = {
        {{"70000", "rye", "1.5"}, "[F1] cannot hold \"70000\""},
        {{"-5", "rye", "1.5"}, "[F1] cannot hold \"-5\""},
        {{"abc", "rye", "1.5"}, "[F1] cannot hold \"abc\""},
        {{"1.5", "rye", "1.5"}, "[F1] cannot hold \"1.5\""},
        {{"7", "ninechars", "1.5"}, "[F2] cannot hold \"ninechars\""},
        {{"7", "rye", "1e50"}, "[F3] cannot hold \"1e50\""},
        {{"7", "rye", "nan"}, "[F3] cannot hold \"nan\""},
        {{"7", "rye", "x"}, "[F3] cannot hold \"x\""},
        {{"65535", "eightchr", "-2.5"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values.join(' ').toStdString());
        // A good row comes first, so an import that wrote rows while still checking would leave
        // Oat behind. The header counts as row 1, which makes Rye row 3.
        writeImport({header(), row("Oat", {"8", "oat", "2.5"}), row("Rye", c.values)});
        m_message.clear();
        MessageBoxRecorder::clear();
        if (!c.refused.isEmpty()) {
            EXPECT_FALSE(import());
            EXPECT_EQ(m_message.toStdString(),
                      ("Nothing was imported: these values do not fit their fields.\nrow 3: " + c.refused).toStdString());
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30}));
            // Only the accepted case goes further. It has to stay last, because it adds recipes
            // and `before` would no longer match.
            continue;
        }
        ASSERT_TRUE(import()) << qPrintable(m_message);
        EXPECT_TRUE(m_message.isEmpty());
        // Oat took 40, so Rye is 50. The text fills its 8 bytes with no zero at the end, and -2.5
        // is the float c0200000, low byte first.
        EXPECT_EQ(valueTexts(50).join(' ').toStdString(), "ffff 6569676874636872 000020c0");
        expectCacheMatchesFile(m_service);
    }
}

// Without dialogs of a test's own, export and import ask through the
// panel's drive selection dialogs: the export offers its name for the
// storage chosen, the import takes the file picked there.
TEST_F(RecipeImportExportTest, ExportAndImportGoThroughTheDriveDialogs)
{
    FakeStorage storage;
    ASSERT_TRUE(storage.isValid());
    const QString usb = storage.plugUsb();
    // Without dialogs from the test, the service has to show its own.
    m_service->setFileDialogs(nullptr);
    QString offered;
    // The export does not return while its dialog is open, so the operator's part is queued
    // beforehand and runs from the event loop. The variables it captures by reference outlive the
    // call.
    QTimer::singleShot(0, [&] {
        waitUntil([] { return shown<DriveSelectExportDialog>(); }, 3000);
        auto *dialog = shown<DriveSelectExportDialog>();
        if (!dialog)
            return;
        // The offered name is read before it is replaced by a fixed one, which makes the path of
        // the export known.
        offered = dialog->getInputFileName();
        dialog->setInputFileName(QStringLiteral("mixes"));
        dialog->myaccept();
    });
    ASSERT_TRUE(m_service->exportData(1, {}, -1));
    EXPECT_TRUE(offered.startsWith(QStringLiteral("RCP_Mixes_"))) << qPrintable(offered);
    // The name typed was only "mixes": the folder on the drive and the ending are added on the
    // way.
    m_dialogs.exportPath = usb + QStringLiteral("/KExport_Data/mixes.txt");
    // The header and the three recipes of group 1.
    EXPECT_EQ(readExport().size(), 4);

    m_dialogs.importPath = usb + QStringLiteral("/new.txt");
    writeImport({header(), row("Rye", {"7", "rye", "1.5"})});
    QTimer::singleShot(0, [&] {
        waitUntil([] { return shown<DriveSelectImportDialog>(); }, 3000);
        auto *dialog = shown<DriveSelectImportDialog>();
        if (!dialog)
            return;
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeWidget"));
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        const QString file = m_dialogs.importPath;
        // The file system model reads folders in the background, so the file may not have an index
        // at once.
        waitUntil([&] { return model->index(file).isValid(); }, 3000);
        tree->setCurrentIndex(model->index(file));
        // Item views receive mouse events through their viewport, and the position has to be in
        // its coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(model->index(file)).center());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // A file that could not be picked fails the test instead of leaving it waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(import()) << qPrintable(m_message);
    EXPECT_EQ(m_service->getRecipeItemListDataCache(0, 1), (QStringList{"R10", "R20", "R30", "Rye"}));
    // The service is dropped while the fake storage still exists, as `storage` goes only at the
    // end of the test.
    FileSysService::drop();
}

TEST_F(RecipeImportExportTest, AFailureHalfwayUndoesTheWholeImport)
{
    // The trigger lets the import get well under way: R20 is replaced, Rye and Oat go in as 40 and
    // 50, and only Corn, as 60, is refused. sqlite3 prints nothing when the trigger was made.
    ASSERT_EQ(sqlite3(m_project.recipeFile(), "create trigger refuse60 before insert on Value_1 when new.rcpID = 60 "
                                              "begin select raise(abort, 'refused'); end;"),
              QString());
    const QString before = stored();
    writeImport({header(), row("R20", {"1", "one", "1"}), row("Rye", {"7", "rye", "1.5"}), row("Oat", {"8", "oat", "2.5"}),
                 row("Corn", {"9", "corn", "3.5"})});
    // The answer is needed for R20, so that a replaced recipe has to be undone as well as the new
    // ones.
    MessageBoxRecorder::setAnswer(QMessageBox::Yes);
    EXPECT_FALSE(import());
    EXPECT_EQ(m_message, QStringLiteral("Execute SQL Command Fail."));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(m_service->getRecipeItemIDList(1), (QList<int>{10, 20, 30}));
    // 3200 is the 50 from before the import. The cache has to return to it too, not just the file.
    EXPECT_EQ(valueTexts(20).first(), QStringLiteral("3200"));
    expectCacheMatchesFile(m_service);
}

TEST_F(RecipeImportExportTest, ACancelledDialogIsNoFile)
{
    // An empty path is how the test's dialogs answer when the operator cancels. The caller learns
    // of it from the message alone, without a box.
    m_dialogs.importPath.clear();
    EXPECT_FALSE(import());
    EXPECT_EQ(m_message, QStringLiteral("no file"));
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

} // namespace
