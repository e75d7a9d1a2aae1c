// The screen pages the host sets and the runtime reads, and caption images
// drawn in a colour.
#include "screenpages.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ScreenPagesTest : public ::testing::Test
{
protected:
    // The pages live in the application object and outlast a test. A null main page clears all
    // three, before the member widgets are destroyed.
    void TearDown() override { hmiSetCurrentMainScreenPage(nullptr); }

    void expectPages(QWidget *main, QWidget *sub, QWidget *current)
    {
        EXPECT_EQ(hmiGetCurrentMainScreenPage(), main);
        EXPECT_EQ(hmiGetCurrentSubScreenPage(), sub);
        EXPECT_EQ(hmiGetCurrentScreenPage(), current);
    }

    QWidget a, b, c;
};

// A one-pixel-high indexed image whose pixels use the given greys.
QImage indexedImage(const QVector<int> &greys)
{
    QImage image(greys.size(), 1, QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Pixel i uses table entry i, so a grey given twice simply gets two entries.
    for (int grey : greys)
        table.append(qRgb(grey, grey, grey));
    image.setColorTable(table);
    for (int i = 0; i < greys.size(); ++i)
        image.setPixel(i, 0, uint(i));
    return image;
}

} // namespace

TEST_F(ScreenPagesTest, NothingIsShownBeforeTheHostSetsAPage)
{
    expectPages(nullptr, nullptr, nullptr);
    // With no main page to fall back to, a null current page stays null.
    hmiSetCurrentScreenPage(nullptr);
    expectPages(nullptr, nullptr, nullptr);
}

TEST_F(ScreenPagesTest, SubScreensOpenAndCloseOverTheMainPage)
{
    hmiSetCurrentMainScreenPage(&a);
    expectPages(&a, nullptr, &a);
    hmiSetCurrentSubScreenPage(&b);
    expectPages(&a, &b, &b);
    hmiSetCurrentSubScreenPage(nullptr);
    expectPages(&a, nullptr, &a);
    hmiSetCurrentSubScreenPage(&b);
    // Replacing the main page while b is open must close b as well, not just change what lies
    // under it.
    hmiSetCurrentMainScreenPage(&c);
    expectPages(&c, nullptr, &c);
    // Making b current does not open it as a sub page: the sub page stays null, and null then
    // leads back to c.
    hmiSetCurrentScreenPage(&b);
    expectPages(&c, nullptr, &b);
    hmiSetCurrentScreenPage(nullptr);
    expectPages(&c, nullptr, &c);
}

TEST_F(ScreenPagesTest, ADeletedPageReadsAsNull)
{
    auto *page = new QWidget;
    hmiSetCurrentMainScreenPage(page);
    // Main and current page both refer to this widget, so both guarded pointers must turn null
    // without any setter being called.
    delete page;
    expectPages(nullptr, nullptr, nullptr);
}

TEST(TextImage, AlphaIsTheInverseOfTheGrey)
{
    struct Case
    {
        QRgb source;
        int alpha;
    };
    // The average is cut to a whole number: 764 / 3 gives 254 and alpha 1, and 61 / 3 gives 20 and
    // alpha 235. The first of these is the faintest pixel that still counts as text.
    const Case cases[] = {
        {qRgb(0, 0, 0), 255},     {qRgb(128, 128, 128), 127}, {qRgb(255, 255, 255), 0},
        {qRgb(254, 255, 255), 1}, {qRgb(255, 0, 0), 170},     {qRgb(10, 20, 31), 235},
    };
    // One pixel more than there are cases, for the index outside the table.
    QImage image(int(std::size(cases)) + 1, 1, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (const Case &c : cases)
        table.append(c.source);
    image.setColorTable(table);
    for (int i = 0; i < int(std::size(cases)); ++i)
        image.setPixel(i, 0, uint(i));
    // Written straight into the scan line because setPixel rejects an index the table does not
    // have.
    image.scanLine(0)[std::size(cases)] = 200;  // beyond the table

    const QColor colour(10, 200, 30);
    const QImage coloured = hmiTextImageInColour(image, colour);
    ASSERT_EQ(coloured.format(), QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QRgb pixel = coloured.pixel(i, 0);
        EXPECT_EQ(qAlpha(pixel), cases[i].alpha) << "case " << i;
        // A white pixel is left as transparent black, so the colour can be compared only where the
        // alpha is above 0. ARGB32 is not premultiplied, so even alpha 1 keeps the exact colour.
        if (cases[i].alpha > 0) {
            EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), colour.rgb()) << "case " << i;
        }
    }
    EXPECT_EQ(coloured.pixel(int(std::size(cases)), 0), 0u);
}

TEST(TextImage, DrawsBlackAsTheColourAndWhiteAsNothingAtTheGivenPlace)
{
    QImage target(10, 4, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QImage text = indexedImage({0, 255, 0});
    {
        QPainter painter(&target);
        // In Source mode the transparent middle pixel would replace the white of the target. It
        // staying white shows that the drawing blends, and the check below that the mode is
        // restored.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        hmiDrawTextImage(text, Qt::red, painter, 4, 2);
        EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Source);
    }
    // The three text pixels land on x = 4 to 6 in row 2; the neighbours at x = 3 and in row 1 must
    // stay untouched.
    EXPECT_EQ(target.pixel(4, 2), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(5, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(6, 2), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 1), qRgb(255, 255, 255));
}

TEST(TextImage, OnlyIndexedImagesAreDrawn)
{
    QImage target(4, 4, QImage::Format_ARGB32);
    target.fill(Qt::white);
    // Black and as large as the target, so had it been drawn, the pixel tested at the end would be
    // red.
    QImage wide(4, 4, QImage::Format_RGB32);
    wide.fill(Qt::black);
    QImage null;
    QPainter painter(&target);
    hmiDrawTextImage(wide, Qt::red, painter, 0, 0);
    hmiDrawTextImage(null, Qt::red, painter, 0, 0);
    // Painting is finished before the target's pixels are read.
    painter.end();
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
}
