#ifndef KSTYLEOPTIONFRAMEV3_H
#define KSTYLEOPTIONFRAMEV3_H

#include <QStyleOptionFrame>

class KDataStream;

// The frame of a screen widget: Qt's frame option plus a description text
// that may stand in for it. Stored and compiled as three small codes (is it
// described, its shadow, its shape) and the description; the rectangle,
// palette and line widths are set by the widget when it draws.
class KStyleOptionFrameV3 : public QStyleOptionFrame
{
public:
    enum FrameDrawing { OptionDrawing = 0, DescriptionDrawing = 1 };

    KStyleOptionFrameV3();
    KStyleOptionFrameV3(const KStyleOptionFrameV3 &other) = default;
    KStyleOptionFrameV3(const QStyleOptionFrame &other);
    KStyleOptionFrameV3 &operator=(const KStyleOptionFrameV3 &other) = default;
    KStyleOptionFrameV3 &operator=(const QStyleOptionFrame &other);

    bool operator==(const KStyleOptionFrameV3 &other) const;
    bool operator!=(const KStyleOptionFrameV3 &other) const { return !(*this == other); }

    // The codes of the stream and of the compiled record.
    int describedCode() const { return frameDrawing == DescriptionDrawing ? 1 : 0; }
    int shadowCode() const;
    int shapeCode() const;
    // Adds what the codes say to this option (exact on a default one);
    // unknown shadow or shape codes add nothing.
    void applyCodes(int described, int shadow, int shape);

    QString description;
    int frameDrawing = OptionDrawing;
};

KDataStream &operator<<(KDataStream &s, const KStyleOptionFrameV3 &frame);
KDataStream &operator>>(KDataStream &s, KStyleOptionFrameV3 &frame);

#endif // KSTYLEOPTIONFRAMEV3_H
