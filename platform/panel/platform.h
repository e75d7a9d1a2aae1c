#ifndef PLATFORM_H
#define PLATFORM_H

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class HMIApplicationInterface;
class QThreadPool;

// The panel this runtime drives: the model, orientation and screen size of
// the loaded project, the settings of an x86 panel's BIOS ini file (mouse,
// screen size, debug level, buzzer, backlight), the display output, the
// mounted storage, the folder of the driver plug-ins and the millisecond
// clock. Every machine path lies below the root folder and every program
// (xrandr, beep) goes through the command runner.
class Platform : public QObject
{
    Q_OBJECT

public:
    // The folder an x86 panel keeps its BIOS files in; its ini file.
    static const char BiosFolder[];
    static const char BiosIni[];

    // The kinds of HMI hardware: this build until a project is loaded, and
    // the PC runtime's code from then on.
    static constexpr int UnloadedHmiType = 6;
    static constexpr int PcHmiType = 5;

    // The process-wide object, made on first use (an empty model, 800 × 480,
    // not turned).
    static Platform *getInstance();

    // A platform of its own (the first one made becomes the process-wide
    // object): reads the BIOS ini file when the BIOS folder exists.
    Platform();
    // Writes the BIOS ini file back, after any backlight change under way.
    ~Platform() override;

    // Filled by loadingProject (and by the panel build's own settings);
    // read directly, as the runtime's dialogs and services do.
    int m_hmiType = UnloadedHmiType;
    QString m_model;
    int m_orientation = 0;
    int m_width = 800;
    int m_height = 480;

    QString model() const { return m_model; }
    // 0 to 3; 1 and 3 are the turned orientations.
    int orientation() const { return m_orientation; }
    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }
    bool isTurned() const { return m_orientation == 1 || m_orientation == 3; }
    // Whether this is an x86 panel: the BIOS folder exists (below the root
    // folder). The storage, buzzer, backlight, key and Ethernet layers
    // choose their devices by it.
    bool isX86HMI() const;

    // The panel kind (HMI type); 6 until set. Kind 4 is driven like an x86
    // panel, kind 5 is the PC runtime.
    int panelKind() const { return m_hmiType; }
    void setPanelKind(int kind) { m_hmiType = kind; }
    // Whether the buzzer and the backlight go through this object (an x86
    // panel or panel kind 4) rather than the ARM panel's devices.
    bool drivesBuzzerAndBacklight() const { return isX86HMI() || m_hmiType == 4; }

    // The screen size class of the project's resolution (resolutionClass()):
    // 0 for a resolution the table beside it does not list.
    int resolutionClass() const { return m_resolutionClass; }
    static int resolutionClassOf(const QString &resolution);

    // Whether this runtime is the panel's own firmware, so that it may
    // restart and power off the machine and set its clocks and network
    // (MachineChanges): the setting app/panel_firmware of the platform's
    // settings file is 1. Off unless an integrator turns it on: on a PC
    // those changes are simulated.
    bool runsAsPanelFirmware() const;
    // The same, for a program that makes no Platform of its own.
    static bool panelFirmwareConfigured();

    // The project: the first call reads its panel settings (initPlatform);
    // later calls do nothing. The argument is not used.
    void loadingProject(HMIApplicationInterface *project = nullptr);
    bool isPlatformInited() const;
    // The PanelSetting row through the connection "WXR", the PC runtime's
    // HMI type and the driver folders.
    void initPlatform();

    // BIOS ini settings: key, "=" and value per line.
    void readINI();
    void writeINI();
    void preAction();
    int debugLevel() const;
    int showMouse() const;
    // "app.screensize" as width x height; the invalid size (-1, -1) unless
    // it holds exactly two numbers of at least 1.
    QSize x86HMIApplicationScreenSize() const;

    // The buzzer switch ("app.buzzer").
    bool BuzzerOn() const;
    void setBuzzerOn(bool on);
    // While the switch is on, starts the program beep with the frequency
    // and the length in ms, without waiting.
    void BuzzerAlarm(int frequency, int length);

    // The display brightness 0 to 100: "bios.brightness" times 100,
    // truncated.
    int BacklightLevel() const;
    // Bounds the level to 0 to 100, keeps it and tells it at once
    // (backlightChanged, backlightChanged_5); the display is set by xrandr
    // on a worker, so the caller never waits for it. Where the machine may
    // not be changed, the display change is told as simulated before this
    // returns. A level equal to the stored one does nothing.
    void setBacklightLevel(int level);
    // Waits for the display changes handed to the worker (tests, shut-down).
    void waitForBacklight();

    // "QWS" off an x86 panel; else the connected output xrandr lists last.
    QString getScreenName();
    QStringList getSDDisk() const;
    QStringList getUSBDisk() const;

    // The driver folder followed by the file name, or the offline driver.
    QString getDriverFilePath(bool offline, const QString &fileName) const;
    QString getDriverDefaultFilePath(bool offline, const QString &fileName) const;
    QString driverFolder() const;

    // Milliseconds since 1970-01-01 00:00 UTC by the clock seam; any thread.
    static qint64 currentMSecsSinceBoot();

    void setModel(const QString &model) { m_model = model; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    void setScreenSize(int width, int height);
    // Reads the settings "Model", "Panel_orientation" and "Resolution"
    // (width "X" height); a resolution that is not of that form is ignored.
    void setPanelSettings(const QString &model, int orientation, const QString &resolution);

signals:
    void backlightChanged(int level);
    void backlightChanged_5(int level);

private:
    QString setting(const QString &key) const;
    QStringList mountPoints(const QString &prefix) const;
    static QString connectedOutput();

    static Platform *m_instance;

    // The ini settings are reached from the buzzer's and the backlight's
    // threads too.
    mutable QMutex m_settingsMutex;
    QMap<QString, QString> m_settings;
    int m_debugLevel = 0;
    bool m_buzzerOn = false;
    int m_resolutionClass = 0;
    QString m_screenName;
    bool m_platformInited = false;
    QString m_driverPath;
    QString m_offlineDriverPath;
    QString m_defaultDriverPath;
    QString m_defaultOfflineDriverPath;
    QThreadPool *m_backlightWorker = nullptr;
};

#endif // PLATFORM_H
