#ifndef SYMBOLRECIPE_H
#define SYMBOLRECIPE_H

#include <QSize>

#include <vector>

// One step of building a symbol's artwork. Steps work on the first path
// until a SecondPath step turns them to the second one.
struct ArtworkStep
{
    enum Kind {
        PathData,        // path data parsed into the path, from the origin
        OwnPath,         // path data parsed into a path of its own, then appended
        OwnClosedPath,   // the same, closing the last subpath after the append
        Polygon,         // a point list appended as a closed polygon
        Polyline,        // a point list added as an open line
        Rect,            // x, y, width, height
        SecondPath,      // the steps that follow build the second path
        Move,            // translate the path being built by (x, y)
        MoveBoth         // translate both paths by (x, y)
    };

    Kind kind;
    const char *text;
    double x, y, width, height;
};

// A row of the symbol catalogue: what a symbol class is called, what it is
// named by default and how its artwork is built.
struct SymbolRecipe
{
    enum Fill { OddEven, Winding, WindingFirstPath };

    const char *className;
    const char *objectName;
    QSize naturalSize;
    Fill fill;
    std::vector<ArtworkStep> steps;
};

namespace SymbolCatalogue {

// The 116 rows: the blocks, the show boxes, the arrows, then the numbered symbols.
const std::vector<SymbolRecipe> &recipes();
// The row of a class; the class names come from the same table, so a
// missing row is a programming fault.
const SymbolRecipe &recipe(const char *className);

} // namespace SymbolCatalogue

#endif // SYMBOLRECIPE_H
