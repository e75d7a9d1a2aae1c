#include "kstyleoptionframev3.h"

#include "kdatastream.h"

#include <QFrame>

namespace {
// An option assigned from a Qt frame option carries this version, so that an
// assignment can tell our options from Qt's.
const int OwnVersion = 50;
}

KStyleOptionFrameV3::KStyleOptionFrameV3() = default;

KStyleOptionFrameV3::KStyleOptionFrameV3(const QStyleOptionFrame &other)
{
    *this = other;
}

KStyleOptionFrameV3 &KStyleOptionFrameV3::operator=(const QStyleOptionFrame &other)
{
    QStyleOptionFrame::operator=(other);
    if (other.version >= OwnVersion && other.type == QStyleOption::SO_Frame) {
        const auto &own = static_cast<const KStyleOptionFrameV3 &>(other);
        description = own.description;
        frameDrawing = own.frameDrawing;
    } else {
        description.clear();
        frameDrawing = OptionDrawing;
    }
    version = OwnVersion;
    return *this;
}

bool KStyleOptionFrameV3::operator==(const KStyleOptionFrameV3 &other) const
{
    if (frameDrawing != other.frameDrawing)
        return false;
    const bool sameBox = rect == other.rect && lineWidth == other.lineWidth && palette == other.palette;
    switch (frameDrawing) {
    case OptionDrawing:
        return sameBox && frameShape == other.frameShape && state == other.state;
    case DescriptionDrawing:
        return sameBox && description == other.description;
    default:
        return false;
    }
}

int KStyleOptionFrameV3::shadowCode() const
{
    if (state & QStyle::State_Raised)
        return 1;
    if (state & QStyle::State_Sunken)
        return 2;
    return 0;
}

int KStyleOptionFrameV3::shapeCode() const
{
    switch (frameShape) {
    case QFrame::Box:
        return 1;
    case QFrame::Panel:
        return 2;
    case QFrame::StyledPanel:
        return 3;
    default:
        return 0;
    }
}

void KStyleOptionFrameV3::applyCodes(int described, int shadow, int shape)
{
    frameDrawing = described == 1 ? DescriptionDrawing : OptionDrawing;
    if (shadow == 1)
        state |= QStyle::State_Active | QStyle::State_MouseOver | QStyle::State_Raised;
    else if (shadow == 2)
        state |= QStyle::State_Active | QStyle::State_MouseOver | QStyle::State_Sunken;
    static const QFrame::Shape shapes[] = {QFrame::Box, QFrame::Panel, QFrame::StyledPanel};
    if (shape >= 1 && shape <= 3)
        frameShape = QFrame::Shape(frameShape | shapes[shape - 1]);
}

KDataStream &operator<<(KDataStream &s, const KStyleOptionFrameV3 &frame)
{
    return s << frame.describedCode() << frame.shadowCode() << frame.shapeCode() << frame.description;
}

KDataStream &operator>>(KDataStream &s, KStyleOptionFrameV3 &frame)
{
    int described = 0;
    int shadow = 0;
    int shape = 0;
    s >> described >> shadow >> shape >> frame.description;
    frame.applyCodes(described, shadow, shape);
    return s;
}
