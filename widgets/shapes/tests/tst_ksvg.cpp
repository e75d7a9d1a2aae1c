/*
 * Checks the SVG path and point list parsers, first against exact path elements and then against
 * the pixels of Qt's own SVG renderer. The table fixes how numbers are split, how commands
 * continue and what is left after bad input; arcs are judged by their ends, midpoints and length,
 * since their curve pieces are not fixed by the syntax. The pixel check catches errors in shape
 * that both the table and the arc tests could miss.
 */
#include "ksvg.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

QPainterPath parse(const QString &text, bool *ok = nullptr)
{
    QPainterPath path;
    // The reference points into the caller's string, which outlives this call. The path is
    // returned even when parsing fails, so a test can see what was built before the error.
    const bool parsed = ksvg::parsePathDataFast(QStringRef(&text), path);
    if (ok)
        *ok = parsed;
    return path;
}

struct PathCase
{
    const char *text;
    // What the parser returns. False does not mean an empty path: the elements before the error
    // stay.
    bool result;
    // Expected elements: type and point.
    std::vector<std::tuple<QPainterPath::ElementType, double, double>> elements;
};

class PathTable : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathTable, GivesTheElements)
{
    const PathCase &c = GetParam();
    bool ok = false;
    const QPainterPath path = parse(QString::fromLatin1(c.text), &ok);
    EXPECT_EQ(ok, c.result);
    // Has to stop the test on a mismatch, because the loop indexes the expected list by the path's
    // count.
    ASSERT_EQ(path.elementCount(), int(c.elements.size())) << c.text;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto &[type, x, y] = c.elements[i];
        EXPECT_EQ(path.elementAt(i).type, type) << c.text << " element " << i;
        EXPECT_NEAR(path.elementAt(i).x, x, 1e-4) << c.text << " element " << i;
        EXPECT_NEAR(path.elementAt(i).y, y, 1e-4) << c.text << " element " << i;
    }
}

const auto Move = QPainterPath::MoveToElement;
const auto Line = QPainterPath::LineToElement;
const auto Curve = QPainterPath::CurveToElement;
// A cubic takes three elements: one Curve with the first control point, then two Data with the
// second control point and the end.
const auto Data = QPainterPath::CurveToDataElement;

// Pairs after M or m go on as lines, "10-5" and "1.5.5" are two numbers each, a lone last number
// is dropped, and an unknown letter is skipped. A small e is an exponent; a capital E fails. Q
// becomes a cubic at two thirds of the way to its control point, 2 / 3 * 10 = 20 / 3. T mirrors
// (10, 0) at (10, 10) to (10, 20), hence 10 + 20 / 3 = 50 / 3. S mirrors only after a curve: after
// L it starts at the current point. An arc with a zero radius is a line, and one without distance
// adds nothing.
INSTANTIATE_TEST_SUITE_P(
    SvgPathTexts, PathTable,
    ::testing::Values(
        PathCase{"M10 20 30 40", true, {{Move, 10, 20}, {Line, 30, 40}}},
        PathCase{"m10 20 30 40", true, {{Move, 10, 20}, {Line, 40, 60}}},
        PathCase{"M0,0L10-5", true, {{Move, 0, 0}, {Line, 10, -5}}},
        PathCase{"M0 0L1.5.5", true, {{Move, 0, 0}, {Line, 1.5, 0.5}}},
        PathCase{"M1 2 3", true, {{Move, 1, 2}}},
        PathCase{"M0 0 L 1e2 0", true, {{Move, 0, 0}, {Line, 100, 0}}},
        PathCase{"M0 0 L 1E2 0", false, {{Move, 0, 0}}},
        PathCase{"M0 0 X L 1 1", true, {{Move, 0, 0}, {Line, 1, 1}}},
        PathCase{"M0 0 L10 0 Z 5 6", true, {{Move, 0, 0}, {Line, 10, 0}, {Line, 0, 0}}},
        PathCase{"M0 0 Q10 0 10 10 T20 20",
                 true,
                 {{Move, 0, 0},
                  {Curve, 20.0 / 3, 0},
                  {Data, 10, 10.0 / 3},
                  {Data, 10, 10},
                  {Curve, 10, 50.0 / 3},
                  {Data, 40.0 / 3, 20},
                  {Data, 20, 20}}},
        PathCase{"M0 0 L5 5 S10 0 10 10",
                 true,
                 {{Move, 0, 0}, {Line, 5, 5}, {Curve, 5, 5}, {Data, 10, 0}, {Data, 10, 10}}},
        PathCase{"M5 5 h10 v-3 H0 V1", true, {{Move, 5, 5}, {Line, 15, 5}, {Line, 15, 2}, {Line, 0, 2}, {Line, 0, 1}}},
        PathCase{"M1 1 c1 1 2 2 3 3 s1 1 2 2",
                 true,
                 {{Move, 1, 1},
                  {Curve, 2, 2},
                  {Data, 3, 3},
                  {Data, 4, 4},
                  {Curve, 5, 5},
                  {Data, 5, 5},
                  {Data, 6, 6}}},
        PathCase{"M-1.25-.5L+3 4", true, {{Move, -1.25, -0.5}, {Line, 3, 4}}},
        PathCase{"M0 0 A0 5 0 0 1 10 0", true, {{Move, 0, 0}, {Line, 10, 0}}},
        PathCase{"M3 3 A5 5 0 0 1 3 3", true, {{Move, 3, 3}}},
        PathCase{"", true, {}},
        PathCase{"   \t\n ", true, {}}));

TEST(Ksvg, ArcEndsAtItsEndPointAndStaysOnTheCircle)
{
    const QPainterPath path = parse(QStringLiteral("M0 0 A10 10 0 0 1 20 0"));
    // A move and one cubic make four elements, so this rules out the straight line used for a zero
    // radius.
    ASSERT_GT(path.elementCount(), 3);
    EXPECT_NEAR(path.currentPosition().x(), 20, 1e-3);
    EXPECT_NEAR(path.currentPosition().y(), 0, 1e-3);
    // With the sweep flag set the angle grows, from pi over 3 pi / 2: through (10, -10).
    EXPECT_NEAR(path.pointAtPercent(0.5).x(), 10, 0.1);
    EXPECT_NEAR(path.pointAtPercent(0.5).y(), -10, 0.1);
    const QPainterPath other = parse(QStringLiteral("M0 0 A10 10 0 0 0 20 0"));
    EXPECT_NEAR(other.pointAtPercent(0.5).y(), 10, 0.1);
    // The large arc of two with the same ends and radius goes the long way round.
    const QPainterPath large = parse(QStringLiteral("M0 0 A10 10 0 1 1 10 10"));
    // Three quarters of a circle of radius 10 are about 47.1 long, while the short way is about
    // 15.7, so the length alone tells them apart.
    EXPECT_GT(large.length(), 3 * 3.14159 * 10 / 2 - 0.5);
}

TEST(Ksvg, PointLists)
{
    QPolygonF polygon;
    ksvg::parsePolygonNode(QStringLiteral("1,2 3,4 5"), polygon);
    EXPECT_EQ(polygon, (QPolygonF() << QPointF(1, 2) << QPointF(3, 4)));
    // The polygon is reused to show that old points are cleared. A foreign letter ends the list
    // here, so 11 12 is not read, whereas the path parser skips an unknown letter and goes on.
    ksvg::parsePolygonNode(QStringLiteral("7 8, 9 10 x 11 12"), polygon);
    EXPECT_EQ(polygon, (QPolygonF() << QPointF(7, 8) << QPointF(9, 10)));

    QPainterPath single;
    ksvg::parsePolylineDataFast(QStringLiteral("1 2"), single);
    // One point makes no line, so not even a move is added.
    EXPECT_EQ(single.elementCount(), 0);
    QPainterPath open;
    ksvg::parsePolylineDataFast(QStringLiteral("0 0 10 0 10 10"), open);
    // Three elements for three points: a polyline gets no closing line back to its start.
    ASSERT_EQ(open.elementCount(), 3);
    EXPECT_EQ(open.currentPosition(), QPointF(10, 10));
}

TEST(Ksvg, LongNumbersGoThroughTheCLibrary)
{
    const QPainterPath path = parse(QStringLiteral("M0 0 L123.4567891 -0.000012345"));
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_NEAR(path.elementAt(1).x, 123.4567891, 1e-4);
    // The bound must be this tight: with 1e-4 a result of zero would pass too.
    EXPECT_NEAR(path.elementAt(1).y, -0.000012345, 1e-9);
}

// Our path and Qt's own SVG renderer fill the same pixels, away from the
// antialiased edges.
QImage renderOurs(const QString &d)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath path = parse(d);
    // SVG fills by the nonzero rule unless told otherwise, while a QPainterPath starts with
    // odd-even.
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
    return image;
}

QImage renderQt(const QString &d)
{
    // The view box has the size of the image, so one path unit is one pixel, as in our own
    // drawing.
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                                       "viewBox=\"0 0 100 100\"><path d=\"%1\" fill=\"black\" stroke=\"none\"/></svg>")
                            .arg(d);
    QSvgRenderer renderer(svg.toUtf8());
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

class QtSvgCrossCheck : public ::testing::TestWithParam<const char *>
{
};

TEST_P(QtSvgCrossCheck, SamePixels)
{
    const QString d = QString::fromLatin1(GetParam());
    const QImage ours = renderOurs(d);
    const QImage qt = renderQt(d);
    int compared = 0;
    int black = 0;
    // Every third pixel from 2 to 98 in both directions, 33 * 33 = 1089 samples.
    for (int y = 2; y < 100; y += 3) {
        for (int x = 2; x < 100; x += 3) {
            const int a = qGray(ours.pixel(x, y));
            const int b = qGray(qt.pixel(x, y));
            // Only pixels both call clearly in or out: the edges may differ by antialiasing.
            if ((a < 20 || a > 235) && (b < 20 || b > 235)) {
                ++compared;
                black += a < 20;
                EXPECT_EQ(a < 20, b < 20) << GetParam() << " at " << x << "," << y;
            }
        }
    }
    // Keeps the check from passing because too many samples fell into the grey range and were
    // skipped.
    EXPECT_GT(compared, 900);
    // Two blank images would agree everywhere, for instance if neither side could read the path.
    EXPECT_GT(black, 10) << "the path must cover some chosen pixels";
}

// Together the paths use lines, cubics, quadratics, arcs, relative commands and two subpaths.
// Those without Z are filled all the same, since a fill closes open subpaths.
INSTANTIATE_TEST_SUITE_P(Paths, QtSvgCrossCheck,
                         ::testing::Values("M10 10 L90 10 L90 90 Z", "m10,10 h80 v30 h-80 z",
                                           "M10 50 C10 0 90 0 90 50 S10 100 10 50",
                                           "M10 80 Q50 0 90 80 T90 90 L10 90 Z",
                                           "M20 50 A30 20 0 1 1 80 50 A30 20 0 1 1 20 50",
                                           "M50 10 a40 40 0 0 0 0 80 L50 10 z",
                                           "M10,10 L50,10 L50,50 Z M60 60 l30 0 l0 30 z",
                                           "M10 10 H60 V20 h-20 v50 H10 Z"));

} // namespace
