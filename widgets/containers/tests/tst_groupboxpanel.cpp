// The group box and the panel: their compiled records, the first paint that
// moves their children inwards, and the panel's border.
#include "abstracti18nengine.h"
#include "containertesting.h"
#include "graphicstesting.h"
#include "kdatastream.h"
#include "kgroupbox.h"
#include "kpanel.h"

#include <QFrame>
#include <QVector>

#include <gtest/gtest.h>

namespace {

// Builds a fresh box inside the callback and returns the bytes of its own export, so two records
// differ only in their title. The bytes carry no stream head; readInto puts one in front before a
// box reads them.
QByteArray compiledGroupBox(const QString &title)
{
    return ContainerTesting::compileWith([&](KDataStream &stream) {
        KGroupBox box(true, nullptr);
        box.setGeometry(10, 20, 300, 200);
        box.setObjectName("box");
        box.setTitleText(title);
        box.compileDataExport(stream);
    });
}

// A template because the group box and the panel both read themselves through initWidget, and the
// tests treat their records alike. The stream lives only for this call, so the container must have
// taken what it needs when initWidget returns.
template<typename Container>
void readInto(Container &container, const QByteArray &body)
{
    KDataStream in(ContainerTesting::withHead(body));
    container.initWidget(in);
}

// Paints the widget once, as the screen does when it shows.
void paint(QWidget &widget)
{
    // The image is thrown away: the paint event itself is wanted, since it is what moves the
    // children.
    GraphicsTesting::rendered(&widget);
}

// A second project language, current while it lives.
class SecondLanguage
{
public:
    // The engine is a singleton, so this changes the language for the whole test program until the
    // destructor runs. Keep the object in the smallest scope that needs it.
    SecondLanguage()
    {
        AbstractI18NEngine::getInstance()->addLocaleName("Deu", "Deutsch");
        AbstractI18NEngine::getInstance()->setCurrentLocaleName("Deu");
    }
    ~SecondLanguage()
    {
        // Switches back first, so the language removed next is no longer the current one. Later
        // tests rely on "Eng" being current again.
        AbstractI18NEngine::getInstance()->setCurrentLocaleName("Eng");
        AbstractI18NEngine::getInstance()->removeLocaleName("Deu");
    }
};

} // namespace

TEST(GroupBox, RecordIsTitleTitleImageAndControlPart)
{
    const QByteArray bytes = compiledGroupBox("Pumps");
    ASSERT_EQ(bytes.size(), 1136);
    KGroupBox box(true, nullptr);
    readInto(box, bytes);
    EXPECT_EQ(box.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(box.objectName(), "box");
    EXPECT_EQ(box.title(), "Pumps");
    // An index without a title does not fall back to "Pumps": both 16 and -1 give an empty text.
    EXPECT_EQ(box.title(16), "");
    EXPECT_EQ(box.title(-1), "");
}

TEST(GroupBox, FirstPaintMovesChildrenBelowTheTitleOnce)
{
    struct Case { QString title; bool titled; };
    for (const Case &c : {Case{"", false}, Case{"Pumps", true}}) {
        KGroupBox box(true, nullptr);
        readInto(box, compiledGroupBox(c.title));
        auto *child = new QWidget(&box);
        child->move(10, 10);
        // A child position is relative to its parent, so the grandchild travels along without a
        // change of its own. It would leave (1, 1) if the box shifted all descendants instead of
        // its direct children.
        auto *grandchild = new QWidget(child);
        grandchild->move(1, 1);
        // The expected shift downwards. With a font height of 15 a titled box moves the child from
        // y 10 to 28, an untitled one to 13; x grows by 3 in both cases.
        const int below = c.titled ? box.fontMetrics().height() + 3 : 3;
        paint(box);
        EXPECT_EQ(child->pos(), QPoint(13, 10 + below)) << qPrintable(c.title);
        EXPECT_EQ(grandchild->pos(), QPoint(1, 1));
        paint(box);
        EXPECT_EQ(child->pos(), QPoint(13, 10 + below)) << "only once";
    }
}

TEST(GroupBox, ALanguageWithoutTitleMovesChildrenUp)
{
    QByteArray bytes = compiledGroupBox("Pumps");
    // All bits are set in -1, so the four bytes are the same in either byte order and can be
    // patched in straight from memory.
    const qint32 unset = -1;
    bytes.replace(4, 4, QByteArray(reinterpret_cast<const char *>(&unset), 4));  // language 1: no title
    KGroupBox box(true, nullptr);
    readInto(box, bytes);
    auto *child = new QWidget(&box);
    paint(box);
    const int fontHeight = box.fontMetrics().height();
    EXPECT_EQ(child->pos(), QPoint(3, fontHeight + 3));
    {
        // The scope ends before the last paint, which therefore sees the first language again. The
        // shift follows the title in both directions: with a font height of 15 the child goes from
        // y 18 to 3 and back to 18, while x stays at 3.
        SecondLanguage german;
        EXPECT_EQ(box.title(), "");
        paint(box);
        EXPECT_EQ(child->pos(), QPoint(3, 3));
    }
    paint(box);
    EXPECT_EQ(child->pos(), QPoint(3, fontHeight + 3));
}

TEST(GroupBox, IsItsOwnSinglePage)
{
    KGroupBox box(true, nullptr);
    // The page number is ignored: 7 gives the box itself, although it counts one page.
    EXPECT_EQ(box.getContainer(7), &box);
    EXPECT_EQ(box.countContainer(), 1);
    // Declared after the box on purpose: it is destroyed first and leaves its parent, so the box
    // never deletes an object on the stack.
    QWidget child;
    EXPECT_TRUE(box.addWidgetToContainer(3, &child));
    EXPECT_EQ(child.parentWidget(), &box);

    // The default constructor gives a different kind of box: it carries the single-page property,
    // and setTitle leaves title() empty.
    KGroupBox form;
    EXPECT_TRUE(form.property("zq_single_page_container").toBool());
    form.setTitle("ignored");
    EXPECT_EQ(form.title(), "");
}

namespace {

// Fill and line have different colours, so that a single pixel tells which of the two was painted
// there.
QByteArray compiledPanel(int offset, const KStyleOptionFrameV3 &frame, int lineWidth)
{
    return ContainerTesting::compileWith([&](KDataStream &stream) {
        KPanel panel(true, nullptr);
        panel.setGeometry(0, 0, 100, 80);
        panel.setContentOffset(offset);
        panel.setFillBrush(GraphicsTesting::solidBrush(Qt::yellow));
        panel.setLinePen(GraphicsTesting::solidPen(Qt::blue, lineWidth));
        panel.setFrameStyleOption(frame);
        panel.compileDataExport(stream);
    });
}

KStyleOptionFrameV3 frameOf(QFrame::Shape shape, QFrame::Shadow shadow)
{
    KStyleOptionFrameV3 frame;
    frame.frameShape = shape;
    frame.state = shadow == QFrame::Sunken ? QStyle::State_Sunken
                  : shadow == QFrame::Raised ? QStyle::State_Raised : QStyle::State_None;
    return frame;
}

} // namespace

TEST(Panel, RecordIsOffsetThenControlPart)
{
    const QByteArray bytes = compiledPanel(5, frameOf(QFrame::NoFrame, QFrame::Plain), 1);
    ASSERT_EQ(bytes.size(), 108);
    // The offset leads the record as a four-byte little-endian number: 5 is 05 00 00 00.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("05000000"));
    KPanel panel(true, nullptr);
    readInto(panel, bytes);
    EXPECT_EQ(panel.contentOffset(), 5);
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 100, 80));
}

TEST(Panel, FirstPaintMovesDirectChildrenByTheOffsetOnce)
{
    KPanel panel(true, nullptr);
    readInto(panel, compiledPanel(5, frameOf(QFrame::NoFrame, QFrame::Plain), 1));
    auto *child = new QWidget(&panel);
    child->move(10, 10);
    auto *grandchild = new QWidget(child);
    grandchild->move(2, 2);
    // Two paints must shift only once: 10 + 5 gives 15, where a repeated shift would give 20.
    paint(panel);
    paint(panel);
    EXPECT_EQ(child->pos(), QPoint(15, 15));
    EXPECT_EQ(grandchild->pos(), QPoint(2, 2));
}

TEST(Panel, BorderWidthFollowsTheFrameShape)
{
    const QColor white(Qt::white);
    const QColor fill(Qt::yellow);
    const QColor line(Qt::blue);
    struct Pixel
    {
        int x;
        QColor colour;
    };
    struct Case
    {
        const char *what;
        QFrame::Shape shape;
        // Expected colours at some x on row 40. That is half the height of the 80-pixel panel, so
        // the top and bottom borders cannot reach the samples.
        QVector<Pixel> row40;
    };
    const Case cases[] = {
        // The fill leaves a one-pixel margin and no line is drawn.
        {"no frame", QFrame::NoFrame, {{0, white}, {1, fill}, {50, fill}}},
        // Line width 2 is drawn with an 8-pixel pen: 4 pixels of it fall
        // inside the panel.
        {"a plain box", QFrame::Box, {{0, line}, {3, line}, {5, fill}, {50, fill}}},
        // Any other shape: a 4-pixel pen, 2 pixels inside.
        {"a panel", QFrame::Panel, {{1, line}, {3, fill}}},
    };
    for (const Case &c : cases) {
        KPanel panel(true, nullptr);
        // Offset, shadow and line width are the same for each case, so a difference in the pixels
        // comes from the shape alone.
        readInto(panel, compiledPanel(0, frameOf(c.shape, QFrame::Plain), 2));
        const QImage image = GraphicsTesting::rendered(&panel);
        for (const Pixel &pixel : c.row40)
            EXPECT_EQ(image.pixelColor(pixel.x, 40), pixel.colour) << c.what << " at x " << pixel.x;
    }
}

TEST(Panel, IsItsOwnSinglePage)
{
    KPanel panel(true, nullptr);
    EXPECT_EQ(panel.getContainer(7), &panel);
    QWidget child;
    EXPECT_TRUE(panel.addWidgetToContainer(0, &child));
    EXPECT_EQ(child.parentWidget(), &panel);
    KPanel form;
    EXPECT_TRUE(form.property("zq_single_page_container").toBool());
}
