/*
 * Decides from a control's properties whether a user's groups open it, and applies such a decision
 * to the widget. groupsMatch() compares the groups, directPass() answers from the mode or from a
 * decision stored earlier, and showByMode() turns the result into visibility or, through
 * setDenyLabel(), a symbol. The one thing kept between calls is the label pointer, stored on the
 * control itself.
 */
#include "securityaccess.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

Q_DECLARE_METATYPE(QPointer<QLabel>)

namespace SecurityAccess {

namespace {

// Held as a guarded pointer: the label lives on the control's parent and
// may go before the control.
const char DenyLabelProperty[] = "deny_label";

QStringList controlGroups(const QObject *control)
{
    // "A/B" gives the two groups A and B, "A" just itself. An empty text gives a list of one empty
    // name, not an empty list.
    const QString text = control->property("AccessGroup").toString();
    return text.contains(QLatin1Char('/')) ? text.split(QLatin1Char('/')) : QStringList{text};
}

QLabel *denyLabelOf(const QWidget *control)
{
    return control->property(DenyLabelProperty).value<QPointer<QLabel>>();
}

QLabel *newDenyLabel(QWidget *control)
{
    auto *label = new QLabel;
    label->resize(20, 20);
    label->setStyleSheet(QStringLiteral("background-color:transparent;"));
    label->setPixmap(QPixmap(QStringLiteral(":/service/deny"))
                         .scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    control->setProperty(DenyLabelProperty, QVariant::fromValue(QPointer<QLabel>(label)));
    return label;
}

} // namespace

bool hasGroups(const QObject *control)
{
    const QVariant groups = control->property("AccessGroup");
    // A set but empty, non-null text still counts as having groups here, unlike in directPass(),
    // which tests isEmpty().
    return groups.isValid() && !groups.toString().isNull();
}

bool groupsMatch(const QStringList &userGroups, const QObject *control)
{
    if (!hasGroups(control))
        return false;
    const QStringList groups = controlGroups(control);
    for (const QString &group : userGroups) {
        if (groups.contains(group))
            return true;
    }
    return false;
}

bool directPass(const QObject *control)
{
    const QVariant mode = control->property("securityMode");
    if (mode.isValid()) {
        if (mode.toInt() == NoSetting)
            return true;
        if (mode.toInt() == Normal && control->property("AccessGroup").toString().isEmpty())
            return true;
    }
    return control->property("isAccessPass").toBool();
}

void showByMode(QObject *control, bool access)
{
    auto *widget = qobject_cast<QWidget *>(control);
    const QVariant mode = control->property("securityMode");
    if (!widget || !mode.isValid())
        return;
    switch (mode.toInt()) {
    // The access argument plays no part in these two modes.
    case NoSetting:
    case Normal:
        widget->setEnabled(true);
        widget->show();
        break;
    case Dismiss:
        widget->setVisible(access);
        break;
    case Symbol:
        setDenyLabel(access, widget);
        break;
    default:
        break;
    }
}

void setDenyLabel(bool enable, QWidget *control)
{
    control->setEnabled(enable);
    QLabel *label = denyLabelOf(control);
    if (enable) {
        if (label)
            label->hide();
        return;
    }
    if (!label)
        label = newDenyLabel(control);
    // The label is a sibling, so pos() fits its coordinates and disabling the control leaves it
    // alone. setParent() hides a widget, hence show() after it.
    label->setParent(control->parentWidget());
    label->move(control->pos());
    label->show();
    label->raise();
}

} // namespace SecurityAccess
