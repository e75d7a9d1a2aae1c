#ifndef PLATFORM_H
#define PLATFORM_H

#include <QString>

// The panel this runtime drives, as the project's panel settings describe
// it: the model name, the orientation and the screen size of the unturned
// panel. Filled when a project is loaded; GUI thread only.
class Platform
{
public:
    // The process-wide object, made on first use (an empty model, 800 × 480,
    // not turned).
    static Platform *getInstance();

    QString model() const { return m_model; }
    // 0 to 3; 1 and 3 are the turned orientations.
    int orientation() const { return m_orientation; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    bool isTurned() const { return m_orientation == 1 || m_orientation == 3; }
    // Whether this is an x86 panel: the folder "/opt/quenith/bios" exists
    // (below the root folder). The storage, buzzer, backlight, key and
    // Ethernet layers choose their devices by it.
    bool isX86HMI() const;

    // The panel kind of the project's panel settings; 6 until set. Kind 4
    // is driven like an x86 panel.
    int panelKind() const { return m_panelKind; }
    void setPanelKind(int kind) { m_panelKind = kind; }
    // Whether the buzzer and the backlight go through this object (an x86
    // panel or panel kind 4) rather than the ARM panel's devices.
    bool drivesBuzzerAndBacklight() const { return isX86HMI() || m_panelKind == 4; }

    // Whether this runtime is the panel's own firmware, so that it may
    // restart and power off the machine and set its clocks and network
    // (MachineChanges): the setting app/panel_firmware of the platform's
    // settings file is 1. Off unless an integrator turns it on: on a PC
    // those changes are simulated.
    bool runsAsPanelFirmware() const;

    // The buzzer switch of an x86 panel, kept in the platform's settings
    // file ("platform.ini" in the application folder, key app/buzzer).
    bool BuzzerOn() const;
    void setBuzzerOn(bool on);
    // While the switch is on, starts the program beep with the frequency
    // and the length in ms, without waiting.
    void BuzzerAlarm(int frequency, int length);
    // The display brightness 0 to 100 (key bios/brightness, level / 100).
    int BacklightLevel() const;
    // Bounds the level to 0 to 100, keeps it and hands it to xrandr for
    // the first connected output. Whether the display took it (true for
    // the level it has already).
    bool setBacklightLevel(int level);

    void setModel(const QString &model) { m_model = model; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    void setScreenSize(int width, int height);
    // Reads the settings "Model", "Panel_orientation" and "Resolution"
    // (width "X" height); a resolution that is not of that form is ignored.
    void setPanelSettings(const QString &model, int orientation, const QString &resolution);

private:
    Platform() = default;

    QString m_model;
    int m_orientation = 0;
    int m_screenWidth = 800;
    int m_screenHeight = 480;
    int m_panelKind = 6;
};

#endif // PLATFORM_H
