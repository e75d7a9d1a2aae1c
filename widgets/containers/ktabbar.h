#ifndef KTABBAR_H
#define KTABBAR_H

#include "armrecords.h"

#include <QBrush>
#include <QImage>
#include <QList>
#include <QPen>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class KTab;

// The tab row of a tab container: each tab is painted in its page's colour
// and text colour; the texts (or pre-rendered text images) are the
// container's compiled page texts in the current language.
class TabBar : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int MaxTabs = 32;

    explicit TabBar(QWidget *parent = nullptr);

    // A repaint follows at once unless quiet; an index outside the list or
    // an unchanged value does nothing.
    void setBrushAt(int index, const QBrush &brush, bool quiet);
    void setPenAt(int index, const QPen &pen, bool quiet);
    void setBrushes(const QList<QBrush> &brushes);
    void setPens(const QList<QPen> &pens);
    QList<QBrush> brushes() const { return m_brushes; }
    QList<QPen> pens() const { return m_pens; }
    QBrush brushAt(int index) const { return m_brushes.value(index); }
    QPen penAt(int index) const { return m_pens.value(index); }

    void setDir(int dir) { m_dir = dir; }
    int dir() const { return m_dir; }
    void setTextRecord(int index, const armI18nString &text);
    // The compiled text of tab `index` in the current language; tab 0's for
    // an index outside the tabs.
    QString textAt(int index) const;

    // Asked before an operator's press, key or wheel changes the tab; a
    // refused one is swallowed. Without a gate every input passes.
    void setInputGate(std::function<bool()> gate) { m_gate = std::move(gate); }

signals:
    void tabPressed(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KTab *container() const;
    bool inputAllowed() const { return !m_gate || m_gate(); }
    void drawTabText(QPainter &painter, const QRect &rect, int index);
    // The text image of a record in a language, loaded once per record and
    // language; null when there is none.
    QImage textImage(const armI18nString &record, int language);

    armI18nString m_texts[MaxTabs];
    QList<QBrush> m_brushes;
    QList<QPen> m_pens;
    int m_dir = 0;
    QImage m_cachedImage;
    int m_cachedImageEntry = -1;
    int m_cachedImageLanguage = -1;
    std::function<bool()> m_gate;
};

// The tab widget inside a tab container, with a TabBar as its tab row.
class TabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabWidget(QWidget *parent = nullptr);

    TabBar *bar() const { return m_bar; }
    // Also tells the bar which side it is on, for its text direction.
    void setTabPosition(QTabWidget::TabPosition position);
    void setTabBarTabBrush(int index, const QBrush &brush, bool quiet) { m_bar->setBrushAt(index, brush, quiet); }
    void setTabBarTabPen(int index, const QPen &pen, bool quiet) { m_bar->setPenAt(index, pen, quiet); }
    void setTabBarTabBrushes(const QList<QBrush> &brushes) { m_bar->setBrushes(brushes); }
    QList<QBrush> tabBarTabBrushes() const { return m_bar->brushes(); }
    void setTabBarTabPens(const QList<QPen> &pens) { m_bar->setPens(pens); }
    QList<QPen> tabBarTabPens() const { return m_bar->pens(); }

signals:
    void tabPressed(QMouseEvent *event);

private:
    TabBar *m_bar;
};

#endif // KTABBAR_H
