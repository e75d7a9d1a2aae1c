#ifndef KQUICKSTYLEPANEL_H
#define KQUICKSTYLEPANEL_H

#include "kquickstyledata.h"

#include <QList>
#include <QWidget>

#include <functional>

class KColorManagement;
class KStandardColorTheme;

// The quick styles of one colour theme as a grid of 40 x 40 preview blocks:
// five styles for each of the base colours 0 and 4 to 11 and for three
// textures. Reports the style under the pointer and the one pressed; only
// blocks that look like the last pressed style stay pressed.
class KQuickStylePanel : public QWidget
{
    Q_OBJECT

public:
    explicit KQuickStylePanel(QWidget *parent = nullptr);
    KQuickStylePanel(int themeIndex, QWidget *parent = nullptr);

    int colorTheme() const { return m_themeIndex; }
    // Stores a new theme index without touching the blocks; false when unchanged.
    bool setColorTheme(int themeIndex);
    // Switches to another theme and restyles every block.
    void refill(int themeIndex);

    // The generated list: the five styles of the column made last.
    QList<KQuickStyleData> generatedStyles() const { return m_generated; }
    void initStyleData(const KColor &columnColor, int themeIndex);
    void initStyleData(const KBrush &texture, const KColor &columnColor, int themeIndex);

public slots:
    void mouseEnter(KQuickStyleData data);
    void mousePress(KQuickStyleData data);

signals:
    void blockEnter(KQuickStyleData data);
    void blockLeave();
    void blockPress(KQuickStyleData data);

private:
    void initStylePanel();
    // Generates every column of the panel's theme in turn and hands its number on.
    void forEachColumn(const std::function<void(int column)> &handle);

    KColorManagement *m_management;
    int m_themeIndex;
    QList<KQuickStyleData> m_generated;
    KQuickStyleData m_current{0, false};
};

#endif // KQUICKSTYLEPANEL_H
