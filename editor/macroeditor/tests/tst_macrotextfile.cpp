#include "custommacrofunction.h"
#include "filetesting.h"
#include "functionpool.h"
#include "macroedit.h"
#include "macroeditdialog.h"
#include "macroeditortesting.h"
#include "macrotextfile.h"
#include "messageboxrecorder.h"

#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray section(const QByteArray &name, int lines)
{
    QByteArray text = "[" + name + "]\r\n";
    for (int line = 1; line <= lines; ++line)
        text += "x = " + QByteArray::number(line) + "\r\n";
    return text;
}

// The dialog with its file choosers answered by `m_file` (cancelled when empty).
class MacroTextFileTest : public MacroPoolTest
{
protected:
    void SetUp() override
    {
        MacroPoolTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_file = m_folder.filePath(QStringLiteral("macros.txt"));
        m_previous = MacroEditDialog::setFileChooser(
            [this](QWidget *, const QString &caption, const QString &folder, const QString &filter, bool save) {
                m_asked << QStringLiteral("%1|%2|%3|%4").arg(caption, folder, filter, save ? "save" : "open");
                return m_file;
            });
    }
    void TearDown() override
    {
        m_dialog.reset();
        MacroEditDialog::setFileChooser(m_previous);
        MacroPoolTest::TearDown();
    }

    void open()
    {
        m_dialog = std::make_unique<MacroEditDialog>();
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void click(const char *name)
    {
        auto *button = m_dialog->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList texts() const
    {
        QStringList all;
        for (const MessageBoxHook::Request &request : MessageBoxRecorder::requests())
            all << request.text;
        return all;
    }

    QTemporaryDir m_folder;
    QString m_file;
    QStringList m_asked;
    MacroEditDialog::FileChooser m_previous;
    std::unique_ptr<MacroEditDialog> m_dialog;
};

TEST_F(MacroTextFileTest, ExportWritesEachMacroUnderItsHeadLine)
{
    setMacros({{"macro_2", "#Tag_Result = #Tag_OP1 * #Tag_OP2"},
               {"macro_1", "-- Doing the basic math operations\r\n#Tag_Result = #Tag_OP1 + #Tag_OP2"},
               {"empty", ""},
               {"mixed", "a\rb\nc\r\n"}});
    open();
    click("exportBtn");
    EXPECT_EQ(fileBytes(m_file), QByteArray("[empty]\r\n\r\n"
                                          "[macro_1]\r\n-- Doing the basic math operations\r\n"
                                          "#Tag_Result = #Tag_OP1 + #Tag_OP2\r\n"
                                          "[macro_2]\r\n#Tag_Result = #Tag_OP1 * #Tag_OP2\r\n"
                                          "[mixed]\r\na\r\nb\r\nc\r\n\r\n"));
    EXPECT_EQ(texts(), QStringList{"Export complete! 4 macro(s) exported"});
    EXPECT_EQ(m_asked, QStringList{"Export to file|" + MacroEditDialog::getUserDocPath()
                                   + "|Text files (*.txt);;All Files (*.*)|save"});
}

TEST_F(MacroTextFileTest, AnExportReadsBackAsItWasWritten)
{
    const QMap<QString, QString> macros{{"one", "a = 1\r\nb = 2"}, {"empty", ""}, {"idx", "t[1] = 2\r\n[x] "}};
    setMacros(macros);
    open();
    click("exportBtn");
    kmacro::FunctionPool::getInstance()->deleteAllCustomFunction();
    MessageBoxRecorder::clear();
    click("importBtn");
    EXPECT_EQ(poolMacros(), macros);
    EXPECT_EQ(texts(), QStringList{"Import complete! 3 macro(s) imported."});
    EXPECT_EQ(kmacro::FunctionPool::getInstance()->getCustomFunction("one")->group(), "User Defined");
    QTest::qWait(200);
    EXPECT_EQ(m_dialog->editor()->toPlainText(), "");
}

TEST_F(MacroTextFileTest, NoToAllTakesTheSectionsUnderNewNamesEachTime)
{
    setMacros({{"a", "x = 1"}, {"b", "y = 2"}});
    open();
    click("exportBtn");
    MessageBoxRecorder::clear();
    MessageBoxRecorder::setAnswer(QMessageBox::NoToAll);
    click("importBtn");
    EXPECT_EQ(poolMacros().keys(), (QStringList{"a", "a_1", "b", "b_1"}));
    MessageBoxRecorder::setAnswer(QMessageBox::NoToAll);
    click("importBtn");
    EXPECT_EQ(poolMacros().keys(), (QStringList{"a", "a_1", "a_2", "b", "b_1", "b_2"}));
    EXPECT_EQ(poolMacros().value("b_2"), "y = 2");
    // One question per import: the answer holds for the rest of its file.
    const QStringList asked = texts().filter("There is already");
    EXPECT_EQ(asked, (QStringList{"There is already an existing macro, \"a\".\nOverwrite?",
                                  "There is already an existing macro, \"a\".\nOverwrite?"}));
    const MessageBoxHook::Request question = MessageBoxRecorder::requests().first();
    EXPECT_EQ(question.title, "Duplicate names");
    EXPECT_EQ(question.buttons,
              QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
}

TEST_F(MacroTextFileTest, YesOverwritesTheExistingMacroAndKeepsItsGroup)
{
    kmacro::FunctionPool::getInstance()->appendCustomFunction(
        new kmacro::CustomMacroFunction("a", "Mine", "My words", "old"));
    writeAll(m_file, "[a]\nnew = 1\n[a]\nnewer = 2\n");
    QBuffer file;
    file.setData(fileBytes(m_file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList asked;
    const MacroTextFile::ReadResult result =
        MacroTextFile::read(file, *kmacro::FunctionPool::getInstance(), [&](const QString &name) {
            asked << name;
            return asked.size() == 1 ? QMessageBox::Yes : QMessageBox::No;
        });
    EXPECT_EQ(result.taken, 2);
    EXPECT_EQ(asked, (QStringList{"a", "a"}));
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"a", "new = 1"}, {"a_1", "newer = 2"}}));
    EXPECT_EQ(kmacro::FunctionPool::getInstance()->getCustomFunction("a")->group(), "Mine");
}

TEST_F(MacroTextFileTest, ASectionOfMoreThanFiveHundredLinesStopsTheImport)
{
    setMacros({{"kept", "old"}});
    writeAll(m_file, "ignored ahead\r\n" + section("fits", 500) + section("kept", 501) + section("after", 1));
    open();
    MessageBoxRecorder::setAnswer(QMessageBox::Yes);
    click("importBtn");
    EXPECT_EQ(poolMacros().keys(), (QStringList{"fits", "kept"}));
    EXPECT_EQ(poolMacros().value("fits").count("\r\n"), 499);
    EXPECT_EQ(poolMacros().value("kept"), "old");
    EXPECT_TRUE(texts().contains("Too many lines. (Macro name: kept)"));
    EXPECT_EQ(texts().last(), "Import complete! 1 macro(s) imported.");

    // A new section that is too long is dropped under the name it got.
    MessageBoxRecorder::clear();
    MessageBoxRecorder::setAnswer(QMessageBox::No);
    writeAll(m_file, section("kept", 501));
    click("importBtn");
    EXPECT_EQ(poolMacros().keys(), (QStringList{"fits", "kept"}));
    EXPECT_TRUE(texts().contains("Too many lines. (Macro name: kept_1)"));
}

TEST_F(MacroTextFileTest, LinesThatOnlyLookLikeHeadsAreMacroText)
{
    writeAll(m_file, "[first] \n[x]y\nv[1] = 2\n[sec ond]\n");
    QBuffer file;
    file.setData(fileBytes(m_file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MacroTextFile::read(file, *kmacro::FunctionPool::getInstance(), [](const QString &) { return QMessageBox::Yes; });
    EXPECT_TRUE(poolMacros().isEmpty());

    writeAll(m_file, "[first]\n[x]y\nv[1] = 2\n[sec ond]\n[first] \n");
    QBuffer again;
    again.setData(fileBytes(m_file));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    MacroTextFile::read(again, *kmacro::FunctionPool::getInstance(), [](const QString &) { return QMessageBox::Yes; });
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"first", "[x]y\r\nv[1] = 2\r\n[sec ond]\r\n[first] "}}));
}

TEST_F(MacroTextFileTest, AFileWithoutHeadLinesImportsNothing)
{
    writeAll(m_file, "x = 1\r\ny = 2\r\n");
    open();
    click("importBtn");
    EXPECT_TRUE(poolMacros().isEmpty());
    EXPECT_EQ(texts(), QStringList{"Import complete! 0 macro(s) imported."});
}

TEST_F(MacroTextFileTest, FilesThatCannotBeOpenedChangeNothing)
{
    setMacros({{"a", "x = 1"}});
    open();
    m_file = m_folder.filePath(QStringLiteral("missing/macros.txt"));
    click("importBtn");
    click("exportBtn");
    EXPECT_EQ(texts(), (QStringList{"Open file failed", "Open file failed"}));
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Error");
    EXPECT_EQ(poolMacros().keys(), QStringList{"a"});

    // A cancelled chooser does nothing at all.
    MessageBoxRecorder::clear();
    m_file.clear();
    click("importBtn");
    click("exportBtn");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(MacroTextFileTest, AnExportThatCannotBeWrittenIsReported)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full to refuse the writes";
    setMacros({{"a", "x = 1"}});
    open();
    m_file = QStringLiteral("/dev/full");
    click("exportBtn");
    EXPECT_EQ(texts(), QStringList{"Write file failed"});
}

TEST_F(MacroTextFileTest, CancelUndoesAnImport)
{
    setMacros({{"a", "x = 1"}});
    writeAll(m_file, "[a]\r\nchanged\r\n[b]\r\nadded\r\n");
    open();
    MessageBoxRecorder::setAnswer(QMessageBox::YesToAll);
    click("importBtn");
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"a", "changed"}, {"b", "added"}}));
    m_dialog->reject();
    m_dialog->restoreFunctions();
    EXPECT_EQ(poolMacros(), (QMap<QString, QString>{{"a", "x = 1"}}));
}

} // namespace
