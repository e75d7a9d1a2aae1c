/*
 * Runs a trend in two states, told apart by m_restored, over the curves of one plot engine. In the
 * editor the properties act on the engine or on the part in m_selectedPart, and the engine does
 * the drawing. initWidget() reads what compileDataExport() wrote and startRunTime() then hides the
 * engine: from there update() keeps the newest value of each curve in m_latest, sampleNow() copies
 * these into the curves once a second, and paintRunTime() draws them over the compiled picture.
 */
#include "kxytrendwidget.h"

#include "chartparts.h"
#include "chartreads.h"
#include "chartrecords.h"
#include "clock.h"
#include "htickwidget.h"
#include "htimetickwidget.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kplotengine.h"
#include "kxycurve.h"
#include "kxytrend2.h"
#include "plotpainting.h"
#include "recordlimits.h"
#include "systemtagids.h"
#include "tagsystem.h"

#include <QDateTime>
#include <QPainter>

KXYTrendWidget::KXYTrendWidget(QWidget *parent)
    : KControlBaseObject(parent, 0)
    , m_engine(new KXYTrend2)
{
    // The qualified calls set the widget's own pens directly, without the overrides' detour
    // through the selected part.
    KControlBaseObject::setLinePen(themeColorPen(36));
    KControlBaseObject::setFontPen(themeColorPen(0));
    // As a child widget the engine is deleted by Qt together with this one, so the destructor has
    // nothing to do for it.
    m_engine->setParent(this);
    m_engine->setMinimumSize(150, 100);
    m_engine->setGeometry(rect());
    // The timer is started in startRunTime(), so a trend in the editor takes no samples from tags.
    m_sampleTimer.setInterval(1000);
    connect(&m_sampleTimer, &QTimer::timeout, this, &KXYTrendWidget::sampleNow);
}

KXYTrendWidget::~KXYTrendWidget() = default;

// Looks the tag system up on first need and keeps the pointer. With no project open the result is
// null and the next call tries again, so callers have to test it.
TagSystem *KXYTrendWidget::tagSystem() const
{
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

// Replaces the command when its address is empty or still the default one; an address that was set
// otherwise stays. A negative tag, a missing tag system or a failed lookup leaves the command as
// it was.
void KXYTrendWidget::fillFromTag(CommunicatorCommand &command, int tag) const
{
    TagSystem *tags = tagSystem();
    if (!tags || tag < 0 || !(command.address.isEmpty() || command.address == m_nullCommand.address))
        return;
    bool ok = false;
    const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tag, ok);
    if (ok)
        command = found;
}

void KXYTrendWidget::relayoutEngine()
{
    m_engine->resetLayout();
    m_engine->update();
}

// --- selected parts ---------------------------------------------------------

KXYTrendCurve *KXYTrendWidget::selectedCurve() const
{
    // Curve parts are numbered from FirstCurve on, so FirstCurve + 2 is the third curve. Lower
    // parts give a negative index and a null result, as does a number past the last curve; the
    // callers rely on this.
    const int index = m_selectedPart - ChartParts::FirstCurve;
    const QList<KXYTrendCurve *> curves = m_engine->getCurves();
    return index >= 0 && index < curves.size() ? curves.at(index) : nullptr;
}

// Answers for the selected part, falling back to the widget's own brush for a part below
// FirstCurve that is not the plot. Code that needs the widget's brush whatever is selected, such
// as paintEvent(), calls the base class by name.
KBrush KXYTrendWidget::fillBrush() const
{
    if (m_selectedPart == ChartParts::Plot)
        return m_engine->backgroundBrush;
    if (m_selectedPart >= ChartParts::FirstCurve) {
        KXYTrendCurve *curve = selectedCurve();
        return curve ? curve->fillBrush : KBrush();
    }
    return KControlBaseObject::fillBrush();
}

KPen KXYTrendWidget::linePen() const
{
    KPen pen;
    // The engine's parts are tried first; a false result means that the part is the widget or a
    // curve and is handled below.
    if (ChartParts::linePen(*m_engine, m_selectedPart, pen))
        return pen;
    if (m_selectedPart >= ChartParts::FirstCurve) {
        KXYTrendCurve *curve = selectedCurve();
        return curve ? curve->linePen : KPen();
    }
    return KControlBaseObject::linePen();
}

KPen KXYTrendWidget::fontPen() const
{
    KPen pen;
    if (ChartParts::fontPen(*m_engine, m_selectedPart, pen))
        return pen;
    // Curves have no font pen here: reading one gives a default pen, and setFontPen() drops a pen
    // written to a curve part.
    return m_selectedPart >= ChartParts::FirstCurve ? KPen() : KControlBaseObject::fontPen();
}

// Writes take effect at the next repaint.
void KXYTrendWidget::setFillBrush(const KBrush &brush)
{
    if (m_selectedPart == ChartParts::Widget)
        KControlBaseObject::setFillBrush(brush);
    else if (m_selectedPart == ChartParts::Plot)
        m_engine->backgroundBrush = brush;
    else if (KXYTrendCurve *curve = selectedCurve())
        curve->fillBrush = brush;
}

// Engine parts come first, then the widget for the remaining parts below FirstCurve, then the
// curve. A curve part without a curve changes nothing.
void KXYTrendWidget::setLinePen(const KPen &pen)
{
    if (ChartParts::setLinePen(*m_engine, m_selectedPart, pen))
        return;
    if (m_selectedPart < ChartParts::FirstCurve)
        KControlBaseObject::setLinePen(pen);
    else if (KXYTrendCurve *curve = selectedCurve())
        curve->linePen = pen;
}

void KXYTrendWidget::setFontPen(const KPen &pen)
{
    if (!ChartParts::setFontPen(*m_engine, m_selectedPart, pen) && m_selectedPart < ChartParts::FirstCurve)
        KControlBaseObject::setFontPen(pen);
}

// Serves the "font" property, which thereby follows the selected part. If neither an engine part
// nor a curve answers, the widget's font is returned.
QFont KXYTrendWidget::partFont() const
{
    QFont result = font();
    if (ChartParts::font(*m_engine, m_selectedPart, result))
        return result;
    if (KXYTrendCurve *curve = selectedCurve())
        return curve->font;
    return font();
}

void KXYTrendWidget::setPartFont(const QFont &font)
{
    if (ChartParts::setFont(*m_engine, m_selectedPart, font))
        return;
    if (m_selectedPart >= ChartParts::FirstCurve) {
        if (KXYTrendCurve *curve = selectedCurve())
            curve->font = font;
        // Returns even if no curve was found, since falling through would change the font of the
        // whole widget instead.
        return;
    }
    setFont(font);
    // The engine sizes the strip above the plot from this widget's font, so a new font needs a new
    // layout.
    relayoutEngine();
}

// --- properties -------------------------------------------------------------

bool KXYTrendWidget::gridX() const { return m_engine->enableGridX; }
bool KXYTrendWidget::gridY() const { return m_engine->enableGridY; }
bool KXYTrendWidget::pointMarker() const { return m_engine->enablePointMarker; }
int KXYTrendWidget::minValueY() const { return m_engine->axisY()->minValue(); }
int KXYTrendWidget::maxValueY() const { return m_engine->axisY()->maxValue(); }
int KXYTrendWidget::majorStepX() const { return m_engine->axisX()->mainTickInterval(); }
int KXYTrendWidget::minorStepX() const { return m_engine->axisX()->minorTickInterval(); }
int KXYTrendWidget::majorStepY() const { return m_engine->axisY()->mainTickInterval(); }
int KXYTrendWidget::minorStepY() const { return m_engine->axisY()->minorTickInterval(); }
bool KXYTrendWidget::simulate() const { return m_engine->simulating(); }
int KXYTrendWidget::displayWindow() const { return m_engine->axisX()->getDisplayWindow(); }
int KXYTrendWidget::tickTimeFormat() const { return m_engine->tickTimeFormat(); }
int KXYTrendWidget::lineMarkerType() const { return m_engine->lineMarkerType; }
int KXYTrendWidget::decimalShift() const { return m_engine->axisY()->decimalShift(); }
int KXYTrendWidget::loadingBufferBoundary() const { return m_engine->loadingBufferBoundary; }

void KXYTrendWidget::setGridX(bool on)
{
    m_engine->enableGridX = on;
    repaint();
}

void KXYTrendWidget::setGridY(bool on)
{
    m_engine->enableGridY = on;
    repaint();
}

void KXYTrendWidget::setPointMarker(bool on)
{
    m_engine->enablePointMarker = on;
    repaint();
}

void KXYTrendWidget::setMinValueY(int value)
{
    m_engine->axisY()->setMinValue(value, true);
    relayoutEngine();
}

void KXYTrendWidget::setMaxValueY(int value)
{
    m_engine->axisY()->setMaxValue(value, true);
    relayoutEngine();
}

void KXYTrendWidget::setMajorStepX(int seconds) { m_engine->axisX()->setMainTickInterval(seconds, true); }
void KXYTrendWidget::setMinorStepX(int seconds) { m_engine->axisX()->setMinorTickInterval(seconds, true); }
void KXYTrendWidget::setMajorStepY(int value) { m_engine->axisY()->setMainTickInterval(value, true); }
void KXYTrendWidget::setMinorStepY(int value) { m_engine->axisY()->setMinorTickInterval(value, true); }
void KXYTrendWidget::setDecimalShift(int shift) { m_engine->axisY()->setDecimalShift(shift, true); }
void KXYTrendWidget::setTickTimeFormat(int format) { m_engine->setTickTimeFormat(format, false); }
// The number is stored as given; startRunTime() later bounds it to 1 to MaxRunTimeSamples.
void KXYTrendWidget::setLoadingBufferBoundary(int samples) { m_engine->loadingBufferBoundary = samples; }

void KXYTrendWidget::setDisplayWindow(int seconds)
{
    m_engine->axisX()->setDisplayWindow(seconds, true);
}

void KXYTrendWidget::setSimulate(bool)
{
    // The written value is not looked at: the engine is asked for the opposite of its present
    // state.
    m_engine->drawSampleData(!m_engine->simulating());
}

void KXYTrendWidget::setLineMarkerType(int type)
{
    m_engine->lineMarkerType = type;
    m_engine->repaint();
}

QVariantList KXYTrendWidget::curveTags() const
{
    QVariantList tags;
    for (KXYTrendCurve *curve : m_engine->getCurves())
        tags << curve->tagId;
    return tags;
}

// Brings the engine to `count` curves while the first ones keep their tags, pens and fonts. Going
// from 4 to 2 deletes the last two; going from 1 to 3 adds two. A negative count is taken as 0.
void KXYTrendWidget::resizeCurves(int count)
{
    QList<KXYTrendCurve *> kept = m_engine->getCurves();
    while (kept.size() > qMax(count, 0))
        delete kept.takeLast();
    // Until this call the engine's own list still points to the curves just deleted, so nothing
    // may use that list in between.
    m_engine->setCurves(kept);
    while (m_engine->getCurves().size() < count)
        m_engine->addCurve();
}

void KXYTrendWidget::setCurveTags(const QVariantList &tags)
{
    // At least one curve stays: an empty list leaves a single curve whose tag is not touched,
    // while three tags give three curves.
    resizeCurves(qMax(1, tags.size()));
    const QList<KXYTrendCurve *> curves = m_engine->getCurves();
    for (int i = 0; i < tags.size(); ++i)
        curves[i]->tagId = tags[i].toInt();
}

// Takes the tag of the first curve that has one. m_storedTagId, which setTagID() writes, plays no
// part in the answer.
int KXYTrendWidget::getTagID() const
{
    for (KXYTrendCurve *curve : m_engine->getCurves()) {
        if (curve->tagId != -1)
            return curve->tagId;
    }
    return SYSTEMTAG_NULL_ID;
}

bool KXYTrendWidget::isCurveVisible(int tag)
{
    // A tag of 0 or less means that no switch tag is set, so the curve shows and no value is read.
    return tag <= 0 || ChartReads::readTagValue(tagSystem(), tag, ChartReads::actionReader(this)) != 0;
}

bool KXYTrendWidget::runCompile(QStringList &errors, QStringList &)
{
    const QList<int> used = usedTagList();
    if (used.isEmpty())
        return true;
    TagSystem *tags = tagSystem();
    const QList<int> known = tags ? tags->getTagIDList() : QList<int>();
    // The list may already hold errors of other widgets, so success means that no error was added
    // here. If tags 5 and 9 are used and 5 alone is known, one error is added and the result is
    // false. Without a tag system no tag is known.
    const int before = errors.size();
    for (int tag : used) {
        if (!known.contains(tag))
            errors << tr("Tag has no match in Tag Database");
    }
    return errors.size() == before;
}

// --- links ------------------------------------------------------------------

QList<CommunicatorCommand *> KXYTrendWidget::runTimeCommands() const
{
    QList<CommunicatorCommand *> commands;
    for (KXYTrendCurve *curve : m_engine->getCurves()) {
        if (curve->tagId >= 0)
            commands << &curve->tagCommand;
    }
    return commands;
}

int KXYTrendWidget::numberOfCommunicateCommand()
{
    return m_restored ? runTimeCommands().size() : designCommandCount();
}

// Hands out a pointer to a real command in each case shown here; past the end it is m_nullCommand,
// so callers need no null test for a restored trend. In the editor the index is ignored.
CommunicatorCommand *KXYTrendWidget::commandAt(int index)
{
    if (!m_restored)
        return designCommand();
    const QList<CommunicatorCommand *> commands = runTimeCommands();
    // The links also ask for command 0 of a trend without curve tags.
    return index >= 0 && index < commands.size() ? commands.at(index) : &m_nullCommand;
}

QList<int> KXYTrendWidget::observedTags() const
{
    QList<int> ids;
    for (KXYTrendCurve *curve : m_engine->getCurves()) {
        if (curve->tagId >= 0)
            ids << curve->tagId;
    }
    return ids;
}

QList<int> KXYTrendWidget::MultiConnectInterfaceTags()
{
    return observedTags();
}

bool KXYTrendWidget::hadLinkData(int linkId)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return false;
    for (int tag : observedTags()) {
        if (tags->getCommunicatorID(tag) == linkId)
            return true;
    }
    return false;
}

// The keys come from the tag database, while update() compares incoming keys with each curve's
// tagCommand. Data reaches a curve when both give the same string, which is why startRunTime()
// fills the commands from the same lookup.
QStringList KXYTrendWidget::keys(int linkId)
{
    QStringList result;
    TagSystem *tags = tagSystem();
    if (!tags)
        return result;
    for (int tag : observedTags()) {
        if (tags->getCommunicatorID(tag) != linkId)
            continue;
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (ok)
            result << command.stringKey();
    }
    return result;
}

void KXYTrendWidget::update(QObject *, const QString &key, const QByteArray &data)
{
    // Before the restore m_latest has no entries and the curve commands may not be filled yet.
    if (!m_restored)
        return;
    TagSystem *tags = tagSystem();
    const QList<KXYTrendCurve *> curves = m_engine->getCurves();
    // The loop goes on after a match, so that two curves with the same tag both get the value.
    for (int i = 0; i < curves.size() && i < m_latest.size(); ++i) {
        if (curves[i]->tagCommand.stringKey() != key)
            continue;
        QVariant value;
        if (tags)
            tags->byteArray2Var(curves[i]->tagId, data, value);
        // The value is kept but not plotted: if several arrive between two samples, the last one
        // counts. A variant left empty gives 0.
        m_latest[i] = value.toLongLong();
    }
}

void KXYTrendWidget::bitupdate(QObject *sender, const QString &key, bool value)
{
    // A bit travels as one byte, 1 or 0, so that it takes the same way through the tag's
    // conversion as other data.
    update(sender, key, QByteArray(1, value ? 1 : 0));
}

// --- run time ---------------------------------------------------------------

void KXYTrendWidget::sampleNow()
{
    // The sample times are whole seconds, the unit of the time axis and of the note.
    const unsigned int now = unsigned(Clock::instance()->wallMs() / 1000);
    const QList<KXYTrendCurve *> curves = m_engine->getCurves();
    // The oldest sample goes once the buffer is full.
    if (m_times.size() >= m_bufferBound) {
        m_times.removeFirst();
        for (KXYTrendCurve *curve : curves) {
            if (!curve->values.isEmpty())
                curve->values.removeFirst();
        }
    }
    // One time and one value per curve are added in the same call, even if no new data came in;
    // the last known value is then repeated.
    m_times << now;
    // Values are 64 bits wide but curves store int, so they are clamped rather than wrapped:
    // 3000000000 becomes 2147483647. value(i) gives 0 for a curve without an entry in m_latest.
    for (int i = 0; i < curves.size(); ++i)
        curves[i]->values << int(qBound<qint64>(INT_MIN, m_latest.value(i), INT_MAX));
    // sampleNow() is public and can run before startRunTime() has made the axis.
    if (m_timeAxis)
        m_timeAxis->setEndTime(now, true);
    // The class name is needed, because this class's own update() takes link data and hides the
    // one that schedules a repaint.
    QWidget::update();
}

// Last step of initWidget(), after the curves are in the engine: the commands and m_latest are set
// up from them. Pool ids below 0 stand for "none" where they are tested, giving an empty picture
// or the default font.
void KXYTrendWidget::startRunTime(const armKXYTrendData &record)
{
    KCompiledData *pool = KCompiledData::getInstance();
    m_backdrop.picture = record.background >= 0 ? pool->getQPixmap(record.background) : QPixmap();
    m_backdrop.plot = QRect(record.plotX, record.plotY, record.plotWidth, record.plotHeight);
    m_backdrop.transform = record.transform.toTransform();
    m_noteFormat = pool->getString(record.lineMarkerFormat);
    m_markerPen = pool->getKPen(record.linePen);
    m_notePen = pool->getKPen(record.fontPen);
    m_noteFont = record.font >= 0 ? pool->getQFont(record.font) : font();
    m_markers = record.pointMarker != 0;
    // The lower bound of 1 matters: with 0, the first sampleNow() would find the empty buffer full
    // and remove from an empty list.
    m_bufferBound = qBound(1, record.loadingBufferBoundary, MaxRunTimeSamples);

    // The engine with its axes gets hidden below, so run time needs a time axis of its own. It
    // takes the place and settings that the engine's axis had at compile time.
    m_timeAxis = new HTimeTickWidget(static_cast<KColorThemeWidget *>(this), pool->getKPen(record.timeAxisLinePen),
                                     pool->getKPen(record.timeAxisFontPen));
    if (record.timeAxisFont >= 0)
        m_timeAxis->setFont(pool->getQFont(record.timeAxisFont));
    m_timeAxis->setGeometry(record.timeAxisX, record.timeAxisY, record.timeAxisWidth, record.timeAxisHeight);
    m_timeAxis->adjustTickRect();
    m_timeAxis->setDisplayWindow(record.displayWindow, false);
    m_timeAxis->setMainTickInterval(record.mainInterval, false);
    m_timeAxis->setMinorTickInterval(record.minorInterval, false);
    m_timeAxis->setTickTextFormat(pool->getString(record.timeFormat), false);
    // Ends the axis at the present time, so the first paint is right before any sample exists.
    m_timeAxis->setEndTime(unsigned(Clock::instance()->wallMs() / 1000), false);

    for (KXYTrendCurve *curve : m_engine->getCurves())
        fillFromTag(curve->tagCommand, curve->tagId);
    // One entry per curve, matched by index. Until a tag's first value arrives its curve is
    // sampled as 0.
    m_latest = QVector<qint64>(m_engine->getCurves().size(), 0);
    m_engine->hide();
    // Set after the axis and the commands are ready, since from here on paintEvent() uses the axis
    // and link control gets the curves' commands.
    m_restored = true;
    m_sampleTimer.start();
}

void KXYTrendWidget::paintRunTime(QPainter &painter)
{
    KColorMapping *mapping = KColorThemeWidget::defaultColorTheme();
    const QRect plot = m_backdrop.plot;
    // The restore below drops whatever transform, clip or pen the curve drawing leaves behind, so
    // that the note is painted in plain widget coordinates.
    painter.save();
    m_backdrop.paint(painter);
    // The picture was taken at another time: shift the time axis to now.
    const unsigned int begin = m_timeAxis->beginTime();
    QTransform transform = m_backdrop.transform;
    // Replaces just the horizontal offset, so that the axis's begin time falls on the plot's left
    // edge. With left 50, 10 pixels a second and begin 1000 the offset is 50 - 10000 = -9950, and
    // time 1010 lands at 10100 - 9950 = 150. The value scale stays as compiled.
    transform.setMatrix(transform.m11(), transform.m12(), transform.m13(), transform.m21(), transform.m22(),
                        transform.m23(), plot.left() - double(begin) * transform.m11(), transform.dy(),
                        transform.m33());
    // Samples before the first visible one are skipped, so a long buffer does not add to the
    // drawing work of a short window.
    PlotPainting::drawTrendCurves(painter, m_engine->getCurves(), m_times,
                                  PlotPainting::firstVisibleSample(m_times, begin), transform, plot, mapping,
                                  m_markers);
    KPen marker = m_markerPen;
    painter.setPen(mapping ? mapping->generatePen(marker, plot) : marker.pen());
    // Has to match the formula in KXYTrend2::drawMarkerLineAndNote(), or the line would move
    // between editor and screen.
    const int x = (3 * plot.left() + 4 * plot.right()) / 7;
    painter.drawLine(x, plot.top(), x, plot.bottom());
    painter.restore();

    // The time of the newest sample above the plot.
    if (m_times.isEmpty() || m_noteFormat.isEmpty())
        return;
    KPen note = m_notePen;
    painter.setPen(mapping ? mapping->generatePen(note, plot) : note.pen());
    painter.setFont(m_noteFont);
    // QRect built from two points includes both, hence the -1: with the plot's top at 20 the strip
    // covers rows 0 to 19.
    const QRect strip(QPoint(m_timeAxis->x() + 3, 0), QPoint(width() - 1, plot.top() - 1));
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter,
                     QDateTime::fromSecsSinceEpoch(m_times.last()).toString(m_noteFormat));
}

// --- streams and records ----------------------------------------------------

void KXYTrendWidget::widgetStreamExport(KDataStream &stream)
{
    // The order is the stream format: base part, stored tag, engine, trailer. widgetStreamImport()
    // reads in the same order, and a change here needs a version test there.
    KControlBaseObject::widgetStreamExport(stream);
    stream << m_storedTagId;
    m_engine->widgetStreamExport(stream);
    writeTrailer(stream);
}

void KXYTrendWidget::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    // Streams up to version 17 end with the base part for this widget; the tag, the engine and the
    // trailer keep their present state.
    if (stream.KVersion() <= 17)
        return;
    stream >> m_storedTagId;
    m_engine->widgetStreamImport(stream);
    readTrailer(stream);
}

// Writes the fixed record, then one record per curve, then the trailer, which is the order
// initWidget() reads. The qualified getters take the widget's own pens whatever part is selected.
void KXYTrendWidget::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKXYTrendData record;
    record.tagId = getTagID();
    record.font = pool->getObjId(KControlBaseObject::font());
    record.fontPen = pool->getObjId(KControlBaseObject::fontPen());
    record.linePen = pool->getObjId(KControlBaseObject::linePen());
    // Unlike the three settings saved below, the preview is not switched back on afterwards.
    m_engine->drawSampleData(false);

    // The picture holds no time labels, no marker note and no marker line:
    // the run-time trend draws those for the time it shows.
    const int timeFormat = m_engine->tickTimeFormat();
    const int markerType = m_engine->lineMarkerType;
    const bool hideMarker = m_engine->hideMarker;
    m_engine->setTickTimeFormat(-1, true);
    m_engine->lineMarkerType = 0;
    m_engine->hideMarker = true;
    QPixmap picture(size());
    // A new pixmap has undefined contents, and the transparent fill lets the widget's background
    // show through at run time.
    picture.fill(Qt::transparent);
    // The engine is a child widget, so DrawChildren is what brings the axes and the grid into the
    // picture.
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    record.background = pool->getObjId(picture);
    // The settings go back before the engine fills the record, because it reads the time axis with
    // its text format there. The editor also goes on using this engine.
    m_engine->setTickTimeFormat(timeFormat, true);
    m_engine->lineMarkerType = markerType;
    m_engine->hideMarker = hideMarker;

    m_engine->compileDataExport(record);
    KControlBaseObject::compileDataExport(pool, &record.common);
    const QByteArray bytes = recordBytes(record);
    // Raw bytes without a length in front: initWidget() has to read exactly
    // sizeof(armKXYTrendData), so both sides need the same record layout.
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    for (KXYTrendCurve *curve : m_engine->getCurves())
        curve->widgetStreamExport(stream);
    writeTrailer(stream);
}

void KXYTrendWidget::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKXYTrendData)), '\0');
    // readRawData() gives -1 on failure, which becomes an empty array, and a short read shortens
    // the array to the bytes received.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKXYTrendData record = recordFromBytes<armKXYTrendData>(bytes);
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);

    // The record bounds the curve count by what the stream still holds.
    QList<KXYTrendCurve *> curves;
    // Three conditions end the loop, so a large curveCount over a short stream cannot create
    // curves without end.
    for (int i = 0; i < record.curveCount && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYTrendCurve(i);
        curve->widgetStreamImport(stream);
        curves << curve;
    }
    // The old curves, at first the one made by the engine's constructor, are deleted here and
    // replaced by the next call.
    qDeleteAll(m_engine->getCurves());
    m_engine->setCurves(curves);
    m_engine->setLoggingGroupId(record.loggingGroupId);
    readTrailer(stream);
    // With a rejected geometry the widget stays unrestored: no timer runs, link data is ignored
    // and paintEvent() draws the background alone.
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(record.plotX, record.plotY, record.plotWidth,
                                                                 record.plotHeight)
                                         && RecordLimits::holdsGeometry(record.timeAxisX, record.timeAxisY,
                                                                        record.timeAxisWidth, record.timeAxisHeight)))
        return;
    startRunTime(record);
}

// --- fonts and painting -----------------------------------------------------

void KXYTrendWidget::changeFonts(const std::function<QFont(QFont)> &change)
{
    ChartParts::changeAxisFonts(*m_engine, change);
    setFont(change(font()));
    for (KXYTrendCurve *curve : m_engine->getCurves())
        curve->font = change(curve->font);
    m_engine->resetLayout();
}

void KXYTrendWidget::resetFontFamily()
{
    changeFonts(ChartParts::resolvedFamily);
}

void KXYTrendWidget::rescaleFont(double factor)
{
    changeFonts(ChartParts::scaledBy(factor));
}

void KXYTrendWidget::resizeEvent(QResizeEvent *)
{
    // The engine covers the whole widget from its origin, so the rectangles it compiles hold
    // unchanged in widget coordinates at run time.
    m_engine->setGeometry(rect());
}

void KXYTrendWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KBrush brush = KControlBaseObject::fillBrush();
    if (!brush.isNoBrush()) {
        KColorMapping *mapping = KColorThemeWidget::defaultColorTheme();
        painter.fillRect(rect(), mapping ? mapping->generateBrush(brush, rect()) : brush.brush());
    }
    // In the editor the engine paints itself as a child on top of this background; at run time it
    // is hidden and the drawing happens here.
    if (m_restored)
        paintRunTime(painter);
}
