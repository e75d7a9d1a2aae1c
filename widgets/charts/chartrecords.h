#ifndef CHARTRECORDS_H
#define CHARTRECORDS_H

#include "kcontrolbaseobject.h"

#include <QTransform>

#include <cstddef>

// The value-to-pixel transform of a plot engine as a compiled record holds it.
struct armTransform
{
    double m13 = 0;
    double m23 = 0;
    double m33 = 1;
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;

    static armTransform from(const QTransform &transform);
    QTransform toTransform() const;
};
static_assert(sizeof(armTransform) == 72, "transform record size");

// The compiled record of an XY chart.
struct armKXYChartData
{
    qint32 chartType = 0;
    quint8 useSampleTag = 0;
    char reserved1[3] = {0, 0, 0};
    qint32 sampleAmount = 0;
    qint32 sampleTag = -1;
    qint32 startTag = -1;
    qint32 tagId = -1;
    armTransform transform;
    qint32 transformType = 0;
    qint32 maxSampleCount = 0;  // bound of a sample count; 0: the panel's default
    quint8 curveStyle = 1;
    char reserved3[3] = {0, 0, 0};
    qint32 curveCount = 0;
    qint32 background = -1;  // pool picture
    qint32 plotX = 0;
    qint32 plotY = 0;
    qint32 plotWidth = 0;
    qint32 plotHeight = 0;
    armKControlBaseObject common;
    qint32 minValueX = 0;
};
static_assert(sizeof(armKXYChartData) == 240, "XY chart record size");
static_assert(offsetof(armKXYChartData, transform) == 24 && offsetof(armKXYChartData, transformType) == 96
                  && offsetof(armKXYChartData, curveStyle) == 104 && offsetof(armKXYChartData, plotX) == 116
                  && offsetof(armKXYChartData, common) == 132 && offsetof(armKXYChartData, minValueX) == 236,
              "XY chart record layout");

// The compiled record of the XY trend and the group trend.
struct armKXYTrendData
{
    quint8 pointMarker = 1;
    char reserved1[3] = {0, 0, 0};
    qint32 loggingGroupId = -1;
    qint32 lineMarkerFormat = -1;  // pool text
    qint32 tagId = -1;
    armTransform transform;
    qint32 transformType = 0;
    char reserved2[4] = {0, 0, 0, 0};
    qint32 curveCount = 0;
    qint32 background = -1;  // pool picture
    qint32 font = -1;        // pool font of the widget
    qint32 fontPen = -1;     // pool pen of the widget
    qint32 linePen = -1;     // pool pen of the widget
    qint32 timeAxisX = 0;
    qint32 timeAxisY = 0;
    qint32 timeAxisWidth = 0;
    qint32 timeAxisHeight = 0;
    qint32 timeFormat = -1;  // pool text
    qint32 displayWindow = 60;
    qint32 mainInterval = 10;
    qint32 minorInterval = 4;
    qint32 timeAxisLinePen = -1;
    qint32 timeAxisFontPen = -1;
    qint32 timeAxisFont = -1;
    qint32 plotX = 0;
    qint32 plotY = 0;
    qint32 plotWidth = 0;
    qint32 plotHeight = 0;
    armKControlBaseObject common;
    qint32 loadingBufferBoundary = 1000;
    char reserved3[4] = {0, 0, 0, 0};
};
static_assert(sizeof(armKXYTrendData) == 288, "trend record size");
static_assert(offsetof(armKXYTrendData, transform) == 16 && offsetof(armKXYTrendData, curveCount) == 96
                  && offsetof(armKXYTrendData, timeAxisX) == 116 && offsetof(armKXYTrendData, plotX) == 160
                  && offsetof(armKXYTrendData, common) == 176 && offsetof(armKXYTrendData, loadingBufferBoundary) == 280,
              "trend record layout");

#endif // CHARTRECORDS_H
