// The catalogue as the symbol classes build it: names, natural sizes and
// artwork that stays inside its natural box.

#include "ksvg.h"
#include "symboltesting.h"

#include <gtest/gtest.h>

using SymbolTesting::make;

namespace {

// Checks the recipe table from two sides: against lists written out here by hand, and against the
// widgets that make() builds from its class names. The number and order of the classes and a
// sample of names, sizes and fill rules are literals, so a change to the table has to be matched
// here. Artwork is tested in natural coordinates, straight from the paths, without showing the
// symbols; only the plain base object is shown and stretched. The tests share no state and can run
// in any order.
QString numbered(const char *stem, int number)
{
    return QLatin1String(stem) + QString::number(number);
}

} // namespace

TEST(SymbolCatalogue, HoldsTheFourFamiliesInOrder)
{
    // The four loops give 20 + 5 + 12 + 79 = 116 names. Comparing whole lists catches a missing,
    // doubled or misplaced row in one step.
    QStringList expected;
    for (int n = 1; n <= 20; ++n)
        expected << numbered("KBlock", n);
    for (int n = 1; n <= 5; ++n)
        expected << numbered("KShowBox", n);
    for (int n = 1; n <= 12; ++n)
        expected << numbered("KArrow", n);
    for (int n = 1; n <= 79; ++n)
        expected << numbered("KSymbol", n);
    QStringList names;
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes())
        names << QLatin1String(recipe.className);
    EXPECT_EQ(names, expected);
}

TEST(SymbolCatalogue, EveryClassIsItsOwnMetaClassNamedAndSizedByItsRow)
{
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        const std::unique_ptr<SVGObject> symbol = make(recipe.className);
        // A null here means that SYMBOL_CLASSES has no entry for the row's name. The test has to
        // stop, as the lines below use the pointer.
        ASSERT_NE(symbol, nullptr) << recipe.className;
        // A class without its own Q_OBJECT would report the name of its base here, and its
        // superclass would be one level too high.
        EXPECT_STREQ(symbol->metaObject()->className(), recipe.className);
        EXPECT_STREQ(symbol->metaObject()->superClass()->className(), "SVGObject");
        // propertyCount() includes inherited properties, so equal counts mean that the symbol
        // class adds none of its own.
        EXPECT_EQ(symbol->metaObject()->propertyCount(), symbol->metaObject()->superClass()->propertyCount())
            << recipe.className;
        EXPECT_EQ(symbol->objectName(), QLatin1String(recipe.objectName)) << recipe.className;
        EXPECT_EQ(symbol->naturalSize(), recipe.naturalSize) << recipe.className;
        EXPECT_TRUE(symbol->isDrawn()) << recipe.className;
        // No resize event has reached the symbol yet, so nothing has fitted the artwork to a
        // widget size.
        EXPECT_TRUE(symbol->transform().isIdentity()) << recipe.className;
    }
}

TEST(SymbolCatalogue, NamesAndSizesAreThoseOfTheCatalogue)
{
    // Names are compared character for character, so these literals must be spelled just as the
    // table spells them.
    const struct {
        const char *className;
        const char *objectName;
        QSize size;
    } rows[] = {
        {"KBlock1", "3/4 circle", {104, 103}},        {"KBlock7", "rectangle1", {117, 76}},
        {"KBlock20", "ellipse", {117, 89}},           {"KShowBox4", "Cloud ShowBox", {179, 104}},
        {"KArrow2", "Unregualr Arrow", {171, 106}},   {"KArrow12", "Two-Way Arroe", {145, 118}},
        {"KSymbol1", "KSymbol1", {183, 74}},          {"KSymbol18", "KSymbol18", {165, 238}},
        {"KSymbol52", "KSymbol52", {81, 104}},        {"KSymbol58", "KSymbol58", {48, 119}},
        {"KSymbol77", "KSymbol77", {139, 122}},       {"KSymbol79", "KSymbol79", {174, 125}},
    };
    for (const auto &row : rows) {
        const std::unique_ptr<SVGObject> symbol = make(row.className);
        EXPECT_EQ(symbol->objectName(), QLatin1String(row.objectName));
        EXPECT_EQ(symbol->naturalSize(), row.size) << row.className;
    }
}

TEST(SymbolCatalogue, EveryArtworkFillsItsNaturalBoxAndStaysInside)
{
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        const std::unique_ptr<SVGObject> symbol = make(recipe.className);
        QRectF drawn = symbol->path().boundingRect();
        if (!symbol->secondPath().isEmpty())
            drawn |= symbol->secondPath().boundingRect();
        const QRectF box(QPointF(0, 0), QSizeF(recipe.naturalSize));
        // The bare move-tos some strings end with count, so allow a unit of slack.
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(drawn)) << recipe.className;
        // Staying inside the box is not enough: artwork 50 units wide in a box of 100 would pass
        // that check, yet it shows that the natural size is wrong. The artwork must span more than
        // 80 percent each way.
        EXPECT_GT(drawn.width(), 0.8 * box.width()) << recipe.className;
        EXPECT_GT(drawn.height(), 0.8 * box.height()) << recipe.className;
    }
}

TEST(SymbolCatalogue, OnlyTheBulbAndTheDropHaveASecondPath)
{
    QStringList withSecond;
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        if (!make(recipe.className)->secondPath().isEmpty())
            withSecond << QLatin1String(recipe.className);
    }
    // Comparing the list, not its length, also fixes which classes these are and their order in
    // the catalogue.
    EXPECT_EQ(withSecond, QStringList({"KSymbol51", "KSymbol52"}));
}

TEST(SymbolCatalogue, FillRulesFollowTheRows)
{
    const struct {
        const char *className;
        Qt::FillRule first;
        Qt::FillRule second;
    } rows[] = {
        {"KSymbol1", Qt::WindingFill, Qt::OddEvenFill},  {"KSymbol3", Qt::WindingFill, Qt::OddEvenFill},
        {"KSymbol2", Qt::OddEvenFill, Qt::OddEvenFill},  {"KSymbol51", Qt::WindingFill, Qt::WindingFill},
        {"KSymbol52", Qt::WindingFill, Qt::OddEvenFill}, {"KSymbol54", Qt::WindingFill, Qt::OddEvenFill},
        {"KSymbol66", Qt::WindingFill, Qt::OddEvenFill}, {"KSymbol73", Qt::WindingFill, Qt::OddEvenFill},
        {"KBlock2", Qt::OddEvenFill, Qt::OddEvenFill},
    };
    for (const auto &row : rows) {
        const std::unique_ptr<SVGObject> symbol = make(row.className);
        EXPECT_EQ(symbol->path().fillRule(), row.first) << row.className;
        // The second rule of a row counts only where there is a second path. Among these rows that
        // is KSymbol51 and KSymbol52; for the others the second column is never compared.
        if (!symbol->secondPath().isEmpty()) {
            EXPECT_EQ(symbol->secondPath().fillRule(), row.second) << row.className;
        }
    }
}

TEST(SymbolCatalogue, ExactPartsLandWhereTheirRowsMoveThem)
{
    // Points inside and outside the rectangles and point lists that the rows
    // give exactly, in natural coordinates after the row's move.
    const struct {
        const char *className;
        QPointF point;
        bool inside;
    } cases[] = {
        {"KSymbol23", {12, 40}, true},   {"KSymbol23", {35, 40}, false}, {"KSymbol23", {60, 40}, true},
        {"KSymbol24", {33, 33}, true},   {"KSymbol24", {0.5, 33}, false},
        {"KSymbol25", {51, 10}, true},   {"KSymbol25", {10, 10}, false}, {"KSymbol25", {90, 51}, true},
        {"KSymbol26", {50, 14}, true},   {"KSymbol26", {50, 27.5}, false},
        {"KSymbol29", {8, 37}, true},    {"KSymbol30", {114, 37}, true},
        {"KSymbol33", {37, 8}, true},    {"KSymbol34", {37, 62}, true},
        {"KSymbol35", {77, 37}, true},   {"KSymbol60", {49.3, 68.3}, true},
        {"KSymbol77", {23.7, 9.5}, true}, {"KSymbol77", {103.3, 9.5}, true}, {"KSymbol77", {134.6, 70}, true},
        {"KBlock7", {58, 38}, true},     {"KBlock15", {43, 43}, true},   {"KBlock15", {85.5, 43}, false},
        {"KArrow11", {110, 53.4}, true}, {"KArrow11", {110, 20}, false},
    };
    // contains() asks about the filled area under the path's own fill rule, not about the outline.
    // The false rows pin the gaps: KSymbol23 is filled at x = 12 and x = 60 but empty at x = 35
    // between its bars.
    for (const auto &c : cases)
        EXPECT_EQ(make(c.className)->path().contains(c.point), c.inside) << c.className << " " << c.point.x()
                                                                           << "," << c.point.y();
}

TEST(SymbolCatalogue, TheCloudIsThreeClosedShapes)
{
    const std::unique_ptr<SVGObject> cloud = make("KShowBox4");
    // toSubpathPolygons() starts a new polygon at each move-to, so the count is that of separate
    // outlines. A polygon is closed when its last point repeats its first.
    EXPECT_EQ(cloud->path().toSubpathPolygons().size(), 3);
    for (const QPolygonF &part : cloud->path().toSubpathPolygons())
        EXPECT_EQ(part.first(), part.last());
}

TEST(SymbolCatalogue, KSymbol79DrawsWhatKSymbol9Draws)
{
    const std::unique_ptr<SVGObject> nine = make("KSymbol9");
    const std::unique_ptr<SVGObject> seventyNine = make("KSymbol79");
    // Path equality covers the elements and the fill rule, so the two classes must agree in their
    // data and not just look alike. Only the object name may differ.
    EXPECT_EQ(seventyNine->path(), nine->path());
    EXPECT_EQ(seventyNine->naturalSize(), nine->naturalSize());
    EXPECT_EQ(seventyNine->objectName(), QLatin1String("KSymbol79"));
}

TEST(SymbolCatalogue, APlainSymbolObjectHasAUnitBoxAndNoArtwork)
{
    SVGObject plain;
    plain.show();
    SymbolTesting::resizeShown(plain, QSize(40, 20));
    EXPECT_EQ(plain.naturalSize(), QSize(1, 1));
    EXPECT_TRUE(plain.path().isEmpty());
    // With a natural size of 1 x 1 the scale factors equal the widget's size, 40 / 1 and 20 / 1.
    EXPECT_EQ(plain.transform(), QTransform::fromScale(40, 20));
}

TEST(SymbolCatalogue, EveryPathDataStringParsesWhole)
{
    int strings = 0;
    for (const SymbolRecipe &recipe : SymbolCatalogue::recipes()) {
        for (const ArtworkStep &step : recipe.steps) {
            if (step.kind != ArtworkStep::PathData && step.kind != ArtworkStep::OwnPath
                && step.kind != ArtworkStep::OwnClosedPath)
                continue;
            ++strings;
            // QStringRef only points into the string, so the text needs a named variable that
            // outlives the parse.
            const QString text = QString::fromLatin1(step.text);
            QPainterPath path;
            EXPECT_TRUE(ksvg::parsePathDataFast(QStringRef(&text), path)) << recipe.className;
            EXPECT_FALSE(path.isEmpty()) << recipe.className;
        }
    }
    // Guards against a filter that skips everything and lets the loop pass unchecked. The bound is
    // 96: it leaves room for 20 symbols built without any path string, while a recipe with several
    // strings counts each of them.
    EXPECT_GE(strings, 116 - 20);
}
