/*
 * Keeps three things in step: the page shown by the tab widget, the control state of the base
 * class and the page number in a bound tag. A change of tab arrives through currentChanged in
 * setCurrentState, which sets the control state and writes the tag. Tag data arrives in update or
 * bitupdate and selects a page, which runs the same path. Text, image, style and background flag
 * are kept per page position, and the compiled form is a head followed by one record per page.
 */
#include "ktab.h"

#include "abstracti18nengine.h"
#include "containerlooks.h"
#include "kactionioaccessparameterhelper.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kgraphicsrecords.h"
#include "ktabbar.h"
#include "tagsystem.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

// The page index in the tag's width, low byte first.
QByteArray pageBytes(int page, int dataType)
{
    // Types 0 and 1 take one byte, type 2 takes two and higher ones take four. Page 5 is written
    // as 05 for type 1 and as 05 00 for type 2.
    const int width = dataType <= 1 ? 1 : dataType == 2 ? 2 : 4;
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((quint32(page) >> (8 * i)) & 0xff));
    return bytes;
}

} // namespace

int KTab::defaultPageColor(int position)
{
    static const int colors[] = {6,  12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 8,  14, 20, 26, 32, 38, 44,
                                 50, 56, 62, 68, 9,  15, 21, 27, 33, 39, 45, 51, 57, 63, 69, 10, 16, 0};
    constexpr int size = int(sizeof(colors) / sizeof(colors[0]));
    // Positions outside the table are clamped to its ends: position 2 gives 18, position 11 gives
    // 8, and position 40 gives the last entry, 0.
    return colors[qBound(0, position, size - 1)];
}

KTab::KTab(QWidget *parent)
    : KControlMultiStateBaseObject(parent, MaxPages)
    , m_tabs(new TabWidget(this))
{
    m_tabs->bar()->setInputGate([this] { return operatorMayChangePage(); });
    setCurrentControlState(0);
    // This connection carries both operator and program changes of the tab into the control state
    // and the tag.
    connect(m_tabs, &QTabWidget::currentChanged, this, &KTab::setCurrentState);
    setFillBrush(ContainerLooks::themeBrush(6), 0);
    connect(m_tabs, &TabWidget::tabPressed, this, &KTab::selected);
}

int KTab::count() const
{
    return m_tabs->count();
}

int KTab::currentIndex() const
{
    return m_tabs->currentIndex();
}

QWidget *KTab::widget(int index)
{
    QWidget *page = m_tabs->widget(index);
    // The property is refreshed on each call, so it holds the title in the language that was
    // current at the last one.
    if (page)
        page->setProperty("title", textAt(index));
    return page;
}

void KTab::insertTab(int index, QWidget *page, const QIcon &icon, QString &)
{
    if (count() >= MaxPages)
        return;
    insertPage(index, page);
    // The count has already grown by the new page, so count() - 1 is the last valid position. With
    // three pages and an index of 9, the page is appended at 3 and its icon goes there too.
    m_tabs->setTabIcon(qBound(0, index, count() - 1), icon);
}

void KTab::insertPage(int index, QWidget *page)
{
    if (!page || count() >= MaxPages)
        return;
    index = qBound(0, index, count());
    page->setParent(m_tabs);
    if (page->windowTitle().isEmpty())
        page->setWindowTitle(textAt(index));
    // Only a position without a brush gets the default colour; a brush set earlier is kept.
    if (fillBrush(index).type() == KBrush::NoBrushType)
        setFillBrush(ContainerLooks::themeBrush(defaultPageColor(index)), index);
    m_tabs->insertTab(index, page, page->windowTitle());
    // Each tab needs its own flag at the same position, so insertions and removals in the tab
    // widget are repeated in this list.
    m_backgroundApplied.insert(index, false);
}

void KTab::removePage(int index)
{
    // QTabWidget takes the tab away but does not delete the page widget; that is left to the
    // caller, as setPageTitles shows.
    m_tabs->removeTab(index);
    if (index >= 0 && index < m_backgroundApplied.size())
        m_backgroundApplied.removeAt(index);
}

void KTab::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    m_tabs->setCurrentIndex(index);
    // The signal is emitted for each valid call, even when this page is already the current one.
    emit currentIndexChanged(index);
}

int KTab::currentLanguage(QWidget *widget)
{
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(widget);
    // Languages the records have no room for become -1, so callers need only test for a negative
    // value before indexing.
    return language >= 0 && language < armI18nString::Languages ? language : -1;
}

QString KTab::textAt(int index) const
{
    // An index outside the page range falls back to the record of page 0, whereas an unknown
    // language gives an empty text.
    const armI18nString &record = m_pageText[index < 0 || index >= MaxPages ? 0 : index];
    const int language = currentLanguage(const_cast<KTab *>(this));
    return language < 0 ? QString() : KCompiledData::getInstance()->getString(record.text[language]);
}

QString KTab::text() const
{
    const int index = currentIndex();
    return textAt(index < 0 ? 0 : index);
}

armI18nString KTab::textImage(int index) const
{
    return index >= 0 && index < count() ? m_pageImage[index] : armI18nString();
}

QImage KTab::getTextImage(int, int, KColorMapping *) const
{
    return QImage(size(), QImage::Format_Indexed8);
}

QIcon KTab::tabIcon(int index) const
{
    return m_tabs->tabIcon(index);
}

void KTab::setTabIcon(int index, const QIcon &icon)
{
    m_tabs->setTabIcon(index, icon);
}

void KTab::setTabToolTip(int index, const QString &tip)
{
    m_tabs->setTabToolTip(index, tip);
}

void KTab::setTabWhatsThis(int index, const QString &text)
{
    m_tabs->setTabWhatsThis(index, text);
}

QTabWidget::TabPosition KTab::tabPosition() const
{
    return m_tabs->tabPosition();
}

void KTab::setTabPosition(QTabWidget::TabPosition position)
{
    m_tabs->setTabPosition(position);
}

QString KTab::currentTabName() const
{
    const QWidget *page = m_tabs->currentWidget();
    return page ? page->objectName() : QString();
}

void KTab::setCurrentTabName(const QString &name)
{
    if (QWidget *page = m_tabs->currentWidget())
        page->setObjectName(name);
}

void KTab::setTagID(int id)
{
    bindTag(id);
}

void KTab::setCommunicatorCommand(const CommunicatorCommand &command)
{
    m_command.address = command.address;
    m_command.scanTime = command.scanTime;
    m_command.dataType = command.dataType;
    m_command.length = command.length;
}

void KTab::setPageTitles(const QStringList &titles)
{
    // The list is cut to MaxPages, the most pages insertPage accepts, so that the page count can
    // reach the number of titles. The titles are not put on the tabs here; compileDataExport
    // writes them into the page records.
    m_sourceTitles = titles.mid(0, MaxPages);
    // Surplus pages go from the end, so the remaining ones keep their positions: five pages and
    // two titles remove pages 4, 3 and 2.
    while (count() > m_sourceTitles.size()) {
        QWidget *page = m_tabs->widget(count() - 1);
        removePage(count() - 1);
        delete page;
    }
    while (count() < m_sourceTitles.size()) {
        const int page = count();
        addPage(new QWidget);
        // A page made for a title shows it in black until given a pen.
        if (fontPen(page).brush().type() == KBrush::NoBrushType) {
            KPen pen;
            KBrush black;
            black.setKColor(KColor(QColor(Qt::black)));
            pen.setKBrush(black);
            setFontPen(pen, page);
        }
    }
}

void KTab::setCurrentControlState(int state)
{
    // The test for an unchanged state also ends the circle of calls: changing the tab emits
    // currentChanged, which leads back here through setCurrentState.
    if (state < 0 || state >= count() || state == currentControlState())
        return;
    // The state is stored before the tab is changed. For state 2, setCurrentIndex makes the tab
    // widget report page 2, and the nested call finds 2 already current and returns.
    KControlMultiStateBaseObject::setCurrentControlState(state);
    setCurrentIndex(state);
}

void KTab::setFillBrush(const KBrush &brush, int state)
{
    // A new texture on the visible page clears its flag, or paintEvent would keep the old one.
    if (brush.type() == KBrush::TextureImageType && state == currentIndex() && state < m_backgroundApplied.size())
        m_backgroundApplied[state] = false;
    KControlMultiStateBaseObject::setFillBrush(brush, state);
}

void KTab::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKTabHead head;
    head.tagId = m_tagId;
    head.tabPosition = tabPosition();
    head.pageCount = count();
    d->compileDataExport(pool, &head.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &head.common);
    // The head comes first because its page count tells the reader how many page records follow.
    // The records are raw, so this order and initWidget's must stay the same.
    KGraphicsRecords::writeRaw(stream, head);
    for (int k = 0; k < head.pageCount; ++k) {
        armKTabPage page;
        page.text = m_pageText[k];
        // A plain source title replaces the stored text in every language; a page without one
        // keeps the text it has.
        if (k < m_sourceTitles.size() && !m_sourceTitles.at(k).isEmpty()) {
            I18nString text = ContainerLooks::everyLanguage(m_sourceTitles.at(k), font());
            page.text.setString(pool, text, defaultColorTheme());
        }
        page.image = m_pageImage[k];
        page.style.setData(pool, stateData(k));
        KGraphicsRecords::writeRaw(stream, page);
    }
}

void KTab::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKTabHead head;
    KGraphicsRecords::readRaw(stream, head);
    KControlMultiStateBaseObject::initWidget(pool, &head.common);
    d->initWidget(pool, &head.theme);
    setTagID(head.tagId);

    // Records beyond the 32 page positions are read past, not kept: the
    // controls after this one start behind them.
    int pages = 0;
    // A stream that ends early stops the loop, and pages then counts only the records read, so no
    // tab is made for a missing one.
    for (int i = 0; i < head.pageCount && !stream.atEnd(); ++i) {
        armKTabPage page;
        KGraphicsRecords::readRaw(stream, page);
        if (i >= MaxPages)
            continue;
        m_pageText[i] = page.text;
        m_pageImage[i] = page.image;
        KTMData style(i);
        page.style.getData(pool, style);
        // Set after getData, so the position in the stream decides the state number whatever the
        // record held.
        style.stateNumber = i;
        stateData(i) = style;
        pages = i + 1;
    }
    if (head.pageCount > MaxPages)
        qDebug() << "KTab::initWidget: page count" << head.pageCount << "kept" << MaxPages;

    // QTabWidget's positions run from 0 for North to 3 for East, so a stored 7 becomes East
    // instead of an invalid value.
    setTabPosition(QTabWidget::TabPosition(qBound(0, head.tabPosition, 3)));
    for (int k = 0; k < pages; ++k) {
        auto *page = new QWidget(m_tabs);
        page->setWindowTitle(textAt(k));
        // Pages go straight into the tab widget, past insertPage, which would give a default
        // colour to a page whose record has no brush.
        m_tabs->insertTab(k, page, textAt(k));
        m_backgroundApplied.append(false);
    }
    for (int k = 0; k < pages; ++k)
        m_tabs->bar()->setTextRecord(k, m_pageText[k]);
    // Brushes and pens are set per tab, so this has to follow the insertion of the tabs.
    refreshTabLooks(false);
    m_tabs->setGeometry(rect());
}

void KTab::refreshTabLooks(bool quiet)
{
    KColorMapping *theme = defaultColorTheme();
    const QRect area = rect();
    for (int k = 0; k < count(); ++k) {
        KBrush fill = fillBrush(k);
        KPen font = fontPen(k);
        // Both brush and pen are generated for the whole control's area, not for the single tab's.
        m_tabs->setTabBarTabBrush(k, theme->generateBrush(fill, area), quiet);
        m_tabs->setTabBarTabPen(k, theme->generatePen(font, area), true);
    }
}

QWidget *KTab::getContainer(int index)
{
    return m_tabs->widget(index);
}

bool KTab::addWidgetToContainer(int index, QWidget *child)
{
    QWidget *page = m_tabs->widget(index);
    if (!page || !child)
        return false;
    child->setParent(page);
    return true;
}

QList<int> KTab::getUsedTagId(int kind)
{
    // Only kind 2 reports the page tag, and an id of -1 means that none is bound.
    return kind == 2 && m_tagId != -1 ? QList<int>{m_tagId} : QList<int>();
}

void KTab::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tagId, data, value);
    const qint64 page = value.toLongLong();
    // The range is tested on the 64-bit value before narrowing. A tag value of 4294967298 would
    // turn into page 2 as a 32-bit int; here it is ignored.
    if (page >= 0 && page < count())
        setCurrentIndex(int(page));
}

void KTab::bitupdate(QObject *, const QString &, bool on)
{
    if (int(on) == currentControlState())
        return;
    // A bit can only choose between two pages: off is page 0 and on is page 1.
    setCurrentControlState(int(on));
    emit statusChanged(int(on));
}

bool KTab::runCompile(QStringList &errors, QStringList &warnings)
{
    if (!checkPanelSize(tr("Tab"), errors, QSize(480, 272)))
        return false;
    TagSystem *tags = tagSystem();
    if (tags && m_tagId != -1 && tags->getDataTypeByID(m_tagId) == 0) {
        warnings.append(tr("Tab page tag type is BIT. This will cause tab change page only between first page "
                           "and second page"));
        return false;
    }
    return true;
}

void KTab::doNavigationAction(NavigationAction action)
{
    // With tabs at the left or right side the row runs vertically, so Up and Down change the page;
    // otherwise Left and Right do. On page 1 of three with the tabs at West, Up leads to 0, Down
    // to 2, and Left does nothing. There is no wrap at either end.
    const bool sideways = tabPosition() == QTabWidget::West || tabPosition() == QTabWidget::East;
    const NavigationAction previous = sideways ? Up : Left;
    const NavigationAction next = sideways ? Down : Right;
    const int index = currentIndex();
    int target = -1;
    if (action == previous && index > 0)
        target = index - 1;
    else if (action == next && index < count() - 1)
        target = index + 1;
    // The target is tested first, so the operator is not asked for a pass when there is no page to
    // go to.
    if (target >= 0 && operatorMayChangePage())
        m_tabs->setCurrentIndex(target);
}

bool KTab::operatorMayChangePage()
{
    // The tab bar's input gate and doNavigationAction both ask here. Page changes that come from
    // the tag do not.
    return askSecurityPass();
}

// Runs on each currentChanged, so a page chosen by the tag is written back to it as well. This
// does not circle, because QTabWidget emits nothing when the index stays the same.
void KTab::setCurrentState(int state)
{
    setCurrentControlState(state);
    // No page left: there is no index to write.
    if (state >= 0)
        writePageTag(state);
}

void KTab::writePageTag(int page)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    const int linkId = tags->getCommunicatorID(m_tagId);
    // Without a communicator for the tag the page still changes on screen; only the write is left
    // out.
    if (linkId == -1)
        return;
    const QByteArray bytes = pageBytes(page, int(m_command.dataType));
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_command, bytes, linkId));
}

void KTab::selected(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The class name is needed: KTab::update receives tag data, while QWidget::update schedules
    // the repaint wanted here.
    QWidget::update();
}

void KTab::paintEvent(QPaintEvent *)
{
    KColorMapping *theme = defaultColorTheme();
    const QRect area = rect();
    const int index = currentIndex();
    KBrush fill = fillBrush(index);
    QPalette palette;
    palette.setBrush(QPalette::Window, theme->generateBrush(fill, area));
    if (QWidget *page = m_tabs->currentWidget()) {
        // The page fills itself with the Window brush of its palette, so the control sets that
        // palette and does not paint the background itself.
        page->setAutoFillBackground(true);
        const bool texture = fill.type() == KBrush::TextureImageType;
        // A texture is set once and then again only after a resize or a new brush on the visible
        // page; other fills are set at each paint. A position without a flag reads as false, so
        // its fill is applied.
        if (!texture || !m_backgroundApplied.value(index)) {
            page->setPalette(palette);
            if (texture && index < m_backgroundApplied.size())
                m_backgroundApplied[index] = true;
        }
    }
    refreshTabLooks(true);
}

void KTab::resizeEvent(QResizeEvent *event)
{
    // Textures were generated for the old size, so each page must take a new one the next time it
    // is painted.
    for (bool &applied : m_backgroundApplied)
        applied = false;
    // The tab row and the pages fill the container at every size, in the
    // editor as on the panel.
    m_tabs->setGeometry(QRect(QPoint(0, 0), event->size()));
    KControlMultiStateBaseObject::resizeEvent(event);
}
