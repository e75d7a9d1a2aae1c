/*
 * Builds a frameless window of stacked pages and runs the panel's tools for it. The constructor
 * reads bios.ini into one map, applies its display settings and only then builds the pages, which
 * get a reference to this window and so reach that map. Buttons carry their target or role in
 * their object name, and the slots read it back through sender(): a settings button opens and
 * loads its page, OK saves it, Cancel does not. Apart from this, a timer polls the touch screen
 * for a long press that triggers the rescue.
 */
#include "biosinterface.h"

#include "biosfolder.h"
#include "biosini.h"
#include "biosupdatedialog.h"
#include "clock.h"
#include "keypad/myinputpanelcontext.h"
#include "packageinstallation.h"
#include "pages/displaysettings.h"
#include "pages/ethernetsettingspage.h"
#include "pages/filetransfersettingspage.h"
#include "pages/fontinstallpage.h"
#include "pages/miscsettingspage.h"
#include "pages/statusinfopage.h"
#include "setupcommand.h"
#include "versionfiles.h"
#include "widgets/settingsbutton.h"
#include "widgets/stackwidgetpage.h"
#include "widgets/startingapplicationaniationbutton.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "WeblySleek UI" on the panel image; Debian lacks it.
const char windowFontFamily[] = "DejaVu Sans";
// Thirty seconds, for the tools whose output is read here; the launcher, the calibration and the
// rescue's xrandr call get -1 instead.
const int toolWaitMs = 30000;

QSize desktopSize()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// "800x600" (the "x" in either case) as a size; invalid unless both parts
// are numbers of at least 1.
QSize sizeFromText(const QString &text)
{
    // Empty parts are kept so that they are refused rather than dropped: "800xx600" makes three
    // parts and fails the count, "800x" makes two and fails in toInt().
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2)
        return QSize();
    bool wideOk = false;
    bool highOk = false;
    const int width = parts.at(0).toInt(&wideOk);
    const int height = parts.at(1).toInt(&highOk);
    if (!wideOk || !highOk || width < 1 || height < 1)
        return QSize();
    return QSize(width, height);
}

} // namespace

// The order of the last three calls is fixed: preAction() needs the map that readINI() fills, and
// init() needs the debug level and window size that preAction() takes from it. The device name
// starts as "null", which slotRescueTimesup() takes as not found yet.
BiosInterface::BiosInterface(QWidget *parent)
    : QWidget(parent)
    , rescueTimer(new ClockTimer(this))
    , clockTimer(new ClockTimer(this))
    , touchDeviceName(QStringLiteral("null"))
{
    connect(rescueTimer, &ClockTimer::timeout, this, &BiosInterface::slotRescueTimesup);
    connect(clockTimer, &ClockTimer::timeout, this, &BiosInterface::slotTimerEdit);
    rescueTimer->start(RescuePollMs);
    readINI();
    preAction();
    init();
}

BiosInterface::~BiosInterface() = default;

int BiosInterface::currentPage() const
{
    return pageStack->currentIndex();
}

// Entries are added to the map, so without a file it stays empty and the defaults hold: debug
// level 0 and a window as large as the screen.
void BiosInterface::readINI()
{
    BiosIni::read(BiosFolder::file(QStringLiteral("bios.ini")), settingsMap);
}

void BiosInterface::writeINI()
{
    const QString file = BiosFolder::file(QStringLiteral("bios.ini"));
    if (!BiosIni::write(file, settingsMap))
        qDebug() << Q_FUNC_INFO << "Write BIOS INI File:" << file << "Error";
}

void BiosInterface::preAction()
{
    const QString debug = settingsMap.value(QStringLiteral("bios.debug"));
    if (!debug.isEmpty())
        debugLevel = debug.toInt();
    const QString size = settingsMap.value(QStringLiteral("bios.screen.size"));
    if (!size.isEmpty())
        windowSize = sizeFromText(size);

    // Has to come before the backlight and orientation calls below, which address the output by
    // this name.
    outputName = DisplaySettings::connectedOutput(doProcess(QStringLiteral("xrandr -q"), {}, toolWaitMs).first);

    // The stored display settings hold before any page opens.
    setScreenSaving();
    setBackLighting();
    // Connected before the orientation is applied, so that the new screen geometry after a
    // rotation resizes the window too.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, [this] { slotresize(0); });
    setScreenOrientation();
}

void BiosInterface::init()
{
    // An unset or malformed bios.screen.size leaves windowSize at -1 by -1, so both sides are
    // tested before it is preferred to the screen's size.
    resize(windowSize.width() > 0 && windowSize.height() > 0 ? windowSize : desktopSize());
    setWindowFlags(Qt::FramelessWindowHint);

    inputContext = new MyInputPanelContext(this);
    // Installed on the application rather than on this window, so that it sees events meant for
    // any widget, those of dialogs included.
    qApp->installEventFilter(inputContext);

    QFont windowFont = font();
    windowFont.setFamily(QString::fromLatin1(windowFontFamily));
    windowFont.setBold(true);
    const QStringList models = getCurrentRuntimeModel();
    const bool smallPanel = models.contains(QStringLiteral("M30")) || models.contains(QStringLiteral("M34"));
    windowFont.setPixelSize(smallPanel ? 20 : 28);
    setFont(windowFont);

    pageStack = new QStackedWidget(this);
    // Adds one page for each index below PageCount, so that a Page value is also the index in the
    // stack. They must all exist before the init functions below look theirs up with widget();
    // indexes that get no content here stay blank pages.
    for (int index = 0; index < PageCount; ++index) {
        const auto background =
            index <= MainSettingsPage ? StackWidgetPage::LinearGlossBackground : StackWidgetPage::RadialGlossBackground;
        pageStack->addWidget(new StackWidgetPage(background, pageStack));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageStack);
    pageStack->setCurrentIndex(CountDownPage);

    initCountDownPage();
    initMainSettingsButtonsPage();
    initTitleBarOnlyPage(ComPortPage, tr("COM Port"));
    ethernetPage = new EthernetSettingsPage(*this, pageStack->widget(EthernetPage));
    transferPage = new FileTransferSettingsPage(*this, pageStack->widget(FileTransferPage));
    miscPage = new MiscSettingsPage(*this, pageStack->widget(MiscellaneousPage));
    initTitleBarOnlyPage(CalibrationPage, tr("Calibration"));
    systemStatusPage = new StatusInfoPage(*this, pageStack->widget(SystemStatusPage));
    connect(systemStatusPage->updateBiosButton(), &QToolButton::clicked, this, [this] { updateBIOSDialog(); });
    initTitleBarOnlyPage(HomeKeyPage, tr("Home Key"));
    fontPage = new FontInstallPage(*this, pageStack->widget(FontSettingPage));
}

// The one button has two outcomes: the count reaching zero starts the application, a tap opens the
// settings instead.
void BiosInterface::initCountDownPage()
{
    countDownButton = new StartingApplicationAniationButton;
    connect(countDownButton, &StartingApplicationAniationButton::countDownToZero, this,
            &BiosInterface::runApplication);
    connect(countDownButton, &StartingApplicationAniationButton::buttonClicked, this,
            &BiosInterface::goToSettingsPage);
    auto *layout = new QVBoxLayout(pageStack->widget(CountDownPage));
    layout->setContentsMargins(19, 19, 19, 19);
    layout->setSpacing(0);
    layout->addWidget(countDownButton);
}

void BiosInterface::initMainSettingsButtonsPage()
{
    QWidget *page = pageStack->widget(MainSettingsPage);
    QHBoxLayout *titleBar = createTitleBar(QStringLiteral("QUENITH"), false, false);

    auto *run = new SettingsButton(tr("Run Application"));
    run->setObjectName(QStringLiteral("Run Application"));
    connect(run, &SettingsButton::buttonClicked, this, &BiosInterface::runApplication);
    settingsButtons << run;

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    const struct
    {
        const char *caption;
        int page;
    } entries[] = {{"COM Port", ComPortPage},           {"Ethernet", EthernetPage},
                   {"File Transfer", FileTransferPage}, {"Backlight", BacklightPage},
                   {"Miscellaneous", MiscellaneousPage}, {"Calibration", CalibrationPage},
                   {"Volume", VolumePage},               {"System Status", SystemStatusPage},
                   {"Home Key", HomeKeyPage},            {"Install Fonts", FontSettingPage}};
    QMap<int, SettingsButton *> byPage;
    for (const auto &entry : entries) {
        auto *button = new SettingsButton(tr(entry.caption), page);
        // The caption goes in untranslated, with the page index after the colon: "Home Key:10"
        // makes runSettingsUI() open page 10.
        button->setObjectName(QStringLiteral("%1:%2").arg(QLatin1String(entry.caption)).arg(entry.page));
        connect(button, &SettingsButton::buttonClicked, this, &BiosInterface::runSettingsUI);
        byPage.insert(entry.page, button);
        settingsButtons << button;
    }

    auto *grid = new QGridLayout;
    grid->setSpacing(11);
    grid->addWidget(byPage.value(FontSettingPage), 0, 0);
    grid->addWidget(byPage.value(EthernetPage), 0, 1);
    grid->addWidget(byPage.value(FileTransferPage), 0, 2);
    grid->addWidget(byPage.value(SystemStatusPage), 1, 0);
    grid->addWidget(byPage.value(MiscellaneousPage), 1, 1);
    grid->addWidget(byPage.value(CalibrationPage), 1, 2);
    // The Home Key button takes the third row only when bios.debug is above 0; otherwise it is
    // hidden but still kept in settingsButtons.
    if (debugLevel > 0)
        grid->addWidget(byPage.value(HomeKeyPage), 2, 0);
    else
        byPage.value(HomeKeyPage)->hide();
    // These buttons are in no layout. They are hidden as well as disabled, so that their pages
    // cannot be opened from here.
    for (int unplaced : {ComPortPage, BacklightPage, VolumePage}) {
        byPage.value(unplaced)->setEnabled(false);
        byPage.value(unplaced)->hide();
    }

    auto *label = new QLabel(tr("Settings"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 104, 31));
    label->setPalette(palette);
    QFont labelFont = label->font();
    labelFont.setPixelSize(28);
    labelFont.setBold(true);
    labelFont.setItalic(true);
    label->setFont(labelFont);
    label->setMaximumHeight(50);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(29, 29, 29, 29);
    content->addWidget(run);
    content->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    content->addWidget(line);
    content->addWidget(label);
    content->addLayout(grid);
    setPageLayout(titleBar, content, page);
}

void BiosInterface::initTitleBarOnlyPage(int pageIndex, const QString &title)
{
    auto *content = new QVBoxLayout;
    content->setContentsMargins(29, 29, 29, 29);
    content->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setPageLayout(createTitleBar(title, true, true), content, pageStack->widget(pageIndex));
}

// From left to right: Cancel, caption, OK. The widgets get their parent only when the bar reaches
// a page through setPageLayout(), so a caller must pass the returned layout on.
QHBoxLayout *BiosInterface::createTitleBar(const QString &title, bool showOK, bool showCancel)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    const auto addButton = [this, bar](const QString &text, const QString &name) {
        auto *button = new SettingsButton(text, 18);
        button->setFixedSize(100, 32);
        button->setObjectName(name);
        connect(button, &SettingsButton::buttonClicked, this, &BiosInterface::titleBarButtonPressed);
        bar->addWidget(button);
    };
    if (showCancel)
        addButton(tr("Cancel"), QStringLiteral("cancel"));
    auto *caption = new SettingsButton(title, 20);
    caption->setFixedHeight(32);
    caption->setPressEnabled(false);
    bar->addWidget(caption);
    if (showOK)
        addButton(tr("OK"), QStringLiteral("ok"));
    return bar;
}

// Setting the layout makes the page the parent of the widgets in both parts and the owner of the
// layouts. The page must not have a layout yet, as Qt does not replace an existing one.
void BiosInterface::setPageLayout(QLayout *titleBar, QLayout *content, QWidget *page)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(titleBar);
    layout->addLayout(content);
    page->setLayout(layout);
}

void BiosInterface::setWidgetWithStyle(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
    QFont sized = widget->font();
    sized.setPixelSize(24);
    widget->setFont(sized);
}

QPair<QString, QString> BiosInterface::doProcess(const QString &program, const QStringList &args, int msecs)
{
    return runSetupCommand(program, args, msecs);
}

void BiosInterface::goToSettingsPage()
{
    pageStack->setCurrentIndex(MainSettingsPage);
}

// The settings page is made current first, so that the count-down is no longer shown when control
// comes back from the launcher. The script is handed to the shell as an argument and so needs no
// execute permission.
void BiosInterface::runApplication()
{
    pageStack->setCurrentIndex(MainSettingsPage);
    doProcess(QStringLiteral("/bin/sh"), {BiosFolder::file(QStringLiteral("runapp.sh"))}, -1);
    update();
}

void BiosInterface::runSettingsUI()
{
    // The button's name is "caption:page".
    const int pageIndex = sender() ? sender()->objectName().section(QLatin1Char(':'), 1, 1).toInt() : 0;
    pageStack->setCurrentIndex(pageIndex);
    loadSettings(pageIndex);
}

// The OK and Cancel buttons of the title bars end here. Only a name that contains "ok" leads to
// saveSettings(); Cancel goes straight back to the settings page. Names are compared because the
// button texts are translated.
void BiosInterface::titleBarButtonPressed()
{
    clockTimer->stop();
    // A page that refused its input stays open with the reason shown.
    if (sender() && sender()->objectName().contains(QLatin1String("ok")) && !saveSettings(pageStack->currentIndex()))
        return;
    pageStack->setCurrentIndex(MainSettingsPage);
}

void BiosInterface::loadSettings(int pageIndex)
{
    bool loaded = true;
    switch (pageIndex) {
    case EthernetPage:
        loaded = loadEthernetSettings();
        break;
    case MiscellaneousPage:
        loaded = loadMiscSettings();
        break;
    case SystemStatusPage:
        loaded = loadSystemStatusSettings();
        break;
    case FontSettingPage:
        loaded = loadFontSettings();
        break;
    case FileTransferPage:
        loaded = loadFiletransferSettings();
        break;
    case CalibrationPage:
        loaded = loadCalibrationSettings();
        break;
    case TimeSettingPage:
        loaded = loadTimeSettings();
        break;
    default:
        break;
    }
    if (!loaded)
        qDebug() << QStringLiteral("Load settings at page %1 error.").arg(pageIndex);
}

// Pages without a case, such as COM Port or Calibration, count as saved, so OK on them simply
// returns to the settings page.
bool BiosInterface::saveSettings(int pageIndex)
{
    bool saved = true;
    switch (pageIndex) {
    case EthernetPage:
        saved = saveEthernetSettings();
        break;
    case MiscellaneousPage:
        saved = saveMiscSettings();
        break;
    case FontSettingPage:
        saved = saveFontSettings();
        break;
    case FileTransferPage:
        saved = saveFiletransferSettings();
        break;
    default:
        break;
    }
    if (!saved)
        qDebug() << QStringLiteral("Load settings at page %1 error.").arg(pageIndex);
    return saved;
}

bool BiosInterface::loadEthernetSettings()
{
    return ethernetPage->loadEthernetSettings();
}

bool BiosInterface::saveEthernetSettings()
{
    return ethernetPage->saveEthernetSettings();
}

bool BiosInterface::loadMiscSettings()
{
    return miscPage->loadMiscSettings();
}

bool BiosInterface::saveMiscSettings()
{
    return miscPage->saveMiscSettings();
}

bool BiosInterface::loadSystemStatusSettings()
{
    return systemStatusPage->loadSystemStatusSettings();
}

bool BiosInterface::loadFontSettings()
{
    return fontPage->loadFontSettings();
}

bool BiosInterface::saveFontSettings()
{
    return fontPage->saveFontSettings();
}

// A name given by the caller is installed without asking. With the dialog, Cancel installs
// nothing, and neither does Ok while no row is selected, since the chosen name is then empty.
void BiosInterface::updateBIOSDialog(const QString &filename)
{
    if (!filename.isEmpty()) {
        installBIOSPackage(filename);
        return;
    }
    QString chosen;
    {
        // The inner block destroys the dialog before the installation begins; only the chosen name
        // is carried out of it.
        BIOSUpdateDialog dialog;
        if (dialog.run() != QDialog::Accepted)
            return;
        chosen = dialog.selectedFile();
    }
    // An image that is refused or fails to unpack leaves the BIOS folder as it was.
    if (!chosen.isEmpty())
        installBIOSPackage(chosen);
}

bool BiosInterface::loadFiletransferSettings()
{
    return transferPage->loadFiletransferSettings();
}

bool BiosInterface::saveFiletransferSettings()
{
    return transferPage->saveFiletransferSettings();
}

bool BiosInterface::saveTimeSettings()
{
    return true;
}

void BiosInterface::startClock()
{
    clockTimer->start(ClockTickMs);
}

// The timer is restarted first, so that the time advanceClock() takes is not added to the
// interval.
void BiosInterface::slotTimerEdit()
{
    clockTimer->start(ClockTickMs);
    miscPage->advanceClock();
}

void BiosInterface::setScreenSaving()
{
    DisplaySettings::setScreenSaving(settingsMap);
}

// Runs at start-up and again each time the window becomes active, so it must stay harmless to
// repeat.
void BiosInterface::setScreenOrientation()
{
    DisplaySettings::setScreenOrientation(settingsMap, outputName);
}

void BiosInterface::setBackLighting()
{
    DisplaySettings::setBackLighting(settingsMap, outputName);
}

void BiosInterface::changeEvent(QEvent *event)
{
    // This event comes both when the window gains and when it loses activation; isActiveWindow()
    // picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setScreenOrientation();
    QWidget::changeEvent(event);
}

bool BiosInterface::loadCalibrationSettings()
{
    // Off the panel there is no touch screen to calibrate.
    if (QDir(BiosFolder::path()).exists())
        doProcess(QStringLiteral("xCal"), {}, -1);
    return true;
}

bool BiosInterface::saveCalibrationSettings()
{
    return true;
}

bool BiosInterface::loadTimeSettings()
{
    return true;
}

void BiosInterface::slotresize(int screen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screen >= 0 && screen < screens.size())
        resize(screens.at(screen)->geometry().size());
    update();
}

// Returns the first listed name that contains "PenMount". With none it returns the present name,
// so "null" stays and the next poll searches again.
QString BiosInterface::findTouchDevice()
{
    const QString names = doProcess(QStringLiteral("xinput"), {QStringLiteral("--list"), QStringLiteral("--name-only")},
                                    toolWaitMs)
                              .first;
    for (const QString &line : names.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("PenMount")))
            return line;
    }
    return touchDeviceName;
}

// Looks for a line such as "button[1]=up" and compares the text after "=" without its surrounding
// blanks; anything but "up" counts as down. `known` is written on both ways out and must not be
// null.
bool BiosInterface::touchButtonDown(bool *known)
{
    // The device name is one argument, whatever blanks or quotes it holds.
    const QString state =
        doProcess(QStringLiteral("xinput"), {QStringLiteral("query-state"), touchDeviceName}, toolWaitMs).first;
    for (const QString &line : state.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("button[1]="))) {
            *known = true;
            return line.section(QLatin1Char('='), 1, 1).simplified() != QLatin1String("up");
        }
    }
    *known = false;
    return false;
}

// Measures a hold by polling: the first poll that finds the button down notes the time, later ones
// compare with it, and a release resets it to -1. With polls exactly 200 ms apart, the one at 2000
// ms is not yet enough, and the next, at 2200 ms, starts the rescue.
void BiosInterface::slotRescueTimesup()
{
    // The poll goes on until the rescue has run once.
    rescueTimer->start(RescuePollMs);
    if (touchDeviceName.contains(QLatin1String("null")))
        touchDeviceName = findTouchDevice();
    if (touchDeviceName.isEmpty()) {
        qDebug() << Q_FUNC_INFO << "Device Name Error";
        return;
    }
    bool known = false;
    const bool down = touchButtonDown(&known);
    // A poll without an answer changes nothing, so a hold that is being timed goes on across it.
    if (!known)
        return;
    if (!down) {
        pressStartTime = -1;
        return;
    }
    const qint64 now = Clock::instance()->monotonicMs();
    if (pressStartTime == -1) {
        pressStartTime = now;
    } else if (now - pressStartTime > RescueHoldMs) {
        pressStartTime = -1;
        // Undoes the restart at the top of this slot. Nothing here starts the timer again, so the
        // rescue runs at most once in a window's life.
        rescueTimer->stop();
        rescueMode();
    }
}

// The brightness is stored first, so that it outlasts this run, and then applied to the output, as
// the stored value alone changes nothing on the screen. Calibration comes last, when the picture
// is already bright enough to follow.
void BiosInterface::rescueMode()
{
    settingsMap.insert(QStringLiteral("bios.brightness"), QStringLiteral("1"));
    writeINI();
    doProcess(QStringLiteral("xrandr"),
              {QStringLiteral("--output"), outputName, QStringLiteral("--brightness"), QStringLiteral("1")}, -1);
    doProcess(QStringLiteral("xCal"), {}, -1);
}
