#ifndef HMISCREENWIDGET_H
#define HMISCREENWIDGET_H

#include "kcolorthemewidget.h"

#include <QPointer>
#include <QRect>

class HMIScreenItem;

// The background of a screen shown outside the editor, painted from its
// screen item: the themed fill over the frame (the screen's content view),
// then, for a screen's top widget, the picture of its background screen and
// the project's status-bar decoration.
class HMIScreenWidget : public KColorThemeWidget
{
    Q_OBJECT

public:
    HMIScreenWidget(HMIScreenItem *item, QWidget *parent, bool mainContainer);

    HMIScreenItem *item() const { return m_item; }
    QRect getFrame() const { return m_frame; }
    void setFrame(const QRect &frame);

    // The theme the item names, else the global default theme.
    KColorMapping *defaultColorTheme() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<HMIScreenItem> m_item;
    QRect m_frame;
    bool m_mainContainer;
};

#endif // HMISCREENWIDGET_H
