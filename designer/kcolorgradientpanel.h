#ifndef KCOLORGRADIENTPANEL_H
#define KCOLORGRADIENTPANEL_H

#include "kcolor.h"

#include <QIcon>
#include <QModelIndex>
#include <QTreeWidget>

#include <memory>
#include <vector>

class KColorThemeObject;
class KGradient;
class QListWidget;

using KGradientList = std::vector<std::unique_ptr<KGradient>>;

// The drop-down of ready-made gradient fills: thirteen shapes (eight linear,
// five radial) running from the pressed colour to a lighter tint of it, and
// the same thirteen running to a darker shade. The pressed colour follows
// the plain colour fill of the edited widget each time the panel shows (its
// blink fill when the panel's object name contains "blink"), so the offers
// start where the widget is now. The stops are theme colours, so the
// gradients follow the colour theme. A pick is reported; the editor applies it.
class KColorGradientPanel : public QTreeWidget
{
    Q_OBJECT

public:
    enum { LighterList = 0, DarkerList = 1 };

    explicit KColorGradientPanel(QWidget *parent = nullptr);
    ~KColorGradientPanel() override;

    void initGradientMenu();
    // Both lists anew from the pressed colour.
    void initGradientBrush();
    // New gradients of the shapes, without stops.
    static KGradientList initLinearGradientList();
    static KGradientList initRadialGradientList();
    // The gradient painted in the panel's theme, 60 by 60.
    QIcon getColorItemIcon(const KGradient *gradient) const;
    void reSetGradientIcon();

    KColor pressedColor() const { return m_pressedColor; }
    // Takes the edited widget's fill as the pressed colour when it is a
    // plain theme colour; false, changing nothing, otherwise.
    bool isCurrentObjectKColor();
    // Renders the next icons in the theme of that index; an index that
    // names no theme changes nothing.
    void reFill(int themeIndex);
    QString themeName() const { return m_themeName; }

    // The panel's own gradients; valid until the next rebuild.
    const KGradientList &lighterGradients() const { return m_lighter; }
    const KGradientList &darkerGradients() const { return m_darker; }
    QListWidget *lighterView() const { return m_lighterView; }
    QListWidget *darkerView() const { return m_darkerView; }

public slots:
    // Only stores the edited widget (not owned); the editor replaces it
    // before that widget goes.
    void setPressedColor(KColorThemeObject *obj) { m_object = obj; }
    void clickSubPopup(const QModelIndex &modelIndex);

signals:
    // 0 for the lighter list, 1 for the darker; the gradient is the panel's
    // own, so a receiver copies it at once.
    void chooseGradient(int lighterOrDeeper, int row, KGradient *gradient);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *addGradientList(const QString &title, const QString &name, const KGradientList &gradients);

    QString m_themeName;
    KColor m_pressedColor;
    KColorThemeObject *m_object = nullptr;
    KGradientList m_lighter;
    KGradientList m_darker;
    QListWidget *m_lighterView = nullptr;
    QListWidget *m_darkerView = nullptr;
};

#endif // KCOLORGRADIENTPANEL_H
