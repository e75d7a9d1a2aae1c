#include "kstatusbar.h"

#include "alarmservice.h"
#include "clocklabels.h"
#include "devicelabels.h"
#include "khost.h"
#include "messagecenter.h"
#include "panellabels.h"
#include "portlabel.h"
#include "servicefactory.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>
#include <QWidgetItem>

namespace {

const QRgb DefaultBackground = 0xFF000000;
const QRgb OpaqueWhite = 0xFFFFFFFF;

// One cell of the bar: a fixed length along it, the item centred inside.
class StatusCell : public QWidgetItem
{
public:
    StatusCell(QWidget *item, QSize cell)
        : QWidgetItem(item)
        , m_cell(cell)
    {
    }

    QSize sizeHint() const override { return m_cell; }
    QSize minimumSize() const override { return m_cell; }
    QSize maximumSize() const override { return m_cell; }
    Qt::Orientations expandingDirections() const override { return {}; }

    void setGeometry(const QRect &cell) override
    {
        QWidget *item = widget();
        // An item never reaches into its neighbours' cells: a text longer
        // than its cell is drawn smaller (StatusLabel) rather than spilling.
        const QSize wanted = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
        QRect geometry(QPoint(), wanted.boundedTo(cell.size()));
        geometry.moveCenter(cell.center());
        item->setGeometry(geometry);
    }

private:
    QSize m_cell;
};

// The message center the host shows, if any: over its main window, or a
// window of its own.
MessageCenter *shownMessageCenter()
{
    if (QWidget *window = KHost::mainWindow()) {
        if (auto *center = window->findChild<MessageCenter *>())
            return center;
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *center = qobject_cast<MessageCenter *>(widget))
            return center;
    }
    return nullptr;
}

} // namespace

KStatusBar *KStatusBar::m_instance = nullptr;

KStatusBar::KStatusBar(QSize panelSize, QWidget *parent)
    : QWidget(parent)
    , m_panelSize(panelSize)
{
    for (const QString &name : propertyNames())
        m_properties.insert(name, 0);
    m_properties[QStringLiteral("BackGroundColor")] = int(DefaultBackground);
    m_properties[QStringLiteral("SystemDate")] = 1;
    m_properties[QStringLiteral("SystemTime")] = 1;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StatusBar"));
    resize(266, 63);
    setWindowTitle(tr("StatusBar"));
    updateTime();
    connect(&m_timer, &ClockTimer::timeout, this, [this] {
        m_timer.start(TickMs);
        tick();
    });
    m_timer.start(TickMs);
}

KStatusBar::~KStatusBar()
{
    if (m_instance == this)
        m_instance = nullptr;
}

KStatusBar *KStatusBar::initInstance(QSize panelSize)
{
    delete m_instance;
    m_instance = new KStatusBar(panelSize);
    return m_instance;
}

KStatusBar *KStatusBar::getInstance()
{
    return m_instance;
}

void KStatusBar::removeInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

const QStringList &KStatusBar::propertyNames()
{
    static const QStringList names = {"BackGroundColor", "Position", "SystemDate", "SystemTime", "Com1", "Com2",
                                      "Com3", "Eth", "SDIO", "SDVolume", "USBIO", "USBVolume", "BatteryVolume",
                                      "Buzzer", "RAM", "Alarm", "BackLight"};
    return names;
}

void KStatusBar::setBarProperty(const QString &name, int value)
{
    auto property = m_properties.find(name);
    if (property != m_properties.end())
        *property = value;
}

int KStatusBar::barProperty(const QString &name) const
{
    return m_properties.value(name);
}

QString KStatusBar::determineSubDir(int colour)
{
    return QRgb(colour) == OpaqueWhite ? QStringLiteral("white") : QStringLiteral("black");
}

BAR_ORIENTATION KStatusBar::orientation() const
{
    const int position = barProperty(QStringLiteral("Position"));
    return position == Left || position == Right ? BAR_VERTICAL : BAR_HORIZONTAL;
}

void KStatusBar::setupBar()
{
    clearBar();
    const QRgb background = QRgb(barProperty(QStringLiteral("BackGroundColor")));
    m_barPalette = palette();
    m_barPalette.setBrush(QPalette::All, QPalette::WindowText, QColor::fromRgba(background ^ 0x00FFFFFF));
    m_barPalette.setBrush(QPalette::All, QPalette::Window, QColor::fromRgba(background));
    setPalette(m_barPalette);
    setAutoFillBackground(true);
    const QString iconSet = determineSubDir(int(background));

    const int width = m_panelSize.width();
    const int height = m_panelSize.height();
    QRect geometry;
    switch (barProperty(QStringLiteral("Position"))) {
    case Top:
        geometry = QRect(0, 0, width, BarThickness);
        break;
    case Left:
        geometry = QRect(0, 0, VerticalBarThickness, height);
        break;
    case Right:
        geometry = QRect(width - VerticalBarThickness, 0, VerticalBarThickness, height);
        break;
    default:
        geometry = QRect(0, height - BarThickness, width, BarThickness);
        break;
    }
    setGeometry(geometry);
    setFixedSize(geometry.size());
    setupSequence(iconSet);
}

void KStatusBar::clearBar()
{
    delete layout();
    const QObjectList children = this->children();
    for (QObject *child : children)
        delete child;
    m_ports.clear();
    m_refreshList.clear();
    m_battery = nullptr;
}

void KStatusBar::setupSequence(QString iconSet)
{
    const int position = barProperty(QStringLiteral("Position"));
    const BAR_ORIENTATION orientation = this->orientation();
    QBoxLayout *layout = new QBoxLayout(orientation == BAR_VERTICAL ? QBoxLayout::TopToBottom
                                                                     : QBoxLayout::LeftToRight,
                                        this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (position < Bottom || position > Right)
        return;

    const bool large = qint64(m_panelSize.width()) * m_panelSize.height() > LargePanelArea;
    const int length = orientation == BAR_VERTICAL ? m_panelSize.height() : m_panelSize.width();
    const auto items = [&](const QStringList &names) {
        QList<QWidget *> made;
        for (const QString &name : names) {
            if (isOn(name))
                made.append(createItem(name, orientation, iconSet));
        }
        return made;
    };

    if (large) {
        addSection(layout, 4, length / 16, items({"Com1", "Com2", "Com3", "Eth"}));
        addSection(layout, 4, length / 16, items({"USBIO", "USBVolume", "SDIO", "SDVolume"}));
    } else {
        addSection(layout, 3, length / 16, items({"Com1", "Com2", "Eth"}));
        addSection(layout, 2, length / 16, items({"USBIO", "USBVolume"}));
    }
    addSection(layout, 4, length / 16, items({"BackLight", "BatteryVolume", "Buzzer", "RAM"}));

    const int clockCells = large ? (length > 480 ? 3 : 2) : (length > 272 ? 2 : 1);
    QStringList clockOrder;
    if (clockCells == 3)
        clockOrder = QStringList{"Alarm", "SystemDate", "SystemTime"};
    else if (clockCells == 2)
        clockOrder = QStringList{"Alarm", "SystemTime", "SystemDate"};
    else
        clockOrder = QStringList{"Alarm"};
    QStringList shown;
    for (const QString &name : qAsConst(clockOrder)) {
        if (isOn(name) && shown.size() < clockCells)
            shown.append(name);
    }
    addSection(layout, clockCells, length / 12, items(shown));
    // The cells keep their places from the start of the bar; what the
    // sections leave of its length stays empty at its end.
    layout->addStretch();
}

void KStatusBar::addSection(QBoxLayout *layout, int cells, int cellLength, const QList<QWidget *> &items)
{
    const bool vertical = orientation() == BAR_VERTICAL;
    const QSize cell = vertical ? QSize(VerticalBarThickness, cellLength) : QSize(cellLength, BarThickness);
    for (QWidget *item : items) {
        layout->addItem(new StatusCell(item, cell));
        item->show();
    }
    const int empty = (cells - items.size()) * cellLength;
    layout->addItem(vertical ? new QSpacerItem(VerticalBarThickness, empty) : new QSpacerItem(empty, BarThickness));
}

QWidget *KStatusBar::createItem(const QString &name, BAR_ORIENTATION orientation, const QString &iconSet)
{
    if (name == QLatin1String("Com1"))
        return setupCom1Area(orientation, iconSet);
    if (name == QLatin1String("Com2"))
        return setupCom2Area(orientation, iconSet);
    if (name == QLatin1String("Com3"))
        return setupCom3Area(orientation, iconSet);
    if (name == QLatin1String("Eth"))
        return setupEthArea(orientation, iconSet);
    if (name == QLatin1String("USBIO"))
        return setupUSBIOArea(orientation, iconSet);
    if (name == QLatin1String("USBVolume"))
        return setupUSBVolArea(orientation, iconSet);
    if (name == QLatin1String("SDIO"))
        return setupSDIOArea(orientation, iconSet);
    if (name == QLatin1String("SDVolume"))
        return setupSDVolArea(orientation, iconSet);
    if (name == QLatin1String("BackLight"))
        return setupBacklightArea(orientation, iconSet);
    if (name == QLatin1String("BatteryVolume"))
        return setupBattVolArea(orientation, iconSet);
    if (name == QLatin1String("Buzzer"))
        return setupBuzzerArea(orientation, iconSet);
    if (name == QLatin1String("RAM"))
        return setupRamArea(orientation, iconSet);
    if (name == QLatin1String("Alarm"))
        return setupAlarmArea(orientation, iconSet);
    if (name == QLatin1String("SystemDate"))
        return setupDateArea(orientation, iconSet);
    return setupTimeArea(orientation, iconSet);
}

template<typename Item>
Item *KStatusBar::adopt(Item *item, bool fixedSize)
{
    item->setPalette(m_barPalette);
    if (fixedSize)
        item->setFixedSize(StatusLabel::ItemSide, StatusLabel::ItemSide);
    return item;
}

PortLabel *KStatusBar::addPort(const QString &portName, BAR_ORIENTATION orientation, const QString &iconSet)
{
    PortLabel *lamp = adopt(new PortLabel(portName, this, orientation, iconSet));
    m_ports.append(lamp);
    return lamp;
}

PortLabel *KStatusBar::setupCom1Area(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return addPort(QStringLiteral("COM1"), orientation, iconSet);
}

PortLabel *KStatusBar::setupCom2Area(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return addPort(QStringLiteral("COM2"), orientation, iconSet);
}

PortLabel *KStatusBar::setupCom3Area(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return addPort(QStringLiteral("COM3"), orientation, iconSet);
}

PortLabel *KStatusBar::setupEthArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return addPort(QStringLiteral("ETH"), orientation, iconSet);
}

DeviceLabel *KStatusBar::setupUSBIOArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new DeviceLabel(QStringLiteral("USB"), orientation, iconSet, this));
}

DeviceLabel *KStatusBar::setupSDIOArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new DeviceLabel(QStringLiteral("SD"), orientation, iconSet, this));
}

DeviceVolumeLabel *KStatusBar::setupUSBVolArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new DeviceVolumeLabel(QStringLiteral("USB"), orientation, iconSet, this));
}

DeviceVolumeLabel *KStatusBar::setupSDVolArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new DeviceVolumeLabel(QStringLiteral("SD"), orientation, iconSet, this));
}

BacklightLabel *KStatusBar::setupBacklightArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new BacklightLabel(orientation, iconSet, this));
}

BatteryLabel *KStatusBar::setupBattVolArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    m_battery = adopt(new BatteryLabel(orientation, iconSet, this));
    return m_battery;
}

BuzzerLabel *KStatusBar::setupBuzzerArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    return adopt(new BuzzerLabel(orientation, iconSet, this));
}

QToolButton *KStatusBar::setupRamArea(BAR_ORIENTATION, const QString &)
{
    auto *button = adopt(new QToolButton(this));
    button->setText(QStringLiteral("R"));
    m_ramButton = button;
    return button;
}

AlarmLabel *KStatusBar::setupAlarmArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    AlarmLabel *label = adopt(new AlarmLabel(orientation, iconSet, this));
    connect(ServiceFactory::instance()->alarmService(), &AlarmService::activeAlarmCountChange, label,
            &AlarmLabel::gotAlarmCount);
    return label;
}

DateLabel *KStatusBar::setupDateArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    auto *label = adopt(new DateLabel([this] { return m_clock; }, orientation, iconSet, this), false);
    m_refreshList.append(label);
    return label;
}

TimeLabel *KStatusBar::setupTimeArea(BAR_ORIENTATION orientation, const QString &iconSet)
{
    auto *label = adopt(new TimeLabel([this] { return m_clock; }, orientation, iconSet, this), false);
    m_refreshList.append(label);
    return label;
}

void KStatusBar::updateTime()
{
    m_clock = Clock::instance()->currentDateTime();
}

void KStatusBar::tick()
{
    if (KHost::disablePaint())
        return;
    updateTime();
    for (StatusLabel *label : qAsConst(m_refreshList))
        label->refreshStatus();
}

void KStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (MessageCenter *center = shownMessageCenter())
        center->toggleShowHide();
}
