#ifndef SECURITYACCESS_H
#define SECURITYACCESS_H

#include <QStringList>

class QObject;
class QWidget;

// Access of the logged-in user to the screen controls, from the controls'
// properties "securityMode" (NoSetting 0, Normal 1, Dismiss 2, Symbol 3)
// and "AccessGroup" (groups joined with "/"), and how a control shows the
// decision. Group names compare exactly. GUI thread only.
namespace SecurityAccess {

enum DisplayMode { NoSetting = 0, Normal = 1, Dismiss = 2, Symbol = 3 };

// Whether one of the user's groups is one of the control's groups; false
// for a control without groups.
bool groupsMatch(const QStringList &userGroups, const QObject *control);
// Whether the control may act without asking: no security setting, or
// mode Normal without groups; else the last decision ("isAccessPass").
bool directPass(const QObject *control);
// Shows, hides, enables or marks the control as its mode says.
void showByMode(QObject *control, bool access);
// Enables the control and hides its deny symbol, or disables it and shows
// the 20 x 20 deny symbol at its top-left corner.
void setDenyLabel(bool enable, QWidget *control);
// Whether the control has access groups at all.
bool hasGroups(const QObject *control);

} // namespace SecurityAccess

#endif // SECURITYACCESS_H
