#ifndef HTIMETICKWIDGET_H
#define HTIMETICKWIDGET_H

#include "axismath.h"
#include "kaxiswidget.h"

#include <QVector>

class ColorThemeObject;
class KColorThemeWidget;
class KDataStream;

// The time scale under the plot area of a trend: a window of seconds from
// a begin time, with main and minor ticks counted from the begin time and
// labels in a QDateTime format. A trend scrolls it with setEndTime.
class HTimeTickWidget : public KAxisWidget
{
    Q_OBJECT

public:
    HTimeTickWidget(KColorThemeWidget *parent, const KPen &linePen, const KPen &fontPen);
    HTimeTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen);

    int getDisplayWindow() const { return m_displayWindow; }
    void setDisplayWindow(int seconds, bool now);
    int mainTickInterval() const { return m_mainTickInterval; }
    int minorTickInterval() const { return m_minorTickInterval; }
    void setMainTickInterval(int seconds, bool now);
    void setMinorTickInterval(int seconds, bool now);
    unsigned int beginTime() const { return m_beginTime; }
    void setBeginTime(unsigned int time, bool now);
    // Scrolls the window so that it ends at `time`.
    void setEndTime(unsigned int time, bool now);
    QString tickTextFormat() const { return m_tickTextFormat; }
    void setTickTextFormat(const QString &format, bool now);
    QString time2String(unsigned int time) const;
    // The labels as they are drawn: the end time, the begin time, then one
    // per main tick; a label the overlap rule leaves out has an empty box.
    QVector<AxisMath::Label> tickLabels() const;

    virtual void widgetStreamExport(KDataStream &stream);
    virtual void widgetStreamImport(KDataStream &stream);

protected:
    void drawTick(QPainter &painter) override;
    virtual void drawMainTick(QPainter &painter);
    virtual void drawMinorTick(QPainter &painter);
    void drawTickText(QPainter &painter) override;
    KColorMapping *mapping() const override;

private:
    int m_displayWindow = 1800;
    QString m_tickTextFormat = QStringLiteral("hh:mm:ss");
    int m_mainTickInterval = 5;
    int m_minorTickInterval = 5;
    unsigned int m_beginTime = 0;
    bool m_firstFlag = true;
    bool m_secondFlag = true;
    ColorThemeObject *m_theme = nullptr;
    KColorThemeWidget *m_themeWidget = nullptr;
};

#endif // HTIMETICKWIDGET_H
