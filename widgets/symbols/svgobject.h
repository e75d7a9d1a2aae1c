#ifndef SVGOBJECT_H
#define SVGOBJECT_H

#include "khandtwopoints.h"

#include <QPainterPath>
#include <QSize>

struct SymbolRecipe;

// The base of the ready-made vector symbols: artwork kept as painter paths in
// its own box (the natural size, one unit per pixel) and mapped onto the
// widget through the shape transform, which also carries the flips and
// quarter turns an editor applies. Lines keep the pen's width at any scale,
// since the paths are mapped and the painter is not.
//
// In a compiled screen a symbol is a picture of itself: the record holds the
// geometry, the object name and the index of that picture in the pool.
class SVGObject : public KHandVector
{
    Q_OBJECT

public:
    explicit SVGObject(QWidget *parent = nullptr);
    ~SVGObject() override;

    QSize naturalSize() const { return m_naturalSize; }
    const QPainterPath &path() const { return m_path; }
    const QPainterPath &secondPath() const { return m_secondPath; }

    // Mirror the picture about the widget's centre line; the geometry stays.
    void FlipH() override;
    void FlipV() override;
    // Turn picture and widget a quarter turn about the widget's centre,
    // swapping width and height.
    void RotateR90() override;
    void RotateL90() override;
    // Symbols turn by quarter turns only.
    void Rotate(double) override {}

    void drawContent(QPainter &painter, bool mask) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

protected:
    // Names the widget and builds the artwork and natural size of a catalogue row.
    void build(const SymbolRecipe &recipe);

    void resizeEvent(QResizeEvent *event) override;

private:
    void mirror(qreal sx, qreal sy);
    void quarterTurn(qreal degrees);
    void transformChanged();

    QPainterPath m_path;
    QPainterPath m_secondPath;
    // Set by a quarter turn for the one resize event its own change of size
    // causes, which must not rescale the turned picture.
    bool m_skipResize = false;
    // A plain SVGObject has no artwork; a unit box keeps the fitting defined.
    QSize m_naturalSize{1, 1};
};

#endif // SVGOBJECT_H
