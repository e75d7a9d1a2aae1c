/*
 * Samples series of device values when a start bit comes on and paints them as curves over a
 * background picture. initWidget restores the settings and curves from the stream; the host then
 * polls the commands that commandAt hands out. Their answers return through bitupdate, which
 * starts a sampling or shows and hides a curve, and update, which handles visibility only.
 * setStart reads the values and stores points in the curves, while paintEvent uses just those
 * points and the visibility kept in m_visible. The tag system is looked up on first use, so
 * methods cope with having none.
 */
#include "hxychart.h"

#include "armrecords.h"
#include "chartreads.h"
#include "chartrecords.h"
#include "chartrefresh.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kxycurve.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <QPainter>

#include <algorithm>

namespace {

// Link keys carry the address before their first underscore: "D100_2" gives "D100". A key without
// one gives an empty string.
QString addressOf(const QString &key)
{
    const int end = key.indexOf(QLatin1Char('_'));
    return end >= 0 ? key.left(end) : QString();
}

} // namespace

HXYChart::HXYChart(QWidget *parent)
    : KControlBaseObject(parent, 0)
    , m_startCommand(std::make_unique<CommunicatorCommand>(CommunicatorCommand::defaultCommand()))
{
}

HXYChart::~HXYChart()
{
    // The curves are plain pointers owned by this chart; curves() only lends them out.
    qDeleteAll(m_curves);
}

void HXYChart::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKXYChartData)), '\0');
    // readRawData answers -1 on failure, which is turned into an empty array here. The curves
    // follow the record in the stream, so it has to be read first.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKXYChartData record = recordFromBytes<armKXYChartData>(bytes);
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);

    m_chartType = record.chartType;
    m_useSampleTag = record.useSampleTag != 0;
    m_sampleAmount = record.sampleAmount;
    m_sampleTag = record.sampleTag;
    m_startTag = record.startTag;
    m_tagId = record.tagId;
    m_transform = record.transform.toTransform();
    m_curveStyle = KCurveStyle(qint8(record.curveStyle));
    m_plot = QRect(record.plotX, record.plotY, record.plotWidth, record.plotHeight);
    m_minimumX = record.minValueX;
    m_backgroundIndex = record.background;

    // A second load replaces the curves of the first instead of adding to them.
    qDeleteAll(m_curves);
    m_curves.clear();
    // The curve count is bounded by what the stream still holds.
    for (int i = 0; i < record.curveCount && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYCurve(0);
        curve->widgetStreamImport(stream);
        // A visible tag starts with the default command, polled until found.
        if (curve->getVisibleTag() != -1)
            curve->command();
        m_curves << curve;
    }
    RecordLimits::check(stream, RecordLimits::holdsGeometry(m_plot.x(), m_plot.y(), m_plot.width(), m_plot.height()));
}

void HXYChart::setCurveStyle(KCurveStyle style, bool repaint)
{
    // The parameter hides the method of the same name, hence the qualified call below.
    m_curveStyle = style;
    if (repaint)
        QWidget::repaint();
}

void HXYChart::setStartTag(int tag)
{
    m_startTag = tag;
    m_tagId = tag;
}

void HXYChart::setCommunicatorCommand(CommunicatorCommand *target, const CommunicatorCommand &source)
{
    *target = source;
}

bool HXYChart::isCurveNameExist(const QString &name) const
{
    return std::any_of(m_curves.cbegin(), m_curves.cend(), [&](KXYCurve *curve) { return curve->getName() == name; });
}

// --- tags -------------------------------------------------------------------

TagSystem *HXYChart::tagSystem() const
{
    // While no project is open nothing is cached, so a later call tries again.
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

void HXYChart::refresh(CommunicatorCommand &command, int tag) const
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    // A tag that is not found leaves the command as it was, so an address found earlier stays in
    // use.
    bool ok = false;
    const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tag, ok);
    if (ok)
        command = found;
}

QByteArray HXYChart::readNow(const CommunicatorCommand &command, int tag)
{
    TagSystem *tags = tagSystem();
    return tags ? ChartReads::actionReader(this)(command, tags->getCommunicatorID(tag)) : QByteArray();
}

qint64 HXYChart::tagValueNow(int tag)
{
    return ChartReads::readTagValue(tagSystem(), tag, ChartReads::actionReader(this));
}

bool HXYChart::isCurveVisible(int curve)
{
    if (curve < 0 || curve >= m_curves.size())
        return false;
    // This reads the device and holds up the caller until the answer is there; painting uses
    // shownNow instead.
    const int tag = m_curves.at(curve)->getVisibleTag();
    if (tag < 1)
        return true;
    const bool shown = tagValueNow(tag) != 0;
    m_visible.insert(curve, shown);
    return shown;
}

bool HXYChart::shownNow(int curve) const
{
    // Until a value has arrived, a curve with a visible tag counts as hidden.
    return m_curves.at(curve)->getVisibleTag() < 1 || m_visible.value(curve, false);
}

QList<int> HXYChart::getTagValue(int tag, int step)
{
    QList<int> values;
    TagSystem *tags = tagSystem();
    if (!tags)
        return values;
    // The count comes from the sample tag or from the record. A tag value is narrowed to int
    // before it is limited.
    const qint64 samples = m_useSampleTag ? qint64(int(tagValueNow(m_sampleTag))) : m_sampleAmount;
    const int count = ChartRefresh::elementCount(m_chartType == 1 ? 1 : 0, samples, MaxSamples);
    if (count <= 0)
        return values;
    const int link = tags->getCommunicatorID(tag);
    const ChartReads::Reader read = ChartReads::actionReader(this);
    // Each address costs a read of its own, one after the other, so the time taken grows with the
    // sample count.
    for (const CommunicatorCommand &command : tags->getContinuousCommandwithCap(tag, count, step, true))
        values << TagSystem::QByteArrayToInt(read(command, link));
    return values;
}

void HXYChart::setStart(bool on)
{
    // The bit going off changes nothing: the curves keep the points of the last sampling.
    if (!on)
        return;
    for (int i = 0; i < m_curves.size(); ++i) {
        // Visibility is read afresh here rather than taken from m_visible. A hidden curve is not
        // sampled and keeps its older points.
        if (!isCurveVisible(i))
            continue;
        KXYCurve *curve = m_curves.at(i);
        QVector<QPointF> points;
        if (ChartRefresh::pointsOf(m_chartType, m_minimumX, getTagValue(curve->getTag(), curve->getInterval()), points))
            curve->setData(points);
    }
    QWidget::update();
}

// --- the link ---------------------------------------------------------------

int HXYChart::numberOfCommunicateCommand()
{
    // The test on the visible tag must match the one in commandAt, or an index would lead to
    // another curve's command. Visible tags 5, 0 and 7 give a count of 3.
    return 1 + int(std::count_if(m_curves.cbegin(), m_curves.cend(),
                                 [](KXYCurve *curve) { return curve->getVisibleTag() != 0; }));
}

CommunicatorCommand *HXYChart::commandAt(int index)
{
    if (index == 0) {
        refresh(*m_startCommand, m_startTag);
        return m_startCommand.get();
    }
    // Curves are counted from 1, as index 0 is the start bit. With visible tags 5, 0 and 7, index
    // 1 is the first curve, index 2 the third, and index 3 gives null.
    int n = 0;
    for (KXYCurve *curve : qAsConst(m_curves)) {
        if (curve->getVisibleTag() == 0 || ++n != index)
            continue;
        refresh(*curve->command(), curve->getVisibleTag());
        return curve->command();
    }
    return nullptr;
}

bool HXYChart::isBitType()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isBitType(m_startTag);
}

int HXYChart::curveWatching(const QString &address) const
{
    for (int i = 0; i < m_curves.size(); ++i) {
        const CommunicatorCommand *command = m_curves.at(i)->existingCommand();
        if (m_curves.at(i)->getVisibleTag() >= 1 && command && command->address == address)
            return i;
    }
    return -1;
}

void HXYChart::update(QObject *, const QString &key, const QByteArray &data)
{
    const int curve = curveWatching(addressOf(key));
    TagSystem *tags = tagSystem();
    if (curve < 0 || !tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_curves.at(curve)->getVisibleTag(), data, value);
    // Empty data hides the curve, as a value of 0 does.
    m_visible.insert(curve, !data.isEmpty() && value.toLongLong() != 0);
    QWidget::update();
}

void HXYChart::bitupdate(QObject *, const QString &key, bool value)
{
    const QString address = addressOf(key);
    // The start address is compared first; a key that matches it goes no further.
    if (address == m_startCommand->address) {
        setStart(value);
        return;
    }
    const int curve = curveWatching(address);
    if (curve < 0)
        return;
    m_visible.insert(curve, value);
    QWidget::update();
}

// --- painting ---------------------------------------------------------------

void HXYChart::init()
{
    m_background = KCompiledData::getInstance()->getQPixmap(m_backgroundIndex);
    refresh(*m_startCommand, m_startTag);
    for (KXYCurve *curve : qAsConst(m_curves)) {
        if (curve->getVisibleTag() != -1)
            refresh(*curve->command(), curve->getVisibleTag());
    }
    // paintEvent calls this for an index of 0 or more, so -1 keeps the set-up from running again.
    m_backgroundIndex = -1;
}

void HXYChart::paintEvent(QPaintEvent *)
{
    if (m_backgroundIndex >= 0)
        init();
    QPainter painter(this);
    // Source and target are the same rectangle, so the picture is not stretched to the widget.
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background, rect());
    // Set after the background, which covers the whole widget; the curves must stay inside the
    // plot.
    painter.setClipRect(m_plot);
    QList<KCurveInterface *> shown;
    for (int i = 0; i < m_curves.size(); ++i) {
        if (shownNow(i))
            shown << m_curves.at(i);
    }
    PlotPainting::drawChartCurves(painter, shown, m_curveStyle, m_transform, m_plot, defaultColorTheme(),
                                  PlotPainting::ChartMarker::PenSquare);
}
