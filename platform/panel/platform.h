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
};

#endif // PLATFORM_H
