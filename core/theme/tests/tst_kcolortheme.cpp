// Colour themes: the built-in themes, colour lookup, brushes for a
// rectangle, style-sheet placeholders and the picture cache.

#include "builtinthemes.h"
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

TEST(KColorManagement, BuildsTheFortyTwoBuiltInThemesWithTheFirstAsDefault)
{
    KColorManagement manager;
    EXPECT_EQ(manager.colorThemeNumber(), 42);
    ASSERT_NE(manager.getDefaultColorTheme(), nullptr);
    EXPECT_EQ(manager.getDefaultColorTheme()->getName(), QString::fromUtf8("活潑"));
    EXPECT_EQ(manager.getColorThemes(41)->getName(), QString::fromUtf8("紅藍"));
    EXPECT_EQ(manager.getColorThemesIndex(QString::fromUtf8("金屬")), 12);
    // A miss gives null or -1 and does not fall back to the default theme. With 42 themes the last
    // index is 41, so 42 is the first one outside.
    EXPECT_EQ(manager.getColorThemes(QStringLiteral("x")), nullptr);
    EXPECT_EQ(manager.getColorThemesIndex(QStringLiteral("x")), -1);
    EXPECT_EQ(manager.getColorThemes(42), nullptr);
    EXPECT_EQ(manager.colorThemeName().size(), 42);
}

TEST(KColorManagement, EveryThemeHasBlackGreysWhiteAndItsShades)
{
    KColorManagement manager;
    for (KStandardColorTheme *theme : manager.getColorThemes()) {
        SCOPED_TRACE(theme->getName().toStdString());
        EXPECT_EQ(theme->getColor(0), QColor(Qt::black));
        // With six shades to a hue, indexes 0 to 5 are black and its greys, and white starts the
        // second hue at 6. The loop runs from 1 because index 0 is black itself, hence the i - 1.
        const int greys[] = {128, 102, 77, 51, 26};
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(theme->getColor(i), QColor(greys[i - 1], greys[i - 1], greys[i - 1]));
        EXPECT_EQ(theme->getColor(6), QColor(Qt::white));
        EXPECT_EQ(theme->getColor(7), QColor(Qt::white).darker(111));
        EXPECT_EQ(theme->usedSize(), 72);
        EXPECT_EQ(theme->textureSize(), 5);
        // Twelve distinct base colours in every row.
        const QVector<QColor> bases = theme->getBaseColor();
        ASSERT_EQ(bases.size(), 12);
        // The set drops duplicates, so its size is 12 only if no two hues share a base colour.
        EXPECT_EQ(QSet<QRgb>({bases[0].rgb(), bases[1].rgb(), bases[2].rgb(), bases[3].rgb(), bases[4].rgb(),
                              bases[5].rgb(), bases[6].rgb(), bases[7].rgb(), bases[8].rgb(), bases[9].rgb(),
                              bases[10].rgb(), bases[11].rgb()})
                      .size(),
                  12);
    }
    // The listed base colours and shades of a fixed row.
    KStandardColorTheme *first = manager.getColorThemes(0);
    // Index 12 is 2 * 6 + 0, the base of hue 2, and 13 its first shade; 19 is 3 * 6 + 1, 25 is 4 *
    // 6 + 1 and 29 is 4 * 6 + 5. The darker factors are integer divisions: 10000 / 85 is 117 and
    // 10000 / 50 is 200.
    EXPECT_EQ(first->getColor(12), QColor(0x1d4647));
    EXPECT_EQ(first->getColor(13), QColor(0x1d4647).lighter(350));
    EXPECT_EQ(first->getColor(19), QColor(0xc0e5e4).darker(10000 / 85));
    EXPECT_EQ(first->getColor(25), QColor(0xeb8515).lighter(160));
    EXPECT_EQ(first->getColor(29), QColor(0xeb8515).darker(10000 / 50));
}

TEST(KColorManagement, TexturesLoadFromTheThemesResources)
{
    KColorManagement manager;
    KStandardColorTheme *theme = manager.getColorThemes(17); // texture row 1
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(theme->getTextureIndex(i).isNull()) << i;
    // Five textures have indexes 0 to 4. Outside that range the lookup gives a null pixmap, so
    // callers can test the result instead of the index.
    EXPECT_TRUE(theme->getTextureIndex(5).isNull());
    EXPECT_TRUE(theme->getTextureIndex(-1).isNull());
    EXPECT_EQ(BuiltInThemes::texturePaths(17).first(), QStringLiteral(":/lib/images/back/blow_green.jpg"));
}

TEST(KColorManagement, DefaultIndexAndAddedThemes)
{
    KColorManagement manager;
    QSignalSpy changed(&manager, &KColorManagement::defaultColorThemeChanged);
    // An index outside the list is dropped without a signal. An accepted one signals on each call,
    // even when it is already the default, so setting 3 twice counts 2.
    manager.setDefaultColorThemeIndex(42);
    EXPECT_EQ(changed.count(), 0);
    manager.setDefaultColorThemeIndex(3);
    manager.setDefaultColorThemeIndex(3);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(manager.getDefaultColorThemeIndex(), 3);

    // Themes are matched by name: one with a known name takes over the old one's index, here 12,
    // and the count stays at 42. Adding the same object again must not add a second entry.
    auto *replacement = new KStandardColorTheme;
    replacement->setName(QString::fromUtf8("金屬"));
    manager.addKStandardColorTheme(replacement);
    EXPECT_EQ(manager.colorThemeNumber(), 42);
    EXPECT_EQ(manager.getColorThemes(12), replacement);
    manager.addKStandardColorTheme(replacement);
    EXPECT_EQ(manager.colorThemeNumber(), 42);
    // A new name goes to the end, at index 42, and the null added after it is ignored.
    auto *added = new KStandardColorTheme;
    added->setName(QStringLiteral("ours"));
    manager.addKStandardColorTheme(added);
    manager.addKStandardColorTheme(nullptr);
    EXPECT_EQ(manager.getColorThemesIndex(added), 42);
}

TEST(KColorMapping, ResolvesEveryKindOfThemeColour)
{
    KStandardColorTheme theme;
    theme.replaceIndex(3, QColor(100, 120, 140));
    KColor lighter(3);
    // lighter() returns a new colour and leaves its receiver as it was, so the result has to be
    // assigned.
    lighter = lighter.lighter(150);
    KColor darker(3);
    darker = darker.darker(200);
    // A fixed colour bypasses the table. The other kinds look up index 3 first and then shade the
    // result by their factor. A null colour or an index outside 0 to 71 gives an invalid QColor,
    // which callers can test with isValid().
    EXPECT_EQ(theme.getColor(KColor(QColor(1, 2, 3))), QColor(1, 2, 3));
    EXPECT_EQ(theme.getColor(KColor(3)), QColor(100, 120, 140));
    EXPECT_EQ(theme.getColor(lighter), QColor(100, 120, 140).lighter(lighter.getFactor()));
    EXPECT_EQ(theme.getColor(darker), QColor(100, 120, 140).darker(darker.getFactor()));
    EXPECT_FALSE(theme.getColor(KColor()).isValid());
    EXPECT_FALSE(theme.getColor(72).isValid());
    EXPECT_FALSE(theme.getColor(-1).isValid());
}

TEST(KColorMapping, TableEditingAndNearestColour)
{
    KStandardColorTheme theme;
    // Slots that were never set do not count as candidates, so a new theme has no nearest colour
    // although its table has 72 places.
    EXPECT_EQ(theme.findNearest(Qt::red), -1);
    theme.replaceIndex(4, Qt::red);
    theme.replaceIndex(9, Qt::blue);
    EXPECT_EQ(theme.findNearest(QColor(200, 30, 40)), 4);
    EXPECT_EQ(theme.findNearest(QColor(20, 30, 200)), 9);
    theme.replaceIndex(11, Qt::red);
    EXPECT_EQ(theme.findNearest(Qt::red), 4); // ties go to the lower index
    EXPECT_EQ(theme.find(Qt::blue), 9);
    EXPECT_FALSE(theme.replaceIndex(72, Qt::red));
    EXPECT_FALSE(theme.removeIndex(-1));
    // Removing empties slot 4 but does not move the later ones: the second red is still found at
    // 11. Moving them would change the meaning of every stored colour index.
    EXPECT_TRUE(theme.removeIndex(4));
    EXPECT_EQ(theme.findNearest(QColor(200, 30, 40)), 11);

    // Fills every slot so that registColor() finds none free and must grow the table. The new
    // colour gets index 72 and the table gains 64 places, 72 + 64 = 136; the next colour takes the
    // following slot, 73.
    for (int i = 0; i < 72; ++i)
        theme.replaceIndex(i, Qt::gray);
    EXPECT_EQ(theme.registColor(Qt::green), 72);
    EXPECT_EQ(theme.size(), 136);
    EXPECT_EQ(theme.registColor(Qt::cyan), 73);
}

TEST(KColorMapping, StyleSheetPlaceholdersBecomeColourNames)
{
    KColorManagement manager;
    KStandardColorTheme *theme = manager.getColorThemes(0);
    const QString six = theme->getColor(6).name();
    EXPECT_EQ(theme->replaceColorFormat1(QStringLiteral("color: #kcolor_index(6); x")),
              QStringLiteral("color: %1; x").arg(six));
    // Two placeholders with text right up against them: the shade suffix must be consumed with its
    // placeholder, and the letters around them must survive.
    EXPECT_EQ(theme->replaceColorFormat1(QStringLiteral("a#kcolor_index(12).lighter(150)b#kcolor_index(12).darker(200)")),
              QStringLiteral("a%1b%2").arg(theme->getColor(12).lighter(150).name(), theme->getColor(12).darker(200).name()));
    // A null string stays null and does not become an empty one.
    EXPECT_TRUE(theme->replaceColorFormat1(QString()).isNull());
    EXPECT_EQ(theme->replaceColorFormat1(QStringLiteral("none here")), QStringLiteral("none here"));
}

TEST(KColorMapping, BrushesAndPensForARectangle)
{
    KColorManagement manager;
    KStandardColorTheme *theme = manager.getColorThemes(0);
    const QRect rect(10, 20, 30, 40);

    KBrush color;
    color.setKColor(KColor(3));
    const QBrush solid = theme->generateBrush(color, rect);
    EXPECT_EQ(solid.style(), Qt::SolidPattern);
    EXPECT_EQ(solid.color(), theme->getColor(3));
    // generateBrush() also stores the resolved colour in the Qt part of the brush passed in. The
    // kind stays a theme colour, so the same brush can be resolved again.
    EXPECT_EQ(color.brush().color(), theme->getColor(3));
    EXPECT_EQ(color.type(), int(KBrush::ColorType));

    KBrush noTexture;
    // The setter ignores -1, so this brush still has no kind and resolves to no brush.
    noTexture.setTextureIndex(-1);
    EXPECT_EQ(theme->generateBrush(noTexture, rect).style(), Qt::NoBrush);
    KBrush texture;
    texture.setTextureIndex(2);
    const QBrush textured = theme->generateBrush(texture, rect);
    // Equal cache keys show that the brush uses the theme's own pixmap. Its transform moves the
    // pattern to the rectangle's top left corner (10, 20), so the texture starts there and not at
    // the origin; a rectangle at (0, 0) would not show this.
    EXPECT_EQ(textured.texture().cacheKey(), theme->getTextureIndex(2).cacheKey());
    EXPECT_EQ(textured.transform().dx(), 10);
    EXPECT_EQ(textured.transform().dy(), 20);

    KBrush none;
    EXPECT_EQ(theme->generateBrush(none, rect).style(), Qt::NoBrush);

    KPen pen;
    pen.setKBrush(color);
    EXPECT_EQ(theme->generatePen(pen, rect).color(), theme->getColor(3));

    KBrush gradientBrush;
    KLinearGradient gradient(QPointF(0, 0), QPointF(1, 0));
    // The stops come in reverse order, yet black must end up on the left and white on the right.
    // The limits leave room for pixel centres: in 20 pixels the first lies at 0.025, a grey of
    // about 6, and the last at 0.975, about 249.
    gradient.setStops({{1.0f, KColor(6)}, {0.0f, KColor(0)}});
    gradientBrush.setKGradient(&gradient);
    const KBrush picture = theme->generatePixmapBrush(gradientBrush, QRect(0, 0, 20, 4));
    ASSERT_EQ(picture.type(), int(KBrush::TextureImageType));
    EXPECT_LT(qGray(picture.textureImage().pixel(0, 1)), 30);
    EXPECT_GT(qGray(picture.textureImage().pixel(19, 1)), 220);
}

TEST(KColorMapping, GradientStopsKeepTheirOrderAndSortTheInput)
{
    KStandardColorTheme theme;
    theme.replaceIndex(1, Qt::red);
    theme.replaceIndex(2, Qt::blue);
    QVector<QPair<float, KColor> > stops{{0.8f, KColor(1)}, {0.2f, KColor(2)}};
    // The result follows the order given, 0.8 before 0.2, while the caller's vector is sorted in
    // place by the same call. The vector therefore cannot be const, and its order must not be
    // relied on afterwards. The float literals matter: 0.8f widened to double differs from 0.8.
    const QGradientStops resolved = theme.generateGradientStops(stops);
    ASSERT_EQ(resolved.size(), 2);
    EXPECT_EQ(resolved.at(0), QGradientStop(0.8f, QColor(Qt::red)));
    EXPECT_EQ(stops.first().first, 0.2f);
}

TEST(KColorMapping, ThePictureCacheKeepsTheHundredMostRecent)
{
    KStandardColorTheme theme;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPixmap pixmap(4, 4);
    // The rectangle is part of the key, so widths 1 to 100 make a hundred entries from one image.
    // Looking up width 1 renews it, which leaves width 2 as the oldest, and adding width 500
    // pushes that one out.
    for (int i = 0; i < 100; ++i)
        theme.addImageCache(image, QRect(0, 0, i + 1, 1), pixmap);
    EXPECT_FALSE(theme.getImageCache(image, QRect(0, 0, 1, 1)).isNull()); // now the most recent
    theme.addImageCache(image, QRect(0, 0, 500, 1), pixmap);
    EXPECT_TRUE(theme.getImageCache(image, QRect(0, 0, 2, 1)).isNull());
    EXPECT_FALSE(theme.getImageCache(image, QRect(0, 0, 1, 1)).isNull());
    // A null image or an empty rectangle gives no cached picture, even straight after an attempt
    // to add one.
    EXPECT_TRUE(theme.getImageCache(QImage(), QRect(0, 0, 1, 1)).isNull());
    theme.addImageCache(image, QRect(), pixmap);
    EXPECT_TRUE(theme.getImageCache(image, QRect()).isNull());
}

TEST(KStandardColorTheme, StreamsNameColoursAndTexturesAndRefusesDamage)
{
    KStandardColorTheme theme;
    theme.setName(QStringLiteral("mine"));
    theme.replaceIndex(5, QColor(1, 2, 3));
    QPixmap texture(2, 2);
    texture.fill(Qt::green);
    theme.setTextures({texture});
    QByteArray bytes;
    {
        // The inner block ends the stream and the buffer before the bytes are read back below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        KDataStream out(&buffer, KDataStream::Write);
        out << theme;
    }
    KStandardColorTheme read;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        KDataStream in(&buffer, KDataStream::Read);
        in >> read;
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }
    EXPECT_EQ(read.getName(), QStringLiteral("mine"));
    EXPECT_EQ(read.size(), 72);
    EXPECT_EQ(read.getColor(5), QColor(1, 2, 3));
    EXPECT_EQ(read.textureSize(), 1);

    KStandardColorTheme damaged;
    damaged.setName(QStringLiteral("kept"));
    {
        // Half the bytes end the record after the name, which comes first, but before all of it is
        // read. The name "mine" has already been taken from the stream when the failure shows, so
        // "kept" survives only because the theme is assigned after the status check.
        QByteArray cut = bytes.left(bytes.size() / 2);
        QBuffer buffer(&cut);
        buffer.open(QIODevice::ReadOnly);
        KDataStream in(&buffer, KDataStream::Read);
        in >> damaged;
        EXPECT_NE(in.status(), QDataStream::Ok);
    }
    EXPECT_EQ(damaged.getName(), QStringLiteral("kept"));
}
