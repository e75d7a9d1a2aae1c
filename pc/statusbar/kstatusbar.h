#ifndef KSTATUSBAR_H
#define KSTATUSBAR_H

#include "clock.h"
#include "statuslabel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QToolButton>
#include <QWidget>

class AlarmLabel;
class BacklightLabel;
class BatteryLabel;
class BuzzerLabel;
class DateLabel;
class DeviceLabel;
class DeviceVolumeLabel;
class PortLabel;
class QBoxLayout;
class TimeLabel;

// The simulator's status strip along one edge of the panel screen: link
// lamps, storage, backlight, battery, buzzer and memory icons, the alarm
// icon with the active alarm count, and the date and time. One bar per
// process (initInstance). The host sets which items show (setBarProperty),
// builds the bar (setupBar) and hands each lamp of portList() its link;
// every build deletes the items of the one before. A release of the mouse
// on the bar shows or hides the message center. GUI thread only.
//
// The items stand in four sections of cells along the bar: the links, the
// storage, the panel icons, and the alarm with the clock. A panel of more
// than 480 x 272 pixels counts as large and gets every cell; a smaller one
// has no Com3 and no SD cells, and fewer clock cells on a short bar.
class KStatusBar : public QWidget
{
    Q_OBJECT

public:
    // Positions of the bar.
    enum Position { Bottom = 0, Top = 1, Left = 2, Right = 3 };

    static constexpr int BarThickness = 24;
    static constexpr int VerticalBarThickness = 32;
    static constexpr int LargePanelArea = 480 * 272;
    static constexpr int TickMs = 1000;

    KStatusBar(QSize panelSize, QWidget *parent = nullptr);
    ~KStatusBar() override;

    // Replaces the process's bar by a new one without parent.
    static KStatusBar *initInstance(QSize panelSize);
    // The bar, or null.
    static KStatusBar *getInstance();
    static void removeInstance();

    // The keys of setBarProperty, in the order of the bar's items.
    static const QStringList &propertyNames();
    // Sets the property named exactly `name`; any other name is ignored.
    // Shows from the next setupBar on.
    void setBarProperty(const QString &name, int value);
    // 0 for a name that is no property.
    int barProperty(const QString &name) const;

    void setupBar();
    void clearBar();
    // "white" for opaque white, else "black".
    static QString determineSubDir(int colour);
    void setupSequence(QString iconSet);

    // The items' creators: parented to the bar, in its palette.
    PortLabel *setupCom1Area(BAR_ORIENTATION orientation, const QString &iconSet);
    PortLabel *setupCom2Area(BAR_ORIENTATION orientation, const QString &iconSet);
    PortLabel *setupCom3Area(BAR_ORIENTATION orientation, const QString &iconSet);
    PortLabel *setupEthArea(BAR_ORIENTATION orientation, const QString &iconSet);
    DeviceLabel *setupUSBIOArea(BAR_ORIENTATION orientation, const QString &iconSet);
    DeviceLabel *setupSDIOArea(BAR_ORIENTATION orientation, const QString &iconSet);
    DeviceVolumeLabel *setupUSBVolArea(BAR_ORIENTATION orientation, const QString &iconSet);
    DeviceVolumeLabel *setupSDVolArea(BAR_ORIENTATION orientation, const QString &iconSet);
    BacklightLabel *setupBacklightArea(BAR_ORIENTATION orientation, const QString &iconSet);
    BatteryLabel *setupBattVolArea(BAR_ORIENTATION orientation, const QString &iconSet);
    BuzzerLabel *setupBuzzerArea(BAR_ORIENTATION orientation, const QString &iconSet);
    QToolButton *setupRamArea(BAR_ORIENTATION orientation, const QString &iconSet);
    AlarmLabel *setupAlarmArea(BAR_ORIENTATION orientation, const QString &iconSet);
    DateLabel *setupDateArea(BAR_ORIENTATION orientation, const QString &iconSet);
    TimeLabel *setupTimeArea(BAR_ORIENTATION orientation, const QString &iconSet);

    // The lamps of the last build, in bar order.
    QList<PortLabel *> portList() const { return m_ports; }
    // The date and time labels of the last build.
    QList<StatusLabel *> refreshList() const { return m_refreshList; }
    BatteryLabel *batteryLabel() const { return m_battery; }
    // The memory button of the last build; null when it has none.
    QToolButton *ramButton() const { return m_ramButton; }
    QDateTime clock() const { return m_clock; }

    // Sets the bar's clock to now.
    void updateTime();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void tick();
    BAR_ORIENTATION orientation() const;
    bool isOn(const QString &name) const { return barProperty(name) != 0; }
    template<typename Item>
    Item *adopt(Item *item, bool fixedSize = true);
    PortLabel *addPort(const QString &portName, BAR_ORIENTATION orientation, const QString &iconSet);
    // Adds the cells of one section: its items that are on, in order, then
    // a spacer for the cells they left empty.
    void addSection(QBoxLayout *layout, int cells, int cellLength, const QList<QWidget *> &items);
    QWidget *createItem(const QString &name, BAR_ORIENTATION orientation, const QString &iconSet);

    static KStatusBar *m_instance;

    QSize m_panelSize;
    QMap<QString, int> m_properties;
    QPalette m_barPalette;
    QList<PortLabel *> m_ports;
    QList<StatusLabel *> m_refreshList;
    BatteryLabel *m_battery = nullptr;
    QPointer<QToolButton> m_ramButton;
    QDateTime m_clock;
    // Not a child: clearBar deletes every child.
    ClockTimer m_timer;
};

#endif // KSTATUSBAR_H
