// The fill and border material drop-downs, offscreen.
#include "kmaterialpanels.h"
#include "listitemlabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One chooseMaterial signal as received.
struct Pick
{
    int row;
    QPixmap picture;
};

// Runs every test once for each panel class in Panels. As the base depends on the type parameter,
// the tests have to reach its members through this->.
template<typename Panel>
struct MaterialPanelTest : ::testing::Test
{
    // Connects the recorders before the panel is handed out, so no signal is missed. The panel has
    // no parent and belongs to the caller. The picks of all panels made in one test go into the
    // same list.
    std::unique_ptr<Panel> make(const QString &folder = KMaterialPanel::libraryFolder())
    {
        auto panel = std::make_unique<Panel>(nullptr, folder);
        panel->resize(540, 400);
        QObject::connect(panel.get(), &KMaterialPanel::chooseMaterial,
                         [this](int row, const QPixmap &picture) { picks.append({row, picture}); });
        QObject::connect(panel.get(), &KMaterialPanel::enterMaterial, [this](const QPixmap &) { ++entered; });
        return panel;
    }

    QList<Pick> picks;
    int entered = 0;
};

using Panels = ::testing::Types<KColorMaterialPanel, KBorderMaterialPanel>;
TYPED_TEST_SUITE(MaterialPanelTest, Panels);

// Reads the picture that the list item holds, which can differ from pictures(): for an unreadable
// file that one is null, while the item has a transparent square.
QPixmap iconOf(const QListWidget &panel, int row)
{
    return panel.item(row)->data(Qt::DecorationRole).value<QPixmap>();
}

// A click as the user makes it: on the entry over the item, which lets the
// press and the release through to the list.
void click(QListWidget &panel, int row)
{
    panel.scrollToItem(panel.item(row));
    QWidget *entry = panel.itemWidget(panel.item(row));
    // A failed check leaves only this helper; the calling test goes on, and its own count of picks
    // then fails.
    ASSERT_TRUE(entry);
    const QPoint at = entry->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent lets Qt pass a mouse event the entry ignores on to its parent, with the position
    // mapped. Calling the entry's handler directly would not reach the list.
    QApplication::sendEvent(entry, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(entry, &release);
}

TYPED_TEST(MaterialPanelTest, ShowsTheLibrarysPicturesAsEqualIconsWhateverTheirFilesSize)
{
    auto panel = this->make();
    EXPECT_EQ(panel->objectName(), QStringLiteral("material"));
    EXPECT_EQ(panel->frameStyle(), 0);
    EXPECT_EQ(panel->viewMode(), QListView::IconMode);
    EXPECT_EQ(panel->iconSize(), QSize(120, 120));
    EXPECT_FALSE(panel->dragEnabled());

    const QDir folder(KMaterialPanel::libraryFolder());
    // Unsorted like the panel's own rows, so that files.at(row) is the file behind that row.
    const QStringList files = folder.entryList(QDir::Files, QDir::NoSort);
    ASSERT_GT(files.size(), 10);
    QSet<QString> sizes;
    for (const QString &file : files) {
        const QImage image(folder.filePath(file));
        ASSERT_FALSE(image.isNull()) << qPrintable(file);
        // Equal sizes fall together in the set, so its count is the number of different sizes.
        // Several are needed to show that the panel really scales.
        sizes.insert(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
    }
    EXPECT_GT(sizes.size(), 3) << "the library's pictures come in various sizes";

    ASSERT_EQ(panel->pictures().size(), files.size());
    EXPECT_EQ(panel->count(), 0) << "items exist only while the panel shows";
    panel->show();
    ASSERT_EQ(panel->count(), files.size());
    for (int row = 0; row < panel->count(); ++row) {
        EXPECT_EQ(panel->pictures().at(row).size(), QSize(120, 120)) << row;
        EXPECT_EQ(iconOf(*panel, row).size(), QSize(120, 120)) << row;
        const auto *entry = qobject_cast<ListItemLabel *>(panel->itemWidget(panel->item(row)));
        ASSERT_TRUE(entry) << row;
        EXPECT_EQ(entry->getType(), ListItemLabel::PlainLabel);
    }
    // The pictures are the files' content, in the folder's order.
    const QImage first = QImage(folder.filePath(files.first()))
                             .scaled(120, 120, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    // Both sides are turned into RGB32 so that only the colours count, not the pixel format each
    // image happens to have.
    EXPECT_EQ(panel->pictures().first().toImage().convertToFormat(QImage::Format_RGB32), first);
}

TYPED_TEST(MaterialPanelTest, ShownHiddenAndShownAgainItKeepsItsRowsAndOneClickIsOnePick)
{
    auto panel = this->make();
    panel->show();
    QList<qint64> firstShow;
    // An equal cache key means the same pixmap data. Comparing keys after the second show proves
    // that the pictures are reused and not read again.
    for (int row = 0; row < panel->count(); ++row)
        firstShow.append(iconOf(*panel, row).cacheKey());
    panel->hide();
    EXPECT_EQ(panel->count(), 0);
    panel->show();
    QApplication::processEvents();
    ASSERT_EQ(panel->count(), firstShow.size());
    for (int row = 0; row < panel->count(); ++row)
        EXPECT_EQ(iconOf(*panel, row).cacheKey(), firstShow.at(row)) << row;

    click(*panel, 3);
    // The panel has been shown twice by now. If each show added another connection, this one click
    // would give two picks.
    ASSERT_EQ(this->picks.size(), 1);
    EXPECT_EQ(this->picks[0].row, 3);
    EXPECT_EQ(this->picks[0].picture.size(), QSize(120, 120));
    EXPECT_EQ(this->picks[0].picture.cacheKey(), panel->pictures().at(3).cacheKey());
    EXPECT_EQ(panel->currentRow(), 3);
}

TYPED_TEST(MaterialPanelTest, HoveringAMaterialReportsNothing)
{
    auto panel = this->make();
    panel->show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(panel->itemWidget(panel->item(0)), &enter);
    EXPECT_EQ(this->entered, 0);
    // An owner that has the entry report its picture is relayed.
    auto *entry = qobject_cast<ListItemLabel *>(panel->itemWidget(panel->item(0)));
    emit entry->enterItemLabel(panel->pictures().at(0));
    EXPECT_EQ(this->entered, 1);
}

// Writes PNG data whatever the file's extension, so "narrow.jpg" can be read only by its content.
// PNG loses nothing, which allows an exact colour check after loading.
void writeImage(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

TYPED_TEST(MaterialPanelTest, PicturesOfAnySizeBecome120By120AndABrokenOneStaysInItsRowAsNull)
{
    QTemporaryDir dir;
    // The shapes are far from square: 7 by 300 and 500 by 20 must both be stretched to 120 by 120,
    // and the single pixel enlarged to it.
    writeImage(dir.filePath(QStringLiteral("narrow.jpg")), QSize(7, 300), Qt::red);
    writeImage(dir.filePath(QStringLiteral("wide.gif")), QSize(500, 20), Qt::blue);
    writeImage(dir.filePath(QStringLiteral("tiny.png")), QSize(1, 1), Qt::green);
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // A subfolder beside the four files; it must not get a row.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    auto panel = this->make(dir.path() + QLatin1Char('/'));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::NoSort);
    ASSERT_EQ(files.size(), 4);
    ASSERT_EQ(panel->pictures().size(), 4);
    panel->show();
    ASSERT_EQ(panel->count(), 4);
    // The order of an unsorted listing depends on the file system, so the row is looked up by
    // name.
    const int brokenRow = files.indexOf(QStringLiteral("broken.jpg"));
    for (int row = 0; row < 4; ++row) {
        if (row == brokenRow) {
            // The null picture keeps its place in the list. Dropping it would shift the later rows
            // away from their files.
            EXPECT_TRUE(panel->pictures().at(row).isNull());
            // An empty square in its place.
            EXPECT_EQ(iconOf(*panel, row).size(), QSize(120, 120));
            EXPECT_EQ(iconOf(*panel, row).toImage().pixelColor(60, 60).alpha(), 0);
            continue;
        }
        EXPECT_EQ(panel->pictures().at(row).size(), QSize(120, 120)) << qPrintable(files.at(row));
        EXPECT_EQ(iconOf(*panel, row).size(), QSize(120, 120)) << qPrintable(files.at(row));
    }
    const int wideRow = files.indexOf(QStringLiteral("wide.gif"));
    EXPECT_EQ(panel->pictures().at(wideRow).toImage().pixelColor(60, 60), QColor(Qt::blue));

    click(*panel, brokenRow);
    ASSERT_EQ(this->picks.size(), 1);
    EXPECT_EQ(this->picks[0].row, brokenRow);
    // A broken entry can still be chosen, so whoever receives chooseMaterial has to expect a null
    // picture.
    EXPECT_TRUE(this->picks[0].picture.isNull());
}

TYPED_TEST(MaterialPanelTest, AnEmptyOrMissingFolderGivesAnEmptyPanel)
{
    QTemporaryDir dir;
    for (const QString &folder : {dir.path(), dir.filePath(QStringLiteral("missing"))}) {
        auto panel = this->make(folder);
        EXPECT_TRUE(panel->pictures().isEmpty());
        panel->show();
        EXPECT_EQ(panel->count(), 0);
        // An empty model returns an invalid index here, and a click with it must report no pick.
        panel->clickSubPopup(panel->model()->index(0, 0));
        EXPECT_TRUE(this->picks.isEmpty());
    }
}

} // namespace
