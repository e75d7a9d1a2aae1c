#ifndef CHARTPARTS_H
#define CHARTPARTS_H

#include "kpen.h"

#include <QFont>
#include <QFontInfo>

#include <functional>

// The parts of a chart widget that its style properties address through
// `selectedPart`, and the engine side of them, shared by the XY chart and
// the trends. The widget's own values (part 0, and 1 for pens) and those
// of the curves (6 + n) are the widget's business.
namespace ChartParts {

enum Part { Widget = 0, Plot = 1, AxisX = 2, AxisY = 3, GridY = 4, GridX = 5, FirstCurve = 6 };

// The line pen of an axis or grid part; false for any other part.
template<typename Engine>
bool linePen(const Engine &engine, int part, KPen &pen)
{
    switch (part) {
    case AxisX: pen = engine.axisXPen(); return true;
    case AxisY: pen = engine.axisYPen(); return true;
    case GridY: pen = engine.gridYPen; return true;
    case GridX: pen = engine.gridXPen; return true;
    default: return false;
    }
}

template<typename Engine>
bool setLinePen(Engine &engine, int part, const KPen &pen)
{
    switch (part) {
    case AxisX: engine.setAxisXPen(pen, true); return true;
    case AxisY: engine.setAxisYPen(pen, true); return true;
    case GridY: engine.gridYPen = pen; return true;
    case GridX: engine.gridXPen = pen; return true;
    default: return false;
    }
}

// The font pen of an axis part; false for any other part.
template<typename Engine>
bool fontPen(const Engine &engine, int part, KPen &pen)
{
    switch (part) {
    case AxisX: pen = engine.axisXFontPen(); return true;
    case AxisY: pen = engine.axisYFontPen(); return true;
    default: return false;
    }
}

template<typename Engine>
bool setFontPen(Engine &engine, int part, const KPen &pen)
{
    switch (part) {
    case AxisX: engine.setAxisXFontPen(pen, true); return true;
    case AxisY: engine.setAxisYFontPen(pen, true); return true;
    default: return false;
    }
}

// The font of an axis part; false for any other part.
template<typename Engine>
bool font(const Engine &engine, int part, QFont &font)
{
    switch (part) {
    case AxisX: font = engine.axisXFont(); return true;
    case AxisY: font = engine.axisYFont(); return true;
    default: return false;
    }
}

template<typename Engine>
bool setFont(Engine &engine, int part, const QFont &font)
{
    switch (part) {
    case AxisX: engine.setAxisXFont(font, true); return true;
    case AxisY: engine.setAxisYFont(font, true); return true;
    default: return false;
    }
}

// Changes both axis fonts of an engine without repainting.
template<typename Engine>
void changeAxisFonts(Engine &engine, const std::function<QFont(QFont)> &change)
{
    engine.setAxisXFont(change(engine.axisXFont()), false);
    engine.setAxisYFont(change(engine.axisYFont()), false);
}

// The font with the family the system resolves it to.
inline QFont resolvedFamily(QFont font)
{
    font.setFamily(QFontInfo(font).family());
    return font;
}

// The font with its point size times `factor`, cut toward zero.
inline std::function<QFont(QFont)> scaledBy(double factor)
{
    return [factor](QFont font) {
        font.setPointSize(int(font.pointSize() * factor));
        return font;
    };
}

} // namespace ChartParts

#endif // CHARTPARTS_H
