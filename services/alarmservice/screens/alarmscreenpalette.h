#ifndef ALARMSCREENPALETTE_H
#define ALARMSCREENPALETTE_H

class QWidget;

// The alarm screens' look on the panels that want it (panel kinds 1, 3, 4
// and 5): a light-grey window colour in the active group.
namespace AlarmScreenPalette {

bool panelWantsGrey();
void greyOnPanel(QWidget *widget);

} // namespace AlarmScreenPalette

#endif // ALARMSCREENPALETTE_H
