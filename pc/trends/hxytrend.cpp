/*
 * Draws logged records as curves over a moving time window, with a cursor and a dialog for the
 * window's begin. The first paint runs init, which connects the data logger, reads the hide tags
 * and loads the newest records into m_buffer; older ones follow step by step on a timer. New
 * records enter through triggerDataUpdate and move the window only while m_running is set. The
 * time axis holds the begin and length of the window, and each paint derives m_transform from
 * them. Curve values and buffer stamps share one index, which the cursor uses too.
 */
#include "hxytrend.h"

#include "abstractdataloggerservice.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "armrecords.h"
#include "begintimedialog.h"
#include "chartreads.h"
#include "chartrecords.h"
#include "clock.h"
#include "htimetickwidget.h"
#include "kactionioaccessparameterhelper.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kxycurve.h"
#include "platform.h"
#include "plotpainting.h"
#include "recordlimits.h"
#include "systemtagids.h"
#include "tagsystem.h"
#include "visiblecurvesdialog.h"

#include <QAction>
#include <QDebug>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Milliseconds, for both the history and the simulation timer.
constexpr int TimerInterval = 1000;

// True while a command still has no address of its own, meaning that its tag has not been found
// yet.
bool isUnset(const CommunicatorCommand &command)
{
    return command.address.isEmpty() || command.address == CommunicatorCommand::defaultCommand().address;
}

// The width is set on a QPen copy, which is then put back into the KPen.
KPen widthOnePen()
{
    KBrush brush;
    brush.setKColor(KColor(0));
    KPen pen;
    pen.setKBrush(brush);
    QPen plain = pen.pen();
    plain.setWidth(1);
    pen.setQPen(plain);
    return pen;
}

} // namespace

HXYTrend::HXYTrend(QWidget *parent, int)
    : KControlBaseObject(parent, 0)
    , m_timeAxis(new HTimeTickWidget(static_cast<KColorThemeWidget *>(this), widthOnePen(), widthOnePen()))
{
    // Both timers are only prepared here: loadGroup or showEvent starts the history timer,
    // triggerSimulate the other.
    m_historyTimer.setInterval(TimerInterval);
    m_simulationTimer.setInterval(TimerInterval);
    connect(&m_historyTimer, &QTimer::timeout, this, &HXYTrend::updateBuffer);
    connect(&m_simulationTimer, &QTimer::timeout, this, &HXYTrend::simulateupdate);
}

HXYTrend::~HXYTrend()
{
    qDeleteAll(m_curves);
}

// --- the compiled record ----------------------------------------------------

void HXYTrend::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKXYTrendData)), '\0');
    // A failed read gives -1, which becomes an empty array. The curves come after the record in
    // the stream, so this read has to be first.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKXYTrendData record = recordFromBytes<armKXYTrendData>(bytes);
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);
    readRecord(record);

    // The curve count is bounded by what the stream still holds.
    for (int i = 0; i < record.curveCount && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        auto *curve = new KXYTrendCurve(0);
        curve->widgetStreamImport(stream);
        curve->visible = true;
        m_curves << curve;
    }
    // Without a hide tag on any curve the trend has no tag of its own, so the id taken from the
    // record is replaced.
    if (getTagID() == SYSTEMTAG_NULL_ID)
        m_storedTagId = SYSTEMTAG_NULL_ID;
    RecordLimits::check(stream, RecordLimits::holdsGeometry(m_plot.x(), m_plot.y(), m_plot.width(), m_plot.height())
                                    && RecordLimits::holdsGeometry(m_timeAxis->geometry())
                                    && record.displayWindow >= 0);
}

void HXYTrend::readRecord(const armKXYTrendData &record)
{
    // Fonts, pens and texts are stored in the record as indexes into this pool.
    KCompiledData *pool = KCompiledData::getInstance();
    m_storedTagId = record.tagId;
    m_showMarkers = record.pointMarker != 0;
    m_transform = record.transform.toTransform();
    m_plot = QRect(record.plotX, record.plotY, record.plotWidth, record.plotHeight);
    m_group = record.loggingGroupId;
    m_backgroundIndex = record.background;
    m_cursorLabelFormat = pool->getString(record.lineMarkerFormat);
    // No record time is below 0, so -1 keeps paintCursor from drawing until the plot is pressed.
    m_cursorTime = -1;
    // A negative index means no font was stored, and the widget keeps the one it has.
    if (record.font >= 0)
        setFont(pool->getQFont(record.font));
    KControlBaseObject::setFontPen(pool->getKPen(record.fontPen));
    KControlBaseObject::setLinePen(pool->getKPen(record.linePen));

    m_timeAxis->setGeometry(record.timeAxisX, record.timeAxisY, record.timeAxisWidth, record.timeAxisHeight);
    m_timeAxis->setTickTextFormat(pool->getString(record.timeFormat), true);
    m_timeAxis->setDisplayWindow(record.displayWindow, true);
    m_timeAxis->setMainTickInterval(record.mainInterval, true);
    m_timeAxis->setMinorTickInterval(record.minorInterval, true);
    m_timeAxis->setLinePen(pool->getKPen(record.timeAxisLinePen), true);
    m_timeAxis->setFontPen(pool->getKPen(record.timeAxisFontPen), true);
    if (record.timeAxisFont >= 0)
        m_timeAxis->setFont(pool->getQFont(record.timeAxisFont));
    // With 0 or less, loadGroup starts no background loading of older records.
    m_historyDepth = record.loadingBufferBoundary;
}

// --- tags -------------------------------------------------------------------

TagSystem *HXYTrend::tagSystem() const
{
    // The result is kept only once a project is open, so earlier calls leave the way free for a
    // later try.
    if (!m_tagSystem) {
        const QString project = KHost::currentProject();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

// Fills the command only when the tag is found. On false the command is unchanged, so callers can
// pass one that already holds a usable address.
bool HXYTrend::lookUp(CommunicatorCommand &command, int tag) const
{
    TagSystem *tags = tagSystem();
    if (!tags || tag < 0)
        return false;
    bool ok = false;
    const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(tag, ok);
    if (ok)
        command = found;
    return ok;
}

QByteArray HXYTrend::readTag(const CommunicatorCommand &command, int tag)
{
    // Callers treat an empty array as no answer, which is also what they get without a tag system.
    TagSystem *tags = tagSystem();
    return tags ? ChartReads::actionReader(this)(command, tags->getCommunicatorID(tag)) : QByteArray();
}

void HXYTrend::writeTag(const CommunicatorCommand &command, int tag, const QByteArray &bytes)
{
    if (TagSystem *tags = tagSystem())
        emit KActionSignal(
            KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, bytes, tags->getCommunicatorID(tag)));
}

int HXYTrend::getTagID() const
{
    // The first curve with a hide tag speaks for the whole trend.
    for (KXYTrendCurve *curve : m_curves) {
        if (curve->tagId >= 0)
            return curve->tagId;
    }
    return SYSTEMTAG_NULL_ID;
}

int HXYTrend::numberOfCommunicateCommand()
{
    const int hidden = int(std::count_if(m_curves.cbegin(), m_curves.cend(),
                                         [](const KXYTrendCurve *curve) { return curve->tagId >= 0; }));
    // At least one command is announced even without hide tags; commandAt then answers with the
    // fallback command.
    return qMax(1, hidden);
}

// The index counts only curves with a hide tag: with tags -1, 12, -1 and 15, index 1 is the fourth
// curve. The pointer leads into the curve itself, so the address looked up here is the one
// bitupdate compares with.
CommunicatorCommand *HXYTrend::commandAt(int index)
{
    int n = 0;
    for (KXYTrendCurve *curve : qAsConst(m_curves)) {
        if (curve->tagId < 0)
            continue;
        if (n++ == index) {
            lookUp(curve->tagCommand, curve->tagId);
            return &curve->tagCommand;
        }
    }
    // Reached when no curve matches the index, as when there are no hide tags at all. The member
    // is returned even if the lookup fails, so the result is never null.
    if (TagSystem *tags = TagSystem::instance()) {
        bool ok = false;
        const CommunicatorCommand fallback = tags->getCommunicatorCommandByIndex(SYSTEMTAG_NULL_ID, ok);
        if (ok)
            m_fallbackCommand = fallback;
    }
    return &m_fallbackCommand;
}

// Hide tags report as bits through bitupdate, so byte values have no use here. HGroupTrend
// overrides this for its switch tag.
void HXYTrend::update(QObject *, const QString &, const QByteArray &)
{
}

void HXYTrend::bitupdate(QObject *, const QString &key, bool value)
{
    const int end = key.indexOf(QLatin1Char('_'));
    const QString address = end >= 0 ? key.left(end) : QString();
    for (KXYTrendCurve *curve : qAsConst(m_curves)) {
        if (curve->tagId >= 0 && curve->tagCommand.address == address) {
            // The tag hides: a bit that is on takes the curve away.
            curve->visible = !value;
            QWidget::update();
            return;
        }
    }
}

// --- set-up on the first paint ----------------------------------------------

void HXYTrend::init()
{
    prepare();
    loadGroup(TrendRecordBuffer::LoadCount, Q_FUNC_INFO);
}

void HXYTrend::prepare()
{
    // Set before the tag reads, so that a paint event arriving during them does not start the
    // set-up again.
    m_initialised = true;
    if (m_backgroundIndex >= 0)
        m_background = KCompiledData::getInstance()->getQPixmap(m_backgroundIndex);
    m_backgroundIndex = -1;

    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    AbstractDataLoggerService *service = registry ? registry->dataloggerService() : nullptr;
    if (service) {
        // Unique connections keep a record from being added twice if this runs more than once.
        connect(service, qOverload<int, QByteArray>(&AbstractDataLoggerService::triggered), this,
                &HXYTrend::triggerDataUpdate, Qt::UniqueConnection);
        connect(service, &AbstractDataLoggerService::cleared, this, &HXYTrend::triggerDataClear,
                Qt::UniqueConnection);
    }
    readCurveTags();
    // loadGroup works through this service, so it has to follow prepare.
    m_buffer.setService(service);
}

// Points the buffer at m_group, loads its newest records and moves the window to the last one.
// False means that the group is not valid or that nothing was loaded; the window then stays where
// it was.
bool HXYTrend::loadGroup(int count, const char *operation)
{
    m_buffer.setGroup(m_group);
    if (!m_buffer.groupValid()) {
        qDebug() << operation << "No data at init stage.";
        return false;
    }
    if (!m_buffer.loadNewest(getDisplayWindow(), count))
        return false;
    showNewest(false);
    // When the first loaded record is number 0 there is nothing older to fetch. Otherwise the
    // timer brings in the rest in steps, so the first paint need not wait for it.
    if (m_historyDepth > 0 && m_buffer.firstLoadedIndex() != 0) {
        m_buffer.startHistory(m_historyDepth);
        m_historyTimer.start();
    }
    return true;
}

// Sets each curve's starting visibility from its hide tag. The reads wait for the device, so this
// belongs to set-up and not to painting.
void HXYTrend::readCurveTags()
{
    TagSystem *tags = tagSystem();
    for (KXYTrendCurve *curve : qAsConst(m_curves)) {
        curve->visible = true;
        if (curve->tagId >= 0 && (!isUnset(curve->tagCommand) || lookUp(curve->tagCommand, curve->tagId))) {
            // A hide tag that answers nothing leaves the curve shown.
            QVariant value;
            const QByteArray bytes = readTag(curve->tagCommand, curve->tagId);
            if (tags && !bytes.isEmpty())
                tags->byteArray2Var(curve->tagId, bytes, value);
            // A hide tag of 0 shows the curve and any other value hides it.
            curve->visible = value.toInt() == 0;
        }
        // Despite its name, visibleTagId has no say in visibility: mousePressEvent writes the
        // sample under the cursor to it. Only its command is looked up here.
        if (curve->visibleTagId >= 0 && isUnset(curve->secondCommand))
            lookUp(curve->secondCommand, curve->visibleTagId);
    }
}

// --- the time axis ----------------------------------------------------------

int HXYTrend::getDisplayWindow() const
{
    // The axis is the only holder of the window length; the trend keeps no copy that could differ.
    return m_timeAxis->getDisplayWindow();
}

void HXYTrend::setDisplayWindow(int seconds)
{
    m_timeAxis->setDisplayWindow(seconds, true);
}

unsigned int HXYTrend::getBeginTime() const
{
    return m_timeAxis->beginTime();
}

QString HXYTrend::getTickTimeFormat() const
{
    return m_timeAxis->tickTextFormat();
}

void HXYTrend::showNewest(bool now)
{
    // An empty buffer leaves the axis where it is.
    if (!m_buffer.stamps().isEmpty())
        m_timeAxis->setEndTime(m_buffer.stamps().last().seconds, now);
}

void HXYTrend::trimBuffer()
{
    // Trimming drops records from the front, so the cursor index moves down with them: 120 becomes
    // 70 when 50 go. If its record is among those dropped the index turns negative, and
    // paintCursor falls back to the first record in the window.
    m_cursorIndex -= m_buffer.trim();
}

// --- records ----------------------------------------------------------------

void HXYTrend::triggerDataUpdate(int group, QByteArray record)
{
    if (group != m_group || record.isEmpty())
        return;
    // Records are kept while paused too, but then neither trimmed nor followed, so the stretch
    // being looked at stays in the buffer.
    m_buffer.append(record);
    if (!m_running)
        return;
    trimBuffer();
    showNewest(true);
    if (!KHost::disablePaint())
        QWidget::update();
}

void HXYTrend::triggerDataClear(int group)
{
    if (group != m_group)
        return;
    m_buffer.clear();
    // The steps still due belonged to the records just dropped.
    m_historyTimer.stop();
    QWidget::update();
}

void HXYTrend::updateBuffer()
{
    // The timer ends itself here on the first tick that finds nothing left to load.
    if (!m_buffer.historyDue()) {
        m_historyTimer.stop();
        return;
    }
    m_buffer.loadHistoryStep();
    QWidget::update();
}

void HXYTrend::showEvent(QShowEvent *event)
{
    KControlBaseObject::showEvent(event);
    // Takes up the loading that hideEvent interrupted, if older records are still due.
    if (!m_historyTimer.isActive() && m_buffer.historyDue())
        m_historyTimer.start();
}

void HXYTrend::hideEvent(QHideEvent *event)
{
    m_historyTimer.stop();
    KControlBaseObject::hideEvent(event);
}

// --- running, pausing, moving -----------------------------------------------

void HXYTrend::triggerDataTracing()
{
    if (m_running)
        triggerDataTracingStop();
    else
        triggerDataTracingStart();
}

void HXYTrend::triggerDataTracingStart()
{
    if (m_running)
        return;
    m_running = true;
    // Catches up on the trimming left out while paused, before the window jumps to the newest
    // record.
    trimBuffer();
    showNewest(true);
    QWidget::update();
}

void HXYTrend::triggerDataTracingStop()
{
    // Only the flag changes. The window stands still because triggerDataUpdate no longer moves it.
    m_running = false;
}

void HXYTrend::triggerChangeView(int delta)
{
    // Connected to an action, the slot gets no distance of its own and takes it from the action's
    // data. A distance of 0 there, or another kind of sender, does nothing.
    if (delta == 0) {
        auto *action = qobject_cast<QAction *>(sender());
        delta = action ? action->data().toInt() : 0;
        if (delta == 0)
            return;
    }
    // Moving pauses the trend; otherwise the next record would pull the window back to the newest.
    m_running = false;
    // Unsigned addition wraps, which makes a negative distance work: begin 1000 with -60 gives
    // 940.
    m_timeAxis->setBeginTime(m_timeAxis->beginTime() + unsigned(delta), true);
    // Only a move back in time can reach records that are not loaded yet.
    if (delta < 0)
        m_buffer.loadOlder(delta, "HXYTrend::triggerChangeView");
    QWidget::update();
}

// --- curves -----------------------------------------------------------------

bool HXYTrend::isCurveVisible(int index) const
{
    return index >= 0 && index < m_curves.size() && m_curves.at(index)->visible;
}

void HXYTrend::setCurveVisible(int index, bool visible)
{
    if (index < 0 || index >= m_curves.size())
        return;
    KXYTrendCurve *curve = m_curves.at(index);
    curve->visible = visible;
    TagSystem *tags = tagSystem();
    if (curve->tagId < 0 || !tags)
        return;
    CommunicatorCommand command = curve->tagCommand;
    lookUp(command, curve->tagId);
    QByteArray bytes = readTag(command, curve->tagId);
    QVariant value;
    tags->byteArray2Var(curve->tagId, bytes, value);
    // The tag holds the opposite of visible, 1 for hidden. If it already has that value, no write
    // is sent.
    if (!bytes.isEmpty() && value.toInt() == int(!visible))
        return;
    // Without an answer one byte is made up. Otherwise the bytes read are kept and only the first
    // is changed.
    if (bytes.isEmpty())
        bytes.resize(1);
    bytes[0] = char(!visible);
    writeTag(curve->tagCommand, curve->tagId, bytes);
    QWidget::update();
}

QString HXYTrend::getCurveDisplayName(int index)
{
    if (m_group == -1 || index < 0 || index >= m_curves.size())
        return QString();
    // A curve is named after the logger element it shows, not after its position among the curves.
    return elementName(m_group, m_curves.at(index)->elementIndex);
}

QString HXYTrend::elementName(int group, int column) const
{
    AbstractDataLoggerService *service = m_buffer.service();
    // The bounds are checked before the service is asked for names. A name list shorter than the
    // element count still gives an empty string through value().
    if (!service || column < 0 || group < 0 || group >= service->groupCount()
        || column >= service->getElementCount(group))
        return QString();
    return service->getLogElementNames(group, AbstractI18NEngine::findCurrentLocaleIndex(nullptr)).value(column);
}

// --- simulation -------------------------------------------------------------

void HXYTrend::triggerSimulate()
{
    if (m_simulationTimer.isActive())
        m_simulationTimer.stop();
    else
        m_simulationTimer.start();
}

void HXYTrend::simulateupdate()
{
    const quint32 now = quint32(Clock::instance()->wallMs() / 1000);
    // Maps the plot's upper and lower edge back to values, so the made-up samples fill the visible
    // height.
    const QTransform inverse = m_transform.inverted();
    const double top = inverse.map(QPointF(m_plot.topLeft())).y();
    const double bottom = inverse.map(QPointF(m_plot.bottomLeft())).y();
    QVector<int> samples;
    // The random number runs from 0 to 32767, so both ends can occur. With 0 at the bottom and 100
    // at the top, 16384 gives 50.
    for (int i = 0; i < m_curves.size(); ++i)
        samples << int(QRandomGenerator::global()->bounded(32768) * ((top - bottom) / 32767.0) + bottom);
    TrendTimeStamp stamp;
    stamp.seconds = now;
    m_buffer.appendSamples(stamp, samples);
    // While paused the sample is stored but the window stays, as with real records.
    if (!m_running)
        return;
    m_timeAxis->setEndTime(now, true);
    QWidget::update();
}

void HXYTrend::cancel()
{
    // Only leaves a note for triggerSetBeginTime, which reads and resets it once its wait is over.
    m_cancelled = true;
}

void HXYTrend::makeSound()
{
}

// --- painting ---------------------------------------------------------------

QTransform HXYTrend::windowTransform() const
{
    // Pixels per second, then the shift that puts the begin time on the plot's left edge. For left
    // 50, width 600, window 300 and begin 1000, sx is 2 and dx is -1950, so time 1100 lands at
    // 250. The vertical part is carried over from the present transform. The window must not be 0.
    const double sx = m_plot.width() / double(unsigned(getDisplayWindow()));
    const double dx = m_plot.left() - double(getBeginTime()) * sx;
    return QTransform(sx, m_transform.m12(), m_transform.m21(), m_transform.m22(), dx, m_transform.dy());
}

QPointF HXYTrend::pointAt(const QTransform &transform, int index, int sample) const
{
    const TrendTimeStamp &stamp = m_buffer.stamps().at(index);
    // High-precision stamps keep their fractions; other points are cut to whole pixels, so 250.7
    // becomes 250.
    if (m_buffer.highPrecision())
        return transform.map(QPointF(stamp.at(true), sample));
    const QPointF point = transform.map(QPointF(double(stamp.seconds), sample));
    return QPointF(std::trunc(point.x()), std::trunc(point.y()));
}

void HXYTrend::paintEvent(QPaintEvent *)
{
    // Loading waits for the first paint, unless a derived class has already run prepare.
    if (!m_initialised)
        init();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
    int from = -1;
    int to = -1;
    // Both indexes stay negative when no record falls into the window, and the painting below
    // tests for that.
    m_buffer.interpretRange(getBeginTime(), getDisplayWindow(), from, to);
    // A window of no seconds places no time.
    if (getDisplayWindow() <= 0)
        return;
    // Computed for every paint, since the window may have moved. simulateupdate inverts the
    // transform left here.
    m_transform = windowTransform();
    painter.setClipRect(m_plot);
    paintCurves(painter, from, to);
    // The cursor's label lies above the plot and would be cut off by the curves' clipping.
    painter.setClipping(false);
    paintCursor(painter, from, to);
}

// Resolves a pen through the colour theme, with the plot as its area, or takes it plain when there
// is no theme.
QPen HXYTrend::themePen(KPen pen)
{
    KColorMapping *mapping = defaultColorTheme();
    QPen resolved = mapping ? mapping->generatePen(pen, m_plot) : pen.pen();
    // A pen that would paint nothing draws black.
    if (resolved.brush().style() == Qt::NoBrush)
        resolved.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    return resolved;
}

void HXYTrend::paintCurves(QPainter &painter, int from, int to)
{
    if (from < 0)
        return;
    const QImage &marker = PlotPainting::markerImage();
    for (int c = 0; c < m_curves.size(); ++c) {
        KXYTrendCurve *curve = m_curves.at(c);
        // curveTakesSamples lets a derived class leave curves out: HGroupTrend does so for those
        // beyond the group's elements.
        if (!curve->visible || curve->values.isEmpty() || !curveTakesSamples(c))
            continue;
        painter.setPen(themePen(curve->linePen));
        QVector<QPointF> points;
        // A curve may hold fewer values than the buffer has stamps, so its own size limits the
        // loop as well.
        for (int i = from; i <= to && i < curve->values.size(); ++i)
            points << pointAt(m_transform, i, curve->values.at(i));
        // Across a wall clock set back, the samples since take their stretch
        // of the axis, and no line joins the step.
        QVector<bool> shown;
        QVector<bool> joined;
        m_buffer.drawnAcrossSteps(from, from + points.size() - 1, shown, joined);
        if (curve->values.size() > 1) {
            // Each joined step becomes a line of its own. With three points and no join at the
            // third, only the line from the first to the second is drawn.
            QVector<QPointF> pairs;
            for (int i = 1; i < points.size(); ++i) {
                if (joined.value(i))
                    pairs << points.at(i - 1) << points.at(i);
            }
            painter.drawLines(pairs);
        }
        if (!m_showMarkers)
            continue;
        for (int i = 0; i < points.size(); ++i) {
            const QPointF &point = points.at(i);
            // A marker is left out when its point lies left of or above the widget.
            if (shown.value(i) && point.x() >= 0 && point.y() >= 0)
                painter.drawImage(point - QPointF(2, 2), marker);
        }
    }
}

void HXYTrend::paintCursor(QPainter &painter, int from, int to)
{
    const QVector<TrendTimeStamp> &stamps = m_buffer.stamps();
    // The record may have been trimmed or cleared since the press. The first record in the window
    // then takes its place, or -1 if there is none.
    if (m_cursorIndex < 0 || m_cursorIndex >= stamps.size())
        m_cursorIndex = from;
    // The cursor shows only while the pressed time lies between the first and last visible record,
    // so it goes away when the window moves on and returns with it. Testing for negative indexes
    // first keeps the stamps from being read out of range.
    if (to < 0 || m_cursorIndex < 0 || m_cursorTime < qint64(stamps.at(from).seconds)
        || m_cursorTime > qint64(stamps.at(to).seconds))
        return;
    painter.setPen(themePen(linePen()));
    const TrendTimeStamp &stamp = stamps.at(m_cursorIndex);
    // The line stands at the record's time, not at the spot pressed.
    const double x = m_transform.m11() * stamp.at(m_buffer.highPrecision()) + m_transform.dx();
    painter.drawLine(QPointF(x, m_plot.top()), QPointF(x, m_plot.bottom()));
    if (m_cursorLabelFormat.isEmpty())
        return;
    painter.setPen(themePen(fontPen()));
    painter.setFont(font());
    // The strip above the plot, from its left edge to the widget's right edge.
    const QRect band(QPoint(m_plot.left() + 1, 0), QPoint(width() - 1, m_plot.top() - 1));
    painter.setClipRect(band);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop,
                     QDateTime::fromSecsSinceEpoch(stamp.seconds).toString(m_cursorLabelFormat));
}

// --- the cursor -------------------------------------------------------------

void HXYTrend::mousePressEvent(QMouseEvent *event)
{
    // A window of 0 seconds would make the division below impossible, so such a press is ignored.
    const int window = getDisplayWindow();
    if (!m_plot.contains(event->pos()) || window <= 0)
        return;
    const double sx = m_plot.width() / double(unsigned(window));
    // The inverse of windowTransform: with left 50, width 600, window 300 and begin 1000, a press
    // at x 250 gives time 1100.
    m_cursorTime = int((event->pos().x() - (m_plot.left() - double(getBeginTime()) * sx)) / sx);
    int from = -1;
    int to = -1;
    m_buffer.interpretRange(getBeginTime(), window, from, to);
    // Stays at the first visible record if none follows the press.
    m_cursorIndex = from;
    if (from >= 0 && to >= 0) {
        // The first record at or after the press, within the window.
        quint32 nearest = std::numeric_limits<quint32>::max();
        for (int i = from; i <= to; ++i) {
            // Unsigned on purpose of the comparison below: for a press at 1100, a record at 1104
            // gives 4, while one at 1097 wraps to 4294967293 and fails the window test. Among
            // equal times the first record wins.
            const quint32 after = m_buffer.stamps().at(i).seconds - quint32(m_cursorTime);
            if (after < quint32(window) && after < nearest) {
                nearest = after;
                m_cursorIndex = i;
            }
        }
    }
    TagSystem *tags = tagSystem();
    for (KXYTrendCurve *curve : qAsConst(m_curves)) {
        // An output tag whose command was never found is not written.
        if (curve->visibleTagId < 0 || isUnset(curve->secondCommand) || m_cursorIndex < 0
            || m_cursorIndex >= curve->values.size() || !tags)
            continue;
        // Each curve with an output tag sends its sample under the cursor to the device, converted
        // to the form of that tag.
        QByteArray bytes;
        tags->var2ByteArray(curve->visibleTagId, QVariant(curve->values.at(m_cursorIndex)), bytes);
        writeTag(curve->secondCommand, curve->visibleTagId, bytes);
    }
    QWidget::update();
}

// --- the dialogs ------------------------------------------------------------

void HXYTrend::triggerCurveVisible()
{
    VisibleCurvesDialog dialog(*this);
    dialog.exec();
    // Runs once exec has returned, whichever way the dialog was closed.
    dialog.apply();
}

void HXYTrend::triggerSetBeginTime()
{
    // The wait below keeps handling events, so this slot can be called again while the dialog is
    // open.
    if (m_beginDialogOpen)
        return;
    m_beginDialogOpen = true;
    std::unique_ptr<BeginTimeDialog> dialog = newBeginTimeDialog();
    connect(dialog->okButton(), &QPushButton::clicked, this, &HXYTrend::makeSound);
    connect(dialog->cancelButton(), &QPushButton::clicked, this, &HXYTrend::cancel);
    connect(dialog->cancelButton(), &QPushButton::clicked, this, &HXYTrend::makeSound);
    dialog->show();

    // Goes null when something else deletes the dialog, which the unique_ptr cannot notice.
    QPointer<BeginTimeDialog> shown(dialog.get());
    if (KScreenControllerInterface *controller = KHost::screenController()) {
        // Unique connections, because this runs each time the dialog is opened and a widget must
        // not be added twice by one emit.
        connect(this, &HXYTrend::addGlobalsWidget, controller, &KScreenControllerInterface::addZQDiaolg,
                Qt::UniqueConnection);
        connect(this, &HXYTrend::removeGlobalWidget, controller, &KScreenControllerInterface::removeWidget,
                Qt::UniqueConnection);
        emit addGlobalsWidget(dialog.get(),
                              QPoint((controller->panelWidth() - dialog->width()) / 2,
                                     (controller->panelHeight() - dialog->height()) / 2),
                              true);
        // The dialog may go with the screen it was put on, the trend with
        // its screen, while the operator is at it.
        const bool stayed = waitWhileShown(dialog.get());
        // The dialog is already deleted, so the pointer gives it up; deleting it again would
        // corrupt memory.
        if (!shown)
            dialog.release();
        // The trend itself is gone, and touching any member from here on would be invalid.
        if (!stayed)
            return;
    }

    m_beginDialogOpen = false;
    // Closing the dialog pauses the trend in either case, cancelled or not.
    m_running = false;
    if (m_cancelled) {
        // Reset for the next time, or the following OK would count as a cancel.
        m_cancelled = false;
    } else {
        const QDateTime begin = shown ? shown->chosenTime() : QDateTime();
        // An impossible date, such as 31 February, leaves the window where it was.
        if (begin.isValid())
            m_timeAxis->setBeginTime(unsigned(begin.toSecsSinceEpoch()), true);
        if (m_buffer.needsReload())
            m_buffer.reload(getDisplayWindow());
    }
    QWidget::update();
    // Sent while the dialog still exists; the unique_ptr deletes it when the method returns.
    if (shown)
        emit removeGlobalWidget(shown);
}

std::unique_ptr<BeginTimeDialog> HXYTrend::newBeginTimeDialog()
{
    Platform *platform = Platform::getInstance();
    platform->loadingProject();
    // A turned panel of 800 by 480 is passed on as 480 by 800. HGroupTrend overrides this method
    // with its own form.
    const QSize panel = platform->isTurned() ? QSize(platform->m_height, platform->m_width)
                                             : QSize(platform->m_width, platform->m_height);
    return BeginTimeDialog::xyTrendForm(panel, font());
}

// Runs an event loop until the dialog is hidden or deleted, the trend is deleted or the
// application closes. False tells the caller that the trend no longer exists.
bool HXYTrend::waitWhileShown(QWidget *dialog)
{
    QPointer<HXYTrend> self(this);
    QPointer<QWidget> shown(dialog);
    QEventLoop wait;
    const auto stopWhenDone = [&] {
        if (!self || !shown || !shown->isVisible() || KHost::isExit())
            wait.quit();
    };
    // Either object may be deleted inside the loop, so its end has to stop the wait as well.
    connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &wait, &QEventLoop::quit);
    // The application's closing is a property, which no event announces.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &wait, stopWhenDone);
    poll.start(50);
    // Tested beforehand, so that a dialog already hidden does not enter the loop.
    if (shown->isVisible() && !KHost::isExit())
        wait.exec();
    // Only local variables are used after the loop, as this object may be gone by then.
    return self;
}
