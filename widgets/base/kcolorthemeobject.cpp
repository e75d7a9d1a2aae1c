/*
 * Stores a frame as an option or a description, and marks which of the two was set last.
 */
#include "kcolorthemeobject.h"

void KColorThemeObjectBase::setFrameStyleOption(const KStyleOptionFrameV3 &frame)
{
    m_frame = frame;
    m_frame.frameDrawing = KStyleOptionFrameV3::OptionDrawing;
}

void KColorThemeObjectBase::setFrameStyleDescription(const QString &description)
{
    m_frame.description = description;
    m_frame.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
}
