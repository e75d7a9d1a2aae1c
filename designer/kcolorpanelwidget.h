#ifndef KCOLORPANELWIDGET_H
#define KCOLORPANELWIDGET_H

#include "kcolor.h"

#include <QWidget>

class ColorThemePanel;
class KColorManagement;
class StandardColorThemePanel;

// The drop-down colour picker of the colour buttons: the theme colours of
// one colour theme over the ten standard colours. It marks the colour that
// is current in both grids and reports a pick as mousePressBlock, after
// marking it and emitting editingFinished.
class KColorPanelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KColorPanelWidget(QWidget *parent = nullptr);
    KColorPanelWidget(int themeIndex, QWidget *parent = nullptr);
    KColorPanelWidget(const QString &theme, QWidget *parent = nullptr);

    // Store the theme the picker stands for; the grids follow on reFill.
    void setColorTheme(int index);
    void setColorTheme(const QString &name);
    void reFill(int index);
    QString getColorTheme() const { return m_themeName; }
    int getColorThemeIndex() const { return m_themeIndex; }

    void unPressBlock();
    // Marks the colour in both grids, visible at their next repaint.
    void setPressBlock(const KColor &color);
    KColor getPressedBlock() const { return m_pressed; }

    ColorThemePanel *themePanel() const { return m_themePanel; }
    StandardColorThemePanel *standardPanel() const { return m_standardPanel; }

public slots:
    void slotPressedColor(KColor color);

signals:
    void mouseEnterBlock(KColor color);
    void mouseLeaveBlock();
    void mousePressBlock(KColor color);
    void editingFinished();

private:
    void init();

    KColor m_pressed;
    QString m_themeName;
    // No index yet, so that the constructors always apply theirs.
    int m_themeIndex = -2;
    KColorManagement *m_management = nullptr;
    ColorThemePanel *m_themePanel = nullptr;
    StandardColorThemePanel *m_standardPanel = nullptr;
};

#endif // KCOLORPANELWIDGET_H
