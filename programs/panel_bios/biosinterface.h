#ifndef BIOSINTERFACE_H
#define BIOSINTERFACE_H

#include <QMap>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <QWidget>

class ClockTimer;
class EthernetSettingsPage;
class FileTransferSettingsPage;
class FontInstallPage;
class MiscSettingsPage;
class MyInputPanelContext;
class QLayout;
class QHBoxLayout;
class QStackedWidget;
class SettingsButton;
class StartingApplicationAniationButton;
class StatusInfoPage;

// The x86 panel's settings window: counts down and starts the panel
// runtime through the BIOS folder's launcher, or, when the operator taps,
// shows the settings pages. Holding the touch screen down for two seconds
// restores full brightness and recalibrates the touch screen.
class BiosInterface : public QWidget
{
    Q_OBJECT

public:
    // The pages of `pageStack`, by index.
    enum Page {
        CountDownPage = 0,
        MainSettingsPage = 1,
        ComPortPage = 2,
        EthernetPage = 3,
        FileTransferPage = 4,
        BacklightPage = 5,
        MiscellaneousPage = 6,
        CalibrationPage = 7,
        VolumePage = 8,
        SystemStatusPage = 9,
        HomeKeyPage = 10,
        FontSettingPage = 11,
        TimeSettingPage = 12,
        PageCount = 15
    };

    static constexpr int RescuePollMs = 200;
    static constexpr int RescueHoldMs = 2000;
    static constexpr int ClockTickMs = 1000;

    explicit BiosInterface(QWidget *parent = nullptr);
    ~BiosInterface() override;

    int getDebugLevel() const { return debugLevel; }
    QSize configuredWindowSize() const { return windowSize; }
    QString displayOutputName() const { return outputName; }
    QString touchDevice() const { return touchDeviceName; }
    int currentPage() const;
    QMap<QString, QString> settings() const { return settingsMap; }
    // The ini map as the pages read and change it; writeINI() saves it.
    QMap<QString, QString> &editableSettings() { return settingsMap; }
    MyInputPanelContext *keypadContext() const { return inputContext; }

    QHBoxLayout *createTitleBar(const QString &title, bool showOK, bool showCancel);
    void setPageLayout(QLayout *titleBar, QLayout *content, QWidget *page);
    void setWidgetWithStyle(QWidget *widget);
    QPair<QString, QString> doProcess(const QString &program, const QStringList &args, int msecs);
    void writeINI();

    EthernetSettingsPage *ethernetSettingsPage() const { return ethernetPage; }
    MiscSettingsPage *miscSettingsPage() const { return miscPage; }
    StatusInfoPage *statusInfoPage() const { return systemStatusPage; }
    FontInstallPage *fontInstallPage() const { return fontPage; }
    FileTransferSettingsPage *fileTransferSettingsPage() const { return transferPage; }

    // The stored display settings, applied to the display output.
    void setScreenSaving();
    void setBackLighting();
    // Runs the Miscellaneous page's clock row, one second a tick.
    void startClock();

public slots:
    void setScreenOrientation();
    // Installs `filename` as a BIOS package, or the image the operator
    // chooses among those on the media when it is empty.
    void updateBIOSDialog(const QString &filename = QString());

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void goToSettingsPage();
    void runApplication();
    void runSettingsUI();
    void titleBarButtonPressed();
    void loadSettings(int pageIndex);
    bool loadEthernetSettings();
    bool loadMiscSettings();
    bool loadCalibrationSettings();
    bool loadSystemStatusSettings();
    bool loadFontSettings();
    bool loadFiletransferSettings();
    bool loadTimeSettings();
    // Whether the page took what the operator entered.
    bool saveSettings(int pageIndex);
    bool saveEthernetSettings();
    bool saveMiscSettings();
    bool saveCalibrationSettings();
    bool saveFontSettings();
    bool saveFiletransferSettings();
    bool saveTimeSettings();
    void slotTimerEdit();
    void slotresize(int screen);
    void slotRescueTimesup();

private:
    void readINI();
    void preAction();
    void init();
    void initCountDownPage();
    void initMainSettingsButtonsPage();
    void initTitleBarOnlyPage(int pageIndex, const QString &title);
    void rescueMode();
    // Whether the touch controller's first button is down; unknown (the
    // device gave no button state) leaves `known` false.
    bool touchButtonDown(bool *known);
    QString findTouchDevice();

    MyInputPanelContext *inputContext = nullptr;
    QStackedWidget *pageStack = nullptr;
    StartingApplicationAniationButton *countDownButton = nullptr;
    QList<SettingsButton *> settingsButtons;
    QMap<QString, QString> settingsMap;
    int debugLevel = 0;
    QSize windowSize;
    QString outputName;
    qint64 pressStartTime = -1;
    ClockTimer *rescueTimer;
    ClockTimer *clockTimer;
    QString touchDeviceName;
    EthernetSettingsPage *ethernetPage = nullptr;
    MiscSettingsPage *miscPage = nullptr;
    StatusInfoPage *systemStatusPage = nullptr;
    FontInstallPage *fontPage = nullptr;
    FileTransferSettingsPage *transferPage = nullptr;
};

#endif // BIOSINTERFACE_H
