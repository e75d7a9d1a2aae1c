#include "paintpause.h"

#include "kgifdisplay.h"
#include "kslider.h"

namespace PaintPause {

void apply(QWidget *page, bool paused)
{
    if (!page)
        return;
    for (KGifDisplay *picture : page->findChildren<KGifDisplay *>()) {
        if (picture->isHidden())
            continue;
        if (paused)
            picture->setMovieStart(false);
        else if (picture->isEnabled())
            picture->setMovieStart(true);
    }
    for (KSlider *slider : page->findChildren<KSlider *>()) {
        if (!slider->isHidden())
            slider->setEnabled(!paused);
    }
}

} // namespace PaintPause
