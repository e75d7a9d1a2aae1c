/*
 * Gives chart and trend curves their default look and streams their settings. Both constructors
 * take colours from paintWithDefault, which an import then overwrites. Each import must read its
 * fields in the order of its export; points, values and commands are not streamed.
 */
#include "kxycurve.h"

#include "kcolor.h"
#include "kdatastream.h"
#include "kstandardcolortheme.h"

#include <QCoreApplication>
#include <QDebug>
#include <QObject>

KColor defaultCurveColor(int index)
{
    // The second modulo handles negative indexes: with twelve colours, -1 gives -1, then 11.
    const int base = ((index % KStandardColorTheme::totalIndex()) + KStandardColorTheme::totalIndex())
                     % KStandardColorTheme::totalIndex();
    return KColor(KStandardColorTheme::colorLayers() * base);
}

namespace {

void paintWithDefault(int index, KPen &pen, KBrush &brush)
{
    // The brush needs its colour before the pen takes it over.
    brush.setKColor(defaultCurveColor(index));
    pen.setKBrush(brush);
    QPen plain = pen.pen();
    plain.setWidth(1);
    pen.setQPen(plain);
}

} // namespace

KXYCurve::KXYCurve(int index)
    : m_name(QObject::tr("Default Curve"))
{
    paintWithDefault(index, m_linePen, m_fillBrush);
}

KXYCurve::~KXYCurve() = default;

CommunicatorCommand *KXYCurve::command()
{
    // Starts with default contents, which the chart widget fills from the visibility tag.
    if (!m_command)
        m_command = std::make_unique<CommunicatorCommand>(CommunicatorCommand::defaultCommand());
    return m_command.get();
}

void KXYCurve::widgetStreamExport(KDataStream &stream)
{
    stream << m_tag << m_visibleTag << m_interval << m_name << m_firstExtra << m_secondExtra << m_picture << m_linePen
           << m_fillBrush << m_font;
}

void KXYCurve::widgetStreamImport(KDataStream &stream)
{
    // Points and an existing command stay untouched.
    stream >> m_tag >> m_visibleTag >> m_interval >> m_name >> m_firstExtra >> m_secondExtra >> m_picture >> m_linePen
        >> m_fillBrush >> m_font;
}

KXYTrendCurve::KXYTrendCurve(int index)
{
    paintWithDefault(index, linePen, fillBrush);
}

KXYTrendCurve::~KXYTrendCurve()
{
    qDebug() << "KXYTrendCurve::~KXYTrendCurve()";
}

void KXYTrendCurve::widgetStreamExport(KDataStream &stream)
{
    // The name comes last here, unlike in KXYCurve, so the two formats are not interchangeable.
    stream << tagId << visibleTagId << elementIndex << extraValue << picture << linePen << fillBrush << font << name;
}

void KXYTrendCurve::widgetStreamImport(KDataStream &stream)
{
    stream >> tagId >> visibleTagId >> elementIndex >> extraValue >> picture >> linePen >> fillBrush >> font >> name;
}
