#ifndef SETTINGSBUTTON_H
#define SETTINGSBUTTON_H

#include "glossyeffects.h"

#include <QWidget>

// A glossy push button of the settings window; also the caption of a
// title bar, with presses disabled.
class SettingsButton : public QWidget, public SpecialEffectsDrawingInterface
{
    Q_OBJECT

public:
    SettingsButton(const QString &text, const int &pixelSize, const bool &rounded, QWidget *parent = nullptr);
    SettingsButton(const QString &text, const bool &rounded, QWidget *parent = nullptr);
    SettingsButton(const QString &text, const int &pixelSize, QWidget *parent = nullptr);
    SettingsButton(const QString &text, QWidget *parent = nullptr);
    explicit SettingsButton(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int fontPixelSize() const { return m_fontPixelSize; }
    void setFontPixelSize(const int &pixelSize);
    // Without presses the button neither shows nor signals a tap.
    void setPressEnabled(bool enabled) { m_pressEnabled = enabled; }
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);

signals:
    void buttonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void init();
    // The "Home Key" button is drawn greyed out, without its highlight.
    bool isHomeKey() const;

    QString m_text;
    bool m_pressed = false;
    int m_fontPixelSize = 0;
    bool m_pressEnabled = true;
    bool m_roundedBackground = false;
};

#endif // SETTINGSBUTTON_H
