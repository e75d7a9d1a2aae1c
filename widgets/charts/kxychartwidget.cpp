/*
 * Couples a plot engine, which draws, with the styling, tags, device reads and storage of a form
 * control. Data comes in when bitupdate sees the start bit: setStart hands the current settings
 * and curves to a new ChartRefresh, whose results go into the curves before one repaint at the
 * end. The project stream carries the editable state, while compileDataExport writes a raw record
 * and a picture that initWidget reads back. After initWidget the engine is hidden but still holds
 * curves, axes and curve style, and paintEvent draws in its place. m_selectedPart decides which
 * part the pen, brush and font accessors reach.
 */
#include "kxychartwidget.h"

#include "chartparts.h"
#include "chartrecords.h"
#include "htickwidget.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kxychart2.h"
#include "kxycurve.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <QPainter>

namespace {

// Gives null for another kind of curve. Deleting also needs this cast, because the interface's
// destructor is protected and not virtual.
KXYCurve *asChartCurve(KCurveInterface *curve)
{
    return dynamic_cast<KXYCurve *>(curve);
}

// The address of a command key "address_type_length"; empty without "_".
QString addressOfKey(const QString &key)
{
    // The first underscore ends the address, so "100_3_1" gives "100".
    const int cut = key.indexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : key.left(cut);
}

} // namespace

KXYChartWidget::KXYChartWidget(QWidget *parent)
    : KControlBaseObject(parent, 0)
    , m_engine(new KXYChart2)
{
    // The engine is created without a parent; from here on this widget deletes it.
    m_engine->setParent(this);
    m_engine->setMinimumSize(150, 100);
    m_engine->setGeometry(rect());
    // A placeholder without a tag system, so that isRefreshing and the first setStart have an
    // object to ask. setStart replaces it.
    m_refresh = new ChartRefresh(nullptr, ChartReads::actionReader(this), this);
}

KXYChartWidget::~KXYChartWidget() = default;

QList<KXYCurve *> KXYChartWidget::curves() const
{
    return m_engine->chartCurves();
}

TagSystem *KXYChartWidget::tagSystem()
{
    // The lookup is repeated until a project is open, then its result is kept. Until then callers
    // get null.
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

void KXYChartWidget::repaintEngine()
{
    if (!KHost::disablePaint())
        m_engine->repaint();
    // Once restored, the engine is hidden and paintEvent draws the curves, so the widget itself
    // must repaint. The QWidget qualifier is needed because the observer's three-argument update
    // hides the inherited one.
    if (m_restored)
        QWidget::update();
}

// --- selected parts ---------------------------------------------------------

KXYCurve *KXYChartWidget::selectedCurve() const
{
    // Parts from FirstCurve up number the curves: FirstCurve + 2 is the third. Lower parts give a
    // negative index, and a selection may outlast its curve; both end in null.
    const int index = m_selectedPart - ChartParts::FirstCurve;
    const QList<KXYCurve *> all = curves();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

KBrush KXYChartWidget::fillBrush() const
{
    if (m_selectedPart == ChartParts::Plot)
        return m_engine->backgroundBrush;
    if (m_selectedPart >= ChartParts::FirstCurve) {
        KXYCurve *curve = selectedCurve();
        return curve ? curve->fillBrush() : KBrush();
    }
    return KControlBaseObject::fillBrush();
}

KPen KXYChartWidget::linePen() const
{
    KPen pen;
    // ChartParts answers first and returns true when the part is one of its own; otherwise the
    // part is a curve or falls to the widget.
    if (ChartParts::linePen(*m_engine, m_selectedPart, pen))
        return pen;
    if (m_selectedPart >= ChartParts::FirstCurve) {
        KXYCurve *curve = selectedCurve();
        return curve ? curve->linePen() : KPen();
    }
    return KControlBaseObject::linePen();
}

KPen KXYChartWidget::fontPen() const
{
    KPen pen;
    if (ChartParts::fontPen(*m_engine, m_selectedPart, pen))
        return pen;
    return m_selectedPart >= ChartParts::FirstCurve ? KPen() : KControlBaseObject::fontPen();
}

// A part that is neither widget, plot nor an existing curve ignores the brush, since selectedCurve
// returns null for it.
void KXYChartWidget::setFillBrush(const KBrush &brush)
{
    if (m_selectedPart == ChartParts::Widget) {
        KControlBaseObject::setFillBrush(brush);
    } else if (m_selectedPart == ChartParts::Plot) {
        m_engine->backgroundBrush = brush;
        repaintEngine();
    } else if (KXYCurve *curve = selectedCurve()) {
        curve->setFillBrush(brush);
        repaintEngine();
    }
}

void KXYChartWidget::setLinePen(const KPen &pen)
{
    if (ChartParts::setLinePen(*m_engine, m_selectedPart, pen)) {
        repaintEngine();
    } else if (m_selectedPart < ChartParts::FirstCurve) {
        KControlBaseObject::setLinePen(pen);
    } else if (KXYCurve *curve = selectedCurve()) {
        curve->setLinePen(pen);
        repaintEngine();
    }
}

// A curve has no font pen: writing one sets the widget's.
void KXYChartWidget::setFontPen(const KPen &pen)
{
    if (!ChartParts::setFontPen(*m_engine, m_selectedPart, pen))
        KControlBaseObject::setFontPen(pen);
}

QFont KXYChartWidget::partFont() const
{
    QFont result = font();
    if (ChartParts::font(*m_engine, m_selectedPart, result))
        return result;
    // Null for parts below FirstCurve and for a curve that is gone, so both fall back to the
    // widget's font.
    if (KXYCurve *curve = selectedCurve())
        return curve->font();
    return font();
}

void KXYChartWidget::setPartFont(const QFont &font)
{
    if (ChartParts::setFont(*m_engine, m_selectedPart, font))
        return;
    if (m_selectedPart < ChartParts::FirstCurve)
        setFont(font);
    else if (KXYCurve *curve = selectedCurve())
        curve->setFont(font);
}

// --- properties -------------------------------------------------------------

bool KXYChartWidget::gridX() const { return m_engine->enableGridX; }
bool KXYChartWidget::gridY() const { return m_engine->enableGridY; }
int KXYChartWidget::minValueX() const { return m_engine->axisX()->minValue(); }
int KXYChartWidget::maxValueX() const { return m_engine->axisX()->maxValue(); }
int KXYChartWidget::minValueY() const { return m_engine->axisY()->minValue(); }
int KXYChartWidget::maxValueY() const { return m_engine->axisY()->maxValue(); }
int KXYChartWidget::majorStepX() const { return m_engine->axisX()->mainTickInterval(); }
int KXYChartWidget::minorStepX() const { return m_engine->axisX()->minorTickInterval(); }
int KXYChartWidget::majorStepY() const { return m_engine->axisY()->mainTickInterval(); }
int KXYChartWidget::minorStepY() const { return m_engine->axisY()->minorTickInterval(); }
bool KXYChartWidget::simulate() const { return m_engine->sampleShown(); }

int KXYChartWidget::curveStyle() const
{
    // An engine style outside 0 to 4 is reported as Lines, which also keeps the value within the
    // quint8 of the compiled record.
    const int style = int(m_engine->curveStyle);
    return style >= 0 && style <= 4 ? style : int(KCurveStyle::Lines);
}

void KXYChartWidget::setGridX(bool on, bool now)
{
    m_engine->enableGridX = on;
    if (now)
        repaintEngine();
}

void KXYChartWidget::setGridY(bool on, bool now)
{
    m_engine->enableGridY = on;
    if (now)
        repaintEngine();
}

// With now false the style is stored without a repaint; initWidget uses this form. A style byte of
// 200 in a record becomes Lines here.
void KXYChartWidget::setCurveStyle(int style, bool now)
{
    m_engine->curveStyle = style >= 0 && style <= 4 ? KCurveStyle(style) : KCurveStyle::Lines;
    if (now)
        repaintEngine();
}

// Calls the engine's resizeEvent by hand, with a null event, so that it lays itself out again for
// a new range although its size is unchanged. The range setters do this whatever their now flag
// says; the flag goes to the axis only.
void KXYChartWidget::applyRanges()
{
    m_engine->resizeEvent(nullptr);
    repaintEngine();
}

void KXYChartWidget::setMinValueX(int value, bool now)
{
    m_engine->axisX()->setMinValue(value, now);
    applyRanges();
}

void KXYChartWidget::setMaxValueX(int value, bool now)
{
    m_engine->axisX()->setMaxValue(value, now);
    applyRanges();
}

void KXYChartWidget::setMinValueY(int value, bool now)
{
    m_engine->axisY()->setMinValue(value, now);
    applyRanges();
}

void KXYChartWidget::setMaxValueY(int value, bool now)
{
    m_engine->axisY()->setMaxValue(value, now);
    applyRanges();
}

// The step setters only pass the value to the axis. Unlike the range setters they request no new
// layout.
void KXYChartWidget::setMajorStepX(int value, bool now) { m_engine->axisX()->setMainTickInterval(value, now); }
void KXYChartWidget::setMinorStepX(int value, bool now) { m_engine->axisX()->setMinorTickInterval(value, now); }
void KXYChartWidget::setMajorStepY(int value, bool now) { m_engine->axisY()->setMainTickInterval(value, now); }
void KXYChartWidget::setMinorStepY(int value, bool now) { m_engine->axisY()->setMinorTickInterval(value, now); }

void KXYChartWidget::setScaleBoundary(int axis, int min, int max)
{
    // Axis 0 is X and 1 is Y; other numbers change nothing.
    HTickWidget *scale = axis == 0 ? m_engine->axisX() : axis == 1 ? m_engine->axisY() : nullptr;
    if (!scale)
        return;
    // Widen first so that neither setter refuses the new pair.
    scale->setMinValue(qMin(min, scale->minValue()), false);
    // From 200..300 to 0..100 the lower end has already dropped to 0 when 100 arrives. From 0..100
    // to 200..300 it waits at 0 until 300 is set, and the next line raises it to 200.
    scale->setMaxValue(max, true);
    scale->setMinValue(min, true);
    m_engine->resizeEvent(nullptr);
}

void KXYChartWidget::setMaxSampleCount(int count)
{
    // Zero and negative counts are ignored, so the bound stays positive, as the qBound in
    // refreshSettings needs.
    if (count > 0)
        m_maxSampleCount = count;
}

// Each write flips the sample on or off, whatever value is written. Code that needs a definite
// state calls drawSample, as compileDataExport does.
void KXYChartWidget::setSimulate(bool)
{
    drawSample(!m_engine->sampleShown());
}

void KXYChartWidget::drawSample(bool on)
{
    m_engine->drawSampleData(on);
    QWidget::repaint();
}

void KXYChartWidget::setChartType(int type)
{
    m_chartType = type;
}

// The start tag is also the widget's tag.
void KXYChartWidget::setStartTag(int tag)
{
    m_tagId = tag;
    m_startTag = tag;
}

void KXYChartWidget::resizeCurves(int count)
{
    // Drops curves from the end and keeps at least one: with three curves, a count of 0 deletes
    // two. Until setCurves runs, the engine's list still names the deleted curves, so nothing may
    // paint in between.
    QList<KCurveInterface *> kept = m_engine->getCurves();
    while (kept.size() > count && kept.size() > 1)
        delete asChartCurve(kept.takeLast());
    m_engine->setCurves(kept);
    while (m_engine->chartCurves().size() < count)
        m_engine->addCurve();
}

void KXYChartWidget::growCurves(int count)
{
    while (curves().size() < count)
        m_engine->addCurve();
}

QVariantList KXYChartWidget::curveTags() const
{
    QVariantList tags;
    for (KXYCurve *curve : curves())
        tags << curve->getTag();
    return tags;
}

QVariantList KXYChartWidget::curveIntervals() const
{
    QVariantList steps;
    for (KXYCurve *curve : curves())
        steps << curve->getInterval();
    return steps;
}

QVariantList KXYChartWidget::curveVisibleTags() const
{
    QVariantList tags;
    for (KXYCurve *curve : curves())
        tags << curve->getVisibleTag();
    return tags;
}

void KXYChartWidget::setCurveTags(const QVariantList &tags)
{
    // Only the tag list can shorten the curve list. An empty list leaves one curve, with its old
    // tag.
    resizeCurves(tags.size());
    const QList<KXYCurve *> all = curves();
    for (int i = 0; i < tags.size() && i < all.size(); ++i)
        all[i]->setTag(tags[i].toInt());
}

void KXYChartWidget::setCurveIntervals(const QVariantList &steps)
{
    // Grows but never shrinks the list, so the lists can arrive in any order: three intervals set
    // first create three curves, and three tags set afterwards keep them. A shorter list leaves
    // the remaining curves as they were.
    growCurves(steps.size());
    const QList<KXYCurve *> all = curves();
    for (int i = 0; i < steps.size() && i < all.size(); ++i)
        all[i]->setInterval(steps[i].toInt());
}

void KXYChartWidget::setCurveVisibleTags(const QVariantList &tags)
{
    growCurves(tags.size());
    const QList<KXYCurve *> all = curves();
    for (int i = 0; i < tags.size() && i < all.size(); ++i)
        all[i]->setVisibleTag(tags[i].toInt());
}

bool KXYChartWidget::isCurveNameExist(const QString &name) const
{
    for (KXYCurve *curve : curves()) {
        if (curve->getName() == name)
            return true;
    }
    return false;
}

// --- link observer ----------------------------------------------------------

QList<KXYCurve *> KXYChartWidget::commandCurves() const
{
    // The order here fixes the indexes that commandAt uses. Only a visibility tag of 0 keeps a
    // curve out; the default of -1 does not.
    QList<KXYCurve *> result;
    for (KXYCurve *curve : curves()) {
        if (curve->getVisibleTag() != 0)
            result << curve;
    }
    return result;
}

// Index 0 is the start command and the curves follow from 1, so two listed curves make three
// commands.
int KXYChartWidget::numberOfCommunicateCommand()
{
    return 1 + commandCurves().size();
}

// Without a project, or when the tag is not found, the command keeps its previous contents.
void KXYChartWidget::fillFromTag(CommunicatorCommand *command, int tag)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    bool ok = false;
    const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tag, ok);
    if (ok)
        setCommunicatorCommand(command, found);
}

// The command objects are created once and refilled on each call, so the contents follow the
// current tag while the pointer stays the same. The widget or the curve keeps ownership.
CommunicatorCommand *KXYChartWidget::commandAt(int index)
{
    if (index == 0) {
        if (!m_startCommand)
            m_startCommand = std::make_unique<CommunicatorCommand>(CommunicatorCommand::defaultCommand());
        fillFromTag(m_startCommand.get(), m_startTag);
        return m_startCommand.get();
    }
    // Index 2 means the second curve of this filtered list, not the second curve of the chart.
    // Setting a visibility tag to 0 shifts the indexes behind it.
    const QList<KXYCurve *> withCommands = commandCurves();
    if (index < 1 || index > withCommands.size())
        return nullptr;
    KXYCurve *curve = withCommands.at(index - 1);
    fillFromTag(curve->command(), curve->getVisibleTag());
    return curve->command();
}

void KXYChartWidget::setCommunicatorCommand(CommunicatorCommand *target, const CommunicatorCommand &source)
{
    *target = source;
}

bool KXYChartWidget::isBitType()
{
    TagSystem *tags = tagSystem();
    return tags && tags->isBitType(m_startTag);
}

// Pushed word values are ignored, because the points come from the reads of ChartRefresh.
void KXYChartWidget::update(QObject *, const QString &, const QByteArray &)
{
}

void KXYChartWidget::bitupdate(QObject *, const QString &key, bool value)
{
    const QString address = addressOfKey(key);
    // The start command exists only after commandAt(0) has been called; before that no bit can
    // start a refresh. It is tested before the curves, so an address shared with one of them
    // starts a refresh.
    if (m_startCommand && address == m_startCommand->address) {
        setStart(value);
        return;
    }
    // Uses existingCommand so that looking for a match creates no commands. One repaint covers all
    // curves, so the first match ends the search.
    for (KXYCurve *curve : curves()) {
        if (curve->existingCommand() && curve->existingCommand()->address == address) {
            repaintEngine();
            return;
        }
    }
}

// --- refresh ----------------------------------------------------------------

ChartRefresh::Settings KXYChartWidget::refreshSettings() const
{
    ChartRefresh::Settings settings;
    settings.chartType = m_chartType;
    settings.useSampleTag = m_useSampleTag;
    settings.sampleAmount = m_sampleAmount;
    settings.sampleTag = m_sampleTag;
    settings.minValueX = minValueX();
    // Values against the sample number: more samples than the X axis
    // shows would only be cut off.
    const qint64 span = m_restored ? qint64(m_backdrop.spanX()) : qint64(maxValueX()) - minValueX();
    // An X axis of 0..100 has a span of 100 and room for 101 samples, unless the sample bound is
    // lower. A reversed axis gives 0. The span is 64 bits wide because the difference of two ints
    // can overflow. A restored chart takes it from the backdrop, since the compiled record holds
    // the X minimum but no maximum. Other chart types use the sample bound alone.
    settings.maxSamples = m_chartType == 0 ? int(qBound<qint64>(0, span + 1, m_maxSampleCount)) : m_maxSampleCount;
    return settings;
}

void KXYChartWidget::setStart(bool on)
{
    // Only a bit that is on starts a read, and a start during a running refresh is dropped, not
    // queued.
    if (!on || m_refresh->isRunning())
        return;
    // Built anew for each start, because the tag system may not have been available earlier.
    // Deleting the old object is possible here as it is no longer running.
    delete m_refresh;
    m_refresh = new ChartRefresh(tagSystem(), ChartReads::actionReader(this), this);
    connect(m_refresh, &ChartRefresh::curveRead, this, [this](int index, const QVector<QPointF> &points) {
        // The list is fetched again and the index checked, because curves can be removed between
        // the turns of the event loop in which the reads run.
        const QList<KXYCurve *> all = curves();
        if (index < all.size())
            all[index]->setData(points);
    });
    connect(m_refresh, &ChartRefresh::finished, this, [this] {
        repaintEngine();
        emit refreshed();
    });
    // The sources hold the tags and steps as they are now; edits made during the refresh count
    // from the next start.
    QList<ChartRefresh::Curve> sources;
    const QList<KXYCurve *> all = curves();
    for (int i = 0; i < all.size(); ++i)
        sources << ChartRefresh::Curve{i, all[i]->getTag(), all[i]->getInterval(), all[i]->getVisibleTag()};
    m_refresh->start(refreshSettings(), sources);
}

bool KXYChartWidget::isRefreshing() const
{
    return m_refresh->isRunning();
}

bool KXYChartWidget::isCurveVisible(int tag)
{
    // Tags of 0 and below give false without any read.
    return tag > 0 && ChartReads::readTagValue(tagSystem(), tag, ChartReads::actionReader(this)) != 0;
}

// --- tags and compile checks ------------------------------------------------

QList<int> KXYChartWidget::usedTagList() const
{
    // Only the sample tag is checked for duplicates: a start tag of 5 and a curve on tag 5 give 5
    // twice. Unset start and data tags appear as -1, while a negative visibility tag is left out.
    QList<int> tags{m_startTag};
    if (m_useSampleTag && !tags.contains(m_sampleTag))
        tags << m_sampleTag;
    for (KXYCurve *curve : curves()) {
        tags << curve->getTag();
        if (curve->getVisibleTag() >= 0)
            tags << curve->getVisibleTag();
    }
    return tags;
}

// Reduces the tags to distinct links. Without a project the list is empty, and onlyOneConnector is
// then true.
QList<int> KXYChartWidget::usedConnectorList()
{
    QList<int> links;
    TagSystem *tags = tagSystem();
    if (!tags)
        return links;
    for (int tag : usedTagList()) {
        const int link = tags->getCommunicatorID(tag);
        if (!links.contains(link))
            links << link;
    }
    return links;
}

QMap<int, QList<CommunicatorCommand> > KXYChartWidget::getAddressCommands()
{
    QMap<int, QList<CommunicatorCommand> > plan;
    TagSystem *tags = tagSystem();
    // With a sample tag the amount is known only at run time, so no block sizes can be planned.
    if (m_useSampleTag || !tags)
        return plan;
    const ChartRefresh::Settings settings = refreshSettings();
    const int count = ChartRefresh::elementCount(m_chartType, m_sampleAmount, settings.maxSamples);
    // Curves on the same link add their commands to one list, in curve order.
    for (KXYCurve *curve : curves())
        plan[tags->getCommunicatorID(curve->getTag())]
            << tags->getContinuousCommandwithCap(curve->getTag(), qMax(0, count), curve->getInterval(), true);
    return plan;
}

QMap<QString, QString> KXYChartWidget::getTextFontData() const
{
    QMap<QString, QString> fonts;
    // Keyed by the font's description, so curves that share a font make one entry.
    for (KXYCurve *curve : curves())
        fonts.insert(curve->font().toString(), QStringLiteral("0123456789"));
    return fonts;
}

bool KXYChartWidget::runCompile(QStringList &errors, QStringList &)
{
    // Other errors may already be in the list, so success means that this call added none.
    const int before = errors.size();
    if (m_startTag == -1)
        errors << tr("Lose 'Start Tag'");
    for (KXYCurve *curve : curves()) {
        if (curve->getTag() == -1)
            errors << curve->getName() + tr(":Lose 'Data Tag'");
    }
    return errors.size() == before;
}

// --- streams and records ----------------------------------------------------

void KXYChartWidget::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    // The import must read these fields in the same order. m_reserved is passed through unchanged
    // to keep its place.
    stream << m_useSampleTag << m_sampleAmount << m_sampleTag << m_startTag << m_reserved << m_tagId;
    m_engine->widgetStreamExport(stream);
}

void KXYChartWidget::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    // Streams up to version 17 are read no further than the base part; the tags and the engine
    // keep what they had.
    if (stream.KVersion() <= 17)
        return;
    stream >> m_useSampleTag >> m_sampleAmount >> m_sampleTag >> m_startTag >> m_reserved >> m_tagId;
    m_engine->widgetStreamImport(stream);
}

void KXYChartWidget::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    // The sample must be off before rendering, or it would end up in the compiled picture.
    drawSample(false);
    // The picture of frame, axes and grid; painting it also lays the
    // engine out for this size, so the transform below is current even
    // for a chart that was never shown.
    QPixmap picture(size());
    // A new pixmap has undefined contents, so it must be filled before anything is rendered onto
    // it.
    picture.fill(Qt::transparent);
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);

    armKXYChartData record;
    record.chartType = m_chartType;
    record.useSampleTag = m_useSampleTag ? 1 : 0;
    record.sampleAmount = m_sampleAmount;
    record.sampleTag = m_sampleTag;
    record.startTag = m_startTag;
    record.tagId = m_tagId;
    // Must be read after the render above, which brings the layout up to date.
    record.transform = armTransform::from(m_engine->transform());
    record.transformType = int(m_engine->transform().type());
    record.maxSampleCount = m_maxSampleCount;
    record.curveStyle = quint8(curveStyle());
    record.curveCount = curves().size();
    // The engine gives the plot rectangle in its own coordinates; the record needs the widget's,
    // in which the backdrop and the curves are painted.
    const QRect plot = m_engine->plotRect().translated(m_engine->pos());
    record.plotX = plot.x();
    record.plotY = plot.y();
    record.plotWidth = plot.width();
    record.plotHeight = plot.height();
    record.minValueX = minValueX();
    record.background = pool->getObjId(picture);
    KControlBaseObject::compileDataExport(pool, &record.common);
    const QByteArray bytes = recordBytes(record);
    // The raw bytes carry no length or version, so initWidget must read the same struct, and any
    // change to its layout changes the format. The curves follow directly, as many as curveCount
    // says.
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    for (KXYCurve *curve : curves())
        curve->widgetStreamExport(stream);
}

void KXYChartWidget::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKXYChartData)), '\0');
    // A short read shrinks the buffer to what arrived, and a failed one, which returns -1, to
    // nothing.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKXYChartData record = recordFromBytes<armKXYChartData>(bytes);
    KCompiledData *pool = KCompiledData::getInstance();
    // The record is const but the base class takes a pointer, hence the copy.
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(pool, &common);

    m_chartType = record.chartType;
    m_useSampleTag = record.useSampleTag != 0;
    m_sampleAmount = record.sampleAmount;
    m_sampleTag = record.sampleTag;
    m_startTag = record.startTag;
    m_tagId = record.tagId;
    m_maxSampleCount = record.maxSampleCount > 0 ? record.maxSampleCount : DefaultMaxSampleCount;
    setCurveStyle(record.curveStyle, false);
    // The record has no X maximum, so the current one stays unless it lies below the minimum: 500
    // against a maximum of 100 gives 500..500. The true span comes later from the backdrop.
    setScaleBoundary(0, record.minValueX, qMax(record.minValueX, maxValueX()));

    // The record bounds the curve count by what the stream still holds.
    QList<KCurveInterface *> restored;
    for (int i = 0; i < record.curveCount && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYCurve(i);
        curve->widgetStreamImport(stream);
        restored << curve;
    }
    // The old curves go only after the new ones are read, and setCurves must follow at once
    // because the engine still lists them.
    for (KCurveInterface *old : m_engine->getCurves())
        delete asChartCurve(old);
    m_engine->setCurves(restored);

    // If the geometry is refused, settings and curves are already replaced, but m_restored is not
    // set and the engine is not hidden.
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(record.plotX, record.plotY, record.plotWidth,
                                                                 record.plotHeight)))
        return;
    m_backdrop.picture = record.background >= 0 ? pool->getQPixmap(record.background) : QPixmap();
    m_backdrop.plot = QRect(record.plotX, record.plotY, record.plotWidth, record.plotHeight);
    m_backdrop.transform = record.transform.toTransform();
    m_engine->hide();
    // Set last, because paintEvent and refreshSettings use the backdrop as soon as this is true.
    m_restored = true;
}

// --- fonts and painting -----------------------------------------------------

void KXYChartWidget::changeFonts(const std::function<QFont(QFont)> &change)
{
    ChartParts::changeAxisFonts(*m_engine, change);
    // Goes to the widget's own font and not through setPartFont, so the selected part has no
    // influence.
    setFont(change(font()));
    for (KXYCurve *curve : curves())
        curve->setFont(change(curve->font()));
    repaintEngine();
}

void KXYChartWidget::resetFontFamily()
{
    changeFonts(ChartParts::resolvedFamily);
}

void KXYChartWidget::rescaleFont(double factor)
{
    changeFonts(ChartParts::scaledBy(factor));
}

void KXYChartWidget::resizeEvent(QResizeEvent *)
{
    // Only the engine follows a resize; the backdrop of a restored chart keeps its compiled
    // geometry.
    m_engine->setGeometry(rect());
}

void KXYChartWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *mapping = KColorThemeWidget::defaultColorTheme();
    // The base version is called by name, because the override answers for the selected part and
    // would paint the widget with a curve's brush.
    KBrush brush = KControlBaseObject::fillBrush();
    if (!brush.isNoBrush())
        painter.fillRect(rect(), mapping ? mapping->generateBrush(brush, rect()) : brush.brush());
    // Until a restore, the engine is a visible child and paints the plot itself.
    if (!m_restored)
        return;
    m_backdrop.paint(painter);
    // Drawn over the backdrop with the compiled transform, so later changes to the engine's axes
    // do not move the curves.
    PlotPainting::drawChartCurves(painter, m_engine->getCurves(), m_engine->curveStyle, m_backdrop.transform,
                                  m_backdrop.plot, mapping);
}
