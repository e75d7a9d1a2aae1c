#ifndef KXYCURVE_H
#define KXYCURVE_H

#include "communicatorcommand.h"
#include "kbrush.h"
#include "kpen.h"

#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>

class KDataStream;

// The theme colour of the curve with index i: one of the twelve base
// colours, 6 * (i mod 12).
KColor defaultCurveColor(int index);

// What the chart engine and widget ask of a curve.
class KCurveInterface
{
public:
    virtual KBrush fillBrush() = 0;
    virtual void setFillBrush(KBrush brush) = 0;
    virtual KPen linePen() = 0;
    virtual void setLinePen(KPen pen) = 0;
    virtual KPen fontPen() = 0;
    virtual void setFontPen(KPen pen) = 0;
    virtual const QFont &font() const = 0;
    virtual void setFont(QFont font) = 0;
    virtual int getTag() = 0;
    virtual int getVisibleTag() = 0;
    virtual int getInterval() = 0;
    virtual void setTag(int tag) = 0;
    virtual void setVisibleTag(int tag) = 0;
    virtual void setInterval(int interval) = 0;
    virtual QString getName() = 0;
    virtual void setName(QString name) = 0;
    virtual QVector<QPointF> data() = 0;
    virtual void setData(QVector<QPointF> points) = 0;
    virtual void clearData() = 0;

protected:
    ~KCurveInterface() = default;
};

// One curve of an XY chart: where its points are read (a data tag, the
// address step between elements, a visibility tag), how it looks, and the
// points of the last read.
class KXYCurve final : public KCurveInterface
{
public:
    explicit KXYCurve(int index);
    ~KXYCurve();

    KBrush fillBrush() override { return m_fillBrush; }
    void setFillBrush(KBrush brush) override { m_fillBrush = brush; }
    KPen linePen() override { return m_linePen; }
    void setLinePen(KPen pen) override { m_linePen = pen; }
    // The curve has no text pen of its own.
    KPen fontPen() override { return KPen(); }
    void setFontPen(KPen) override {}
    const QFont &font() const override { return m_font; }
    void setFont(QFont font) override { m_font = font; }
    int getTag() override { return m_tag; }
    int getVisibleTag() override { return m_visibleTag; }
    int getInterval() override { return m_interval; }
    void setTag(int tag) override { m_tag = tag; }
    void setVisibleTag(int tag) override { m_visibleTag = tag; }
    void setInterval(int interval) override { m_interval = interval; }
    QString getName() override { return m_name; }
    void setName(QString name) override { m_name = name; }
    QVector<QPointF> data() override { return m_data; }
    void setData(QVector<QPointF> points) override { m_data = points; }
    void clearData() override { m_data.clear(); }

    // The device command of the visibility tag, made on first request.
    CommunicatorCommand *command();
    CommunicatorCommand *existingCommand() const { return m_command.get(); }

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

private:
    int m_tag = -1;
    int m_visibleTag = -1;
    int m_interval = 0;
    QString m_name;
    int m_firstExtra = 1;
    int m_secondExtra = 0;
    QPixmap m_picture;
    KPen m_linePen;
    KBrush m_fillBrush;
    QFont m_font;
    QVector<QPointF> m_data;
    std::unique_ptr<CommunicatorCommand> m_command;
};

// One curve of a trend: the tag it shows, its look, and one value per
// entry of the trend's time list.
class KXYTrendCurve
{
public:
    explicit KXYTrendCurve(int index);
    ~KXYTrendCurve();

    void widgetStreamExport(KDataStream &stream);
    void widgetStreamImport(KDataStream &stream);

    int tagId = -1;
    int visibleTagId = -1;
    int elementIndex = -1;
    QString name;
    int extraValue = 0;
    QPixmap picture;
    KPen linePen;
    KBrush fillBrush;
    QFont font;
    QVector<int> values;
    // Not streamed: whether the run-time trend draws the curve.
    bool visible = true;
    CommunicatorCommand tagCommand = CommunicatorCommand::defaultCommand();
    CommunicatorCommand secondCommand = CommunicatorCommand::defaultCommand();
};

#endif // KXYCURVE_H
