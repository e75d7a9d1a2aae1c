/*
 * Chooses by panel kind whether a widget gets a light-grey window colour.
 */
#include "alarmscreenpalette.h"

#include "platform.h"

#include <QWidget>

namespace AlarmScreenPalette {

bool panelWantsGrey()
{
    switch (Platform::getInstance()->panelKind()) {
    case 1:
    case 3:
    case 4:
    case 5:
        return true;
    default:
        return false;
    }
}

void greyOnPanel(QWidget *widget)
{
    if (!panelWantsGrey())
        return;
    QPalette palette = widget->palette();
    // AlarmNotifyDialog calls this from paintEvent(), so a widget already grey is left alone and
    // repeated paints change no palette.
    if (palette.brush(QPalette::Active, QPalette::Window) == QBrush(Qt::lightGray))
        return;
    palette.setBrush(QPalette::Active, QPalette::Window, QBrush(Qt::lightGray));
    widget->setPalette(palette);
}

} // namespace AlarmScreenPalette
