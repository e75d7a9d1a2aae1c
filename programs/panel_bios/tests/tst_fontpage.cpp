// The Install Fonts page: the fonts found on the media and their copies
// into the system font folder.
#include "messageboxrecorder.h"
#include "pages/fontinstallpage.h"
#include "rootfolder.h"
#include "settingswindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

namespace {

// Works on a small media tree and a font folder below the test's root. The content of each media
// file is "font " and its own path, so an installed copy tells which source it came from.
class FontPageTest : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        // Five of these nine are to be listed. The suffix counts in any letter case, as in z.TtF,
        // while dot files, files in dot folders, notes.txt and the .bak file stay out.
        for (const char *font : {"/media/a.ttf", "/media/usb0/b.ttc", "/media/usb0/Fonts/ARIAL.TTF",
                                 "/media/usb0/Zeta/deep/z.TtF", "/media/usb0/.hidden/x.ttf", "/media/usb0/.dot.ttf",
                                 "/media/usb0/notes.txt", "/media/usb0/Fonts/not-a-font.ttf.bak",
                                 "/media/usb1/Fonts/a.ttf"})
            put(font, QByteArray("font ") + font);
        // Links are neither listed nor followed, however they loop.
        ASSERT_TRUE(QFile::link(media("/usb0/Fonts"), media("/usb0/link")));
        // Leads back to an ancestor: a walk that followed it would find usb0/b.ttc again as
        // usb0/Zeta/loop/b.ttc, and so on without end.
        ASSERT_TRUE(QFile::link(media("/usb0"), media("/usb0/Zeta/loop")));
        ASSERT_TRUE(QFile::link(media("/usb0/Fonts/ARIAL.TTF"), media("/usb0/linked.ttf")));
        // The page does not make this folder itself, as the test with the missing folder shows.
        ASSERT_TRUE(QDir().mkpath(installed(QString())));
        MessageBoxRecorder::clear();
    }

    // Joins title and text as "title: text", so one comparison covers both.
    static QStringList warnings()
    {
        QStringList texts;
        for (const MessageBoxHook::Request &request : MessageBoxRecorder::requests())
            texts << request.title + ": " + request.text;
        return texts;
    }

    static QString media(const QString &path) { return RootFolder::path("/media" + path); }
    static QString installed(const QString &name)
    {
        return RootFolder::path(QString::fromLatin1(FontInstallPage::fontFolder)) + "/" + name;
    }
    // Takes a path as the panel sees it and maps it into the root itself. The results of media()
    // and installed() are mapped already and do not belong here.
    static void put(const QString &path, const QByteArray &content)
    {
        const QString file = RootFolder::path(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(file);
        out.write(content);
    }

    // Expects rather than asserts, because a function that returns a value cannot use ASSERT; a
    // null table is left to the caller to check.
    QTableWidget *openFonts(const QByteArray &ini = "")
    {
        makeWindow(ini);
        openPage("Install Fonts:11");
        EXPECT_EQ(window->currentPage(), BiosInterface::FontSettingPage);
        // The File Transfer page's table has the same name.
        return window->fontInstallPage()->parent()->findChild<QTableWidget *>("show_files_table");
    }

    // Reads the item of the first column unchecked, so it relies on every row having one.
    static QStringList rows(const QTableWidget *table)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, 0)->text();
        return texts;
    }
    // Adds to the selection instead of replacing it, so several calls in a row select several
    // fonts.
    static void select(QTableWidget *table, const QString &text)
    {
        const auto found = table->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        found.first()->setSelected(true);
    }
};

TEST_F(FontPageTest, TheMediaAreWalkedBreadthFirstWithoutLinksOrDotEntries)
{
    QTableWidget *table = openFonts();
    ASSERT_TRUE(table);
    // Depth decides before the name: usb1/Fonts/a.ttf lies two folders deep and comes before
    // usb0/Zeta/deep/z.TtF, which lies three deep.
    EXPECT_EQ(rows(table), QStringList({"a.ttf", "usb0/b.ttc", "usb0/Fonts/ARIAL.TTF", "usb1/Fonts/a.ttf",
                                        "usb0/Zeta/deep/z.TtF"}));
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *item = table->item(row, 0);
        EXPECT_EQ(item->data(Qt::UserRole).toString(), media("/") + "/" + item->text());
        EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(FontPageTest, ASearchFolderFromTheIniListsPathsRelativeToIt)
{
    for (const QByteArray folder : {"/media/usb0/Fonts", "/media/usb0/Fonts/"}) {
        QTableWidget *table = openFonts("bios.fontsetting.folder=" + folder + "\n");
        ASSERT_TRUE(table);
        EXPECT_EQ(rows(table), QStringList({"ARIAL.TTF"})) << folder.constData();
        EXPECT_EQ(table->item(0, 0)->data(Qt::UserRole).toString(), media("/usb0/Fonts/ARIAL.TTF"));
    }
    // A search folder that does not exist gives an empty table.
    QTableWidget *none = openFonts("bios.fontsetting.folder=/media/usb9\n");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rowCount(), 0);
}

TEST_F(FontPageTest, TheSelectedFontsAreCopiedAndAnInstalledOneIsKept)
{
    // The font folder constant ends in a slash, so the name follows directly.
    put(QString::fromLatin1(FontInstallPage::fontFolder) + "b.ttc", "installed before");
    QTableWidget *table = openFonts();
    ASSERT_TRUE(table);
    // Two of the four selected fonts are called a.ttf, and b.ttc is in the font folder already, so
    // two copies succeed and two are refused.
    select(table, "usb0/Fonts/ARIAL.TTF");
    select(table, "usb0/b.ttc");
    select(table, "usb1/Fonts/a.ttf");
    select(table, "a.ttf");
    pressTitleBar("ok");

    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_EQ(fileContent(installed("ARIAL.TTF")), "font /media/usb0/Fonts/ARIAL.TTF");
    EXPECT_EQ(fileContent(installed("b.ttc")), "installed before");
    // Two fonts of one name: whichever was copied first stays.
    const QByteArray a = fileContent(installed("a.ttf"));
    EXPECT_TRUE(a == "font /media/a.ttf" || a == "font /media/usb1/Fonts/a.ttf") << a.constData();
    // ARIAL.TTF, one a.ttf and the b.ttc from before.
    EXPECT_EQ(QDir(installed(QString())).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(tools.commandsOf("fc-cache").isEmpty());
    // The fonts that were not copied are named with the reason.
    const QStringList shown = warnings();
    // Both refusals share a single message box, one line for each font.
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(shown.first().startsWith("Install Fonts: "));
    // The prefix "Install Fonts: " is 15 characters long; what follows are the lines to compare.
    QStringList lines = shown.first().mid(15).split('\n');
    // Sorted because the test does not fix the order in which the fonts are copied.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"a.ttf is installed already and was kept.",
                                  "b.ttc is installed already and was kept."}))
        << qPrintable(shown.first());
}

TEST_F(FontPageTest, AMissingFontFolderCopiesNothingAndSaysSo)
{
    // Undoes the folder made in SetUp().
    ASSERT_TRUE(QDir(installed(QString())).removeRecursively());
    QTableWidget *table = openFonts();
    ASSERT_TRUE(table);
    select(table, "usb0/b.ttc");
    pressTitleBar("ok");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_FALSE(QFileInfo::exists(installed("b.ttc")));
    // The message names the folder as the panel knows it, without the test's root in front.
    EXPECT_EQ(warnings(), QStringList{"Install Fonts: The font folder /usr/share/fonts/truetype/freefont/ does not "
                                      "exist: no font was installed."});
}

TEST_F(FontPageTest, ConfirmingWithoutASelectionCopiesNothingAndReopeningStartsAfresh)
{
    QTableWidget *table = openFonts();
    ASSERT_TRUE(table);
    select(table, "a.ttf");
    pressTitleBar("cancel");
    EXPECT_TRUE(QDir(installed(QString())).entryList(QDir::Files).isEmpty());

    // The window is still the same one, so the table pointer stays good. Five rows show that the
    // list was filled anew and not added to.
    openPage("Install Fonts:11");
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_TRUE(table->selectedItems().isEmpty());
    // With the earlier selection gone, ok has nothing to copy and must not warn either.
    pressTitleBar("ok");
    EXPECT_TRUE(QDir(installed(QString())).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(warnings().isEmpty());
}

} // namespace
