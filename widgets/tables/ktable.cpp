/*
 * Pages through the rows of a bound source and keeps selection, modified marks, columns, looks and
 * streams for the tables derived from it. Source signals end in a mark or a repaint, while clicks
 * and the page tag end in setCurrentPage, setRowOffset or setSelectRow. Three row numbers are in
 * use: the data index, the row on the page, and the grid row that also counts the head. The
 * getters and setters for fonts, brushes and pens act on the part chosen in m_tablePart. Import,
 * export and initWidget depend on one fixed field order.
 */
#include "ktable.h"

#include "buttonbuzzer.h"
#include "containerlooks.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kgraphicsrecords.h"
#include "kstatictext.h"
#include "ktablemodelinterface.h"
#include "recordlimits.h"
#include "samplemodel.h"
#include "screenpages.h"
#include "tagsystem.h"

#include <QDebug>
#include <QFontInfo>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Theme colours of a new table.
constexpr int ExteriorColour = 24;
constexpr int GridColour = 12;
constexpr int HeadColour = 28;
constexpr int TextColour = 0;

// Older settings streams lack the head's font, pen and alignments; version
// 69 wrote them elsewhere and is read as one of those.
bool streamHasHeaderLook(int version)
{
    // True for 62 to 68 and from 70 on.
    return version != 69 && version > 61;
}

using ContainerLooks::themeBrush;

KPen themePen(int colour)
{
    KPen pen;
    pen.setKBrush(themeBrush(colour));
    return pen;
}

// The characters a table draws besides the project's own texts: digits,
// Latin letters, the words of the built-in tables in Traditional Chinese,
// "/" and ":". Kept as UTF-8: no process-wide codec is involved.
const char TableCharacters[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "不是未確認時間警報名稱敘述啟動自動關閉狀態條件停用啟動警報頻觸發次數失效的"
    "連線名稱顯示驅動程式埠通訊鮑率檢查位元資料停止站號解除/:";

// Stores a value that changes and repaints the table.
template<typename Value>
void repaintOnChange(QWidget *table, Value &stored, const Value &value)
{
    if (stored == value)
        return;
    stored = value;
    table->update();
}

} // namespace

// The defaults are set through the base class or the members directly, so they do not depend on
// which part m_tablePart names.
KTable::KTable(QWidget *parent)
    : KControlBaseObject(parent)
    , m_headerFont(QWidget::font())
{
    for (int i = 0; i < m_colCount; ++i) {
        m_colWidths.append(DefaultColumnWidth);
        m_colVisible.append(true);
    }
    setDefaultBackground();
    setDefaultBorderPen();
    setDefaultLinePen();
    setDefaultHeadBrush();
    setDefaultFontPen();
}

KTable::KTable(int columns, QWidget *parent)
    : KTable(parent)
{
    setColCount(columns);
    // Needed after setColCount, which adds new columns hidden; a table built with a column count
    // starts with all of them visible.
    initColumnDisplayFlags();
}

KTable::~KTable() = default;

// ---- Source -------------------------------------------------------------

void KTable::setSource(KTableModelInterface *source)
{
    m_source = source;
    // Needs m_source to be set already. With a null source it returns at once and the page count
    // stays as it was.
    reCalTotalPage();
    setCurrentPage(0);
    if (!source)
        return;
    // A source that is bound again must not deliver its signals twice.
    disconnect(source, nullptr, this, nullptr);
    connect(source, &KTableModelInterface::dataChanged, this, &KTable::dataChanged);
    connect(source, &KTableModelInterface::rowCountChanged, this, &KTable::rowCountChanged);
    connect(source, &KTableModelInterface::rowChanged, this, &KTable::rowChanged);
    connect(source, &KTableModelInterface::updateTable, this, &KTable::updateTable);
}

KTableModelInterface *KTable::previewSource()
{
    // The fallback for tables without sample rows of their own; subclasses return theirs.
    return SampleModel::instance();
}

void KTable::setSimulate(bool)
{
    m_simulate = !m_simulate;
    if (m_simulate)
        setSource(previewSource());
    else
        m_source = nullptr;
    QWidget::update();
}

QStringList KTable::defaultHeadNames()
{
    QStringList heads;
    for (int i = 0; i < m_colCount; ++i)
        heads.append(QStringLiteral("column %1").arg(i));
    return heads;
}

// The column is not used: a change in one cell marks the whole row.
void KTable::dataChanged(int row, int)
{
    updateRow(row);
}

void KTable::rowChanged(int index)
{
    updateRow(index);
}

void KTable::rowCountChanged()
{
    // The page count depends on the row count and must be renewed before the repaint.
    reCalTotalPage();
    QWidget::update();
}

void KTable::updateTable()
{
    // Named with its class, since KTable's own update takes a tag value and does not repaint.
    QWidget::update();
}

// ---- Paging -------------------------------------------------------------

void KTable::reCalTotalPage()
{
    if (!m_source)
        return;
    const int rows = m_source->rowCount();
    const int perPage = m_contextRowCount;
    // Fewer rows than a page, none included, still make one page, and the second test keeps the
    // division below from a zero divisor. With 10 rows to a page, 7 rows give 1 page, 20 give 2
    // and 25 give 3.
    if (rows < perPage || perPage < 1)
        m_totalPages = 1;
    else
        m_totalPages = rows / perPage + (rows % perPage ? 1 : 0);
}

void KTable::setCurrentPage(int page)
{
    // A page tag value of 0 arrives here as -1 and leaves the page alone.
    if (page < 0)
        return;
    m_currentPage = page;
    QWidget::update();
}

// On page 0 a row offset left by single-row scrolling is undone instead, which brings the first
// data row back to the top.
void KTable::pageUp()
{
    if (m_currentPage > 0) {
        clearSelecte();
        setCurrentPage(m_currentPage - 1);
    } else if (m_rowOffset > 0) {
        setRowOffset(0, true);
    }
}

void KTable::pageDown()
{
    // Pages count from 0, so the last one is m_totalPages - 1.
    if (m_currentPage >= m_totalPages - 1)
        return;
    clearSelecte();
    // The last page starts on a page boundary again.
    if (m_currentPage == m_totalPages - 2 && m_rowOffset > 0)
        setRowOffset(0, false);
    // With 25 rows, 10 to a page and offset 3, the pages start at 3, then 13; the next step drops
    // the offset and starts at 20. The offset was reset without a repaint because this call does
    // it.
    setCurrentPage(m_currentPage + 1);
}

void KTable::firstPage()
{
    setCurrentPage(0);
}

void KTable::lastPage()
{
    setCurrentPage(m_totalPages - 1);
}

// Moves the view back by one data row. The position is held as page and offset, so an offset below
// 0 borrows from the page: with 10 rows to a page, page 1 offset 0 becomes page 0 offset 9, and
// the start goes from 10 to 9.
void KTable::rowUp()
{
    if (currentPageDataStartIndex() == 0)
        return;
    int offset = m_rowOffset - 1;
    int page = m_currentPage;
    if (offset < 0) {
        offset += m_contextRowCount;
        --page;
    }
    setRowOffset(offset, false);
    setCurrentPage(page);
}

void KTable::rowDown()
{
    if (!m_source)
        return;
    // Stops once the last data row is in view: with 25 rows and 10 to a page, a start of 15 is the
    // furthest.
    if (currentPageDataStartIndex() + m_contextRowCount >= m_source->rowCount())
        return;
    int offset = m_rowOffset + 1;
    int page = m_currentPage;
    // The carry, the reverse of the one in rowUp: page 0 offset 9 becomes page 1 offset 0.
    if (offset >= m_contextRowCount) {
        offset -= m_contextRowCount;
        ++page;
    }
    setRowOffset(offset, false);
    setCurrentPage(page);
}

// Pass false for `update` when setCurrentPage follows, which repaints anyway.
void KTable::setRowOffset(int offset, bool update)
{
    if (offset == m_rowOffset)
        return;
    m_rowOffset = offset;
    if (update)
        QWidget::update();
}

// ---- Index arithmetic ---------------------------------------------------

int KTable::currentPageDataStartIndex() const
{
    // The data index of the top line, on which the other index conversions rest: offset 3 on page
    // 2 with 10 rows to a page gives 23.
    return m_rowOffset + m_currentPage * m_contextRowCount;
}

int KTable::currentPageDataEndIndex() const
{
    // Inclusive, and not cut to the source's row count: a page starting at 20 with 10 lines ends
    // at 29 even if there are 25 rows.
    return currentPageDataStartIndex() + m_contextRowCount - 1;
}

bool KTable::isIndexInCurrentPage(int index) const
{
    const int start = currentPageDataStartIndex();
    return index >= start && index < start + m_contextRowCount;
}

// Turns a data index into a grid row, or -1 when it is off the page. With a head and a start of
// 10, index 12 lies in grid row 3.
int KTable::index2row(int index) const
{
    if (!isIndexInCurrentPage(index))
        return -1;
    return index - currentPageDataStartIndex() + (m_hadHead ? 1 : 0);
}

int KTable::contextBeginRow() const
{
    return m_hadHead ? 1 : 0;
}

int KTable::contextEndRow() const
{
    // Inclusive: ten lines take grid rows 1 to 10 below a head and 0 to 9 without one.
    return m_hadHead ? m_contextRowCount : qMax(0, m_contextRowCount - 1);
}

int KTable::rowCount() const
{
    // Grid rows on the widget, not rows of the source: head, ten lines and bottom row make 12.
    return (m_hadHead ? 1 : 0) + m_contextRowCount + (m_hadBottomRow ? 1 : 0);
}

void KTable::setContextRowCount(int rows)
{
    if (rows < 0)
        return;
    m_contextRowCount = rows;
    // The page size is part of the page count, so this has to follow any change of
    // m_contextRowCount.
    reCalTotalPage();
    reLayout();
}

// ---- Selection and marks ------------------------------------------------

void KTable::setSelectRow(int gridRow)
{
    // A press on the head gives -1 and is ignored.
    const int row = gridRow - (m_hadHead ? 1 : 0);
    if (row < 0)
        return;
    // Selecting the selected row again clears the selection.
    m_selectedRow = row == m_selectedRow ? -1 : row;
}

int KTable::selectedIndex() const
{
    return m_selectedRow < 0 ? -1 : currentPageDataStartIndex() + m_selectedRow;
}

void KTable::updateRow(int index)
{
    // Taken before the insert, which would make the set non-empty.
    const bool first = m_modifiedRows.isEmpty();
    m_modifiedRows.insert(index);
    // The first mark also changes the page text.
    if (first)
        QWidget::update();
    else
        repaintIndex(index);
}

void KTable::repaintIndex(int index)
{
    // A row off the page keeps its mark but has nothing to repaint.
    if (isIndexInCurrentPage(index))
        QWidget::update(rowRect(index2row(index)));
}

void KTable::clearAllModifyFlag()
{
    if (m_modifiedRows.isEmpty())
        return;
    m_modifiedRows.clear();
    QWidget::update();
}

void KTable::clearSelectedRowModifyFlag()
{
    const int index = selectedIndex();
    // remove() tells whether the row had a mark, so an unmarked row causes no repaint.
    if (index < 0 || !m_modifiedRows.remove(index))
        return;
    // With the last mark gone the page text changes too, so the whole table is repainted.
    if (m_modifiedRows.isEmpty())
        QWidget::update();
    else
        repaintIndex(index);
}

// The result holds data indices, not grid rows.
QList<int> KTable::currentPageModefiedRows() const
{
    QList<int> rows;
    for (int index : m_modifiedRows) {
        if (isIndexInCurrentPage(index))
            rows.append(index);
    }
    return rows;
}

void KTable::showDetail()
{
    const int index = selectedIndex();
    if (index < 0 || m_detailOutputObject.isEmpty() || !m_source || index >= m_source->rowCount())
        return;
    QWidget *page = hmiGetCurrentScreenPage();
    if (!page)
        return;
    // The target is found by object name and type on the current screen page. Without a match
    // nothing happens.
    if (auto *text = page->findChild<KStaticText *>(m_detailOutputObject))
        text->setText(m_source->detailAt(index));
}

// ---- Columns ------------------------------------------------------------

void KTable::setColCount(int count)
{
    if (count < 1)
        return;
    m_colCount = count;
    // New columns start hidden.
    while (m_colWidths.size() < count) {
        m_colWidths.append(DefaultColumnWidth);
        m_colVisible.append(false);
    }
    // Widths and flags are shortened together, so that both lists stay as long as the column
    // count.
    while (m_colWidths.size() > count) {
        m_colWidths.removeLast();
        m_colVisible.removeLast();
    }
    reLayout();
}

void KTable::setColVisible(int column, bool visible)
{
    if (column < 0)
        return;
    // Showing a column past the end creates it and the ones before it: with 4 columns, column 6
    // makes 7 in all, and 4 and 5 stay hidden.
    if (column >= m_colVisible.size())
        setColCount(column + 1);
    m_colVisible[column] = visible;
    reCalculateVisibleColCount();
}

bool KTable::isColVisible(int column) const
{
    return column >= 0 && column < m_colVisible.size() && m_colVisible.at(column);
}

void KTable::initColumnDisplayFlags()
{
    m_colVisible.clear();
    for (int i = 0; i < m_colCount; ++i)
        m_colVisible.append(true);
    m_visibleColCount = m_colCount;
}

void KTable::reCalculateVisibleColCount()
{
    // Counted anew from the flags, so setting a flag to the value it already has cannot skew the
    // number.
    m_visibleColCount = int(m_colVisible.count(true));
}

void KTable::setColWidthAt(int column, int width)
{
    if (column >= 0 && column < m_colWidths.size())
        m_colWidths[column] = width;
    QWidget::update();
}

int KTable::colWidthAt(int column) const
{
    // A column out of range has width 0 rather than being an error.
    return column >= 0 && column < m_colWidths.size() ? m_colWidths.at(column) : 0;
}

QVariantList KTable::columnWidths() const
{
    QVariantList widths;
    for (int width : m_colWidths)
        widths.append(width);
    return widths;
}

void KTable::setColumnWidths(const QVariantList &widths)
{
    // Widths beyond the last column are dropped by setColWidthAt, and columns without an entry
    // keep theirs.
    for (int i = 0; i < widths.size(); ++i)
        setColWidthAt(i, widths.at(i).toInt());
    // One layout after all widths are in, since setColWidthAt only repaints.
    reLayout();
}

// ---- Fonts, colours and parts -------------------------------------------

QFont KTable::font() const
{
    switch (m_tablePart) {
    case Exterior:
        return cellFont();
    case Head:
        return m_headerFont;
    case Line:
        break;
    }
    return QFont();
}

void KTable::setFont(const QFont &font)
{
    switch (m_tablePart) {
    case Exterior:
        QWidget::setFont(font);
        // Set when an older settings stream without a head font was read: the first exterior font
        // then also becomes the head's. The flag is cleared at once, so later changes to the cells
        // leave the head alone.
        if (m_headerFontFollows) {
            m_headerFontFollows = false;
            setHeaderFont(font);
        }
        break;
    case Head:
        setHeaderFont(font);
        break;
    case Line:
        break;
    }
}

void KTable::setHeaderFont(const QFont &font)
{
    repaintOnChange(this, m_headerFont, font);
}

void KTable::setCellTextAlignment(Qt::Alignment alignment)
{
    repaintOnChange(this, m_cellAlignment, alignment);
}

void KTable::setHeaderTextAlignment(Qt::Alignment alignment)
{
    repaintOnChange(this, m_headerAlignment, alignment);
}

Qt::Alignment KTable::currentTextAlignment() const
{
    switch (m_tablePart) {
    case Exterior:
        return m_cellAlignment;
    case Head:
        return m_headerAlignment;
    case Line:
        break;
    }
    // The grid lines have no text; left is only a neutral answer.
    return Qt::AlignLeft;
}

void KTable::setCurrentTextAlignment(Qt::Alignment alignment)
{
    // With the grid lines chosen the call has no effect.
    if (m_tablePart == Exterior)
        setCellTextAlignment(alignment);
    else if (m_tablePart == Head)
        setHeaderTextAlignment(alignment);
}

KBrush KTable::fillBrush() const
{
    switch (m_tablePart) {
    case Exterior:
        return KControlBaseObject::fillBrush();
    case Head:
        return m_headBrush;
    case Line:
        break;
    }
    return KBrush();
}

KPen KTable::linePen() const
{
    // The head has no line pen of its own and gives a default one.
    return m_tablePart == Exterior ? KControlBaseObject::linePen()
                                   : (m_tablePart == Line ? m_gridLinePen : KPen());
}

KPen KTable::fontPen() const
{
    switch (m_tablePart) {
    case Exterior:
        return KControlBaseObject::fontPen();
    case Head:
        return m_headerFontPen;
    case Line:
        break;
    }
    return KPen();
}

void KTable::setFillBrush(const KBrush &brush)
{
    if (m_tablePart == Exterior)
        KControlBaseObject::setFillBrush(brush);
    else if (m_tablePart == Head)
        repaintOnChange(this, m_headBrush, brush);
}

void KTable::setLinePen(const KPen &pen)
{
    if (m_tablePart == Exterior)
        KControlBaseObject::setLinePen(pen);
    else if (m_tablePart == Line)
        repaintOnChange(this, m_gridLinePen, pen);
}

void KTable::setFontPen(const KPen &pen)
{
    if (m_tablePart == Exterior)
        KControlBaseObject::setFontPen(pen);
    else if (m_tablePart == Head)
        repaintOnChange(this, m_headerFontPen, pen);
}

void KTable::setDefaultBackground()
{
    KControlBaseObject::setFillBrush(themeBrush(ExteriorColour));
}

void KTable::setDefaultBorderPen()
{
    KControlBaseObject::setLinePen(themePen(ExteriorColour));
}

void KTable::setDefaultLinePen()
{
    m_gridLinePen = themePen(GridColour);
}

void KTable::setDefaultHeadBrush()
{
    m_headBrush = themeBrush(HeadColour);
}

void KTable::setDefaultFontPen()
{
    KControlBaseObject::setFontPen(themePen(TextColour));
    // Copied from the base, so the base pen has to be set first.
    m_headerFontPen = KControlBaseObject::fontPen();
}

void KTable::rescaleFont(double factor)
{
    QFont cell = cellFont();
    // The fraction is cut off, not rounded: 11 points times 1.5 gives 16.
    cell.setPointSize(int(cell.pointSize() * factor));
    // Goes to QWidget directly: setFont would act on whichever part is chosen and might change the
    // head as well.
    QWidget::setFont(cell);
    QFont head = m_headerFont;
    head.setPointSize(int(head.pointSize() * factor));
    setHeaderFont(head);
}

void KTable::resetFontFamily()
{
    // QFontInfo names the family really used for drawing, which can differ from the one asked for.
    // The head takes over the cells' family too.
    const QString family = QFontInfo(cellFont()).family();
    QFont cell = cellFont();
    cell.setFamily(family);
    QWidget::setFont(cell);
    QFont head = m_headerFont;
    head.setFamily(family);
    setHeaderFont(head);
}

QMap<QString, QString> KTable::getTextFontData()
{
    const QString characters = QString::fromUtf8(TableCharacters);
    QMap<QString, QString> fonts;
    fonts.insert(m_headerFont.toString(), characters);
    // The map is keyed by font, so equal fonts for head and cells leave a single entry.
    fonts.insert(cellFont().toString(), characters);
    return fonts;
}

// ---- Other settings -----------------------------------------------------

void KTable::setVerticalMargin(int margin)
{
    if (margin < 0)
        return;
    m_verticalMargin = margin;
    // The vertical margin needs a new layout, while the horizontal one below gets by with a
    // repaint.
    reLayout();
}

void KTable::setHorizontalMargin(int margin)
{
    if (margin < 0)
        return;
    m_horizontalMargin = margin;
    QWidget::update();
}

void KTable::setHadHead(bool had)
{
    if (had == m_hadHead)
        return;
    m_hadHead = had;
    // Once m_resourcesReady is set only the flag changes; a layout or repaint is then up to the
    // caller.
    if (!m_resourcesReady)
        reLayout();
}

void KTable::setHadBottomRow(bool had)
{
    if (had == m_hadBottomRow)
        return;
    m_hadBottomRow = had;
    if (!m_resourcesReady)
        reLayout();
}

void KTable::setHadNavigator(bool had)
{
    if (had == m_hadNavigator)
        return;
    m_hadNavigator = had;
    if (!m_resourcesReady)
        QWidget::update();
}

void KTable::setHasVerticalScrollBar(bool has)
{
    if (has == m_hasVerticalScrollBar)
        return;
    m_hasVerticalScrollBar = has;
    if (!m_resourcesReady)
        QWidget::update();
}

// ---- Page tag -----------------------------------------------------------

void KTable::setPageTagID(int id)
{
    // -1 stands for no tag and is ignored here; setUsePageControlTag(false) is the way to drop the
    // tag.
    if (id != -1)
        m_tagId = id;
}

void KTable::setUsePageControlTag(bool use)
{
    m_usePageControlTag = use;
    if (!use)
        m_tagId = -1;
}

// Runs at the end of initWidget, as the tag settings come from the record. Overrides call it first
// and then add their own lookups.
void KTable::initRuntimeProperties()
{
    if (m_usePageControlTag && !getProject_ptr().isEmpty())
        bindTag(-1);
}

void KTable::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tagId, data, value);
    // The tag counts pages from 1.
    if (value.isValid())
        setCurrentPage(value.toInt() - 1);
}

bool KTable::isReadonce()
{
    return m_command.scanTime == 0;
}

bool KTable::isBitType()
{
    return m_command.dataType == CommunicatorCommand::BitType;
}

// Kind 0 asks for the page tag and kind 3 for the activation tag; other kinds, or a tag that is
// not set, give an empty list.
QList<int> KTable::getUsedTagId(int kind)
{
    if (kind == 0 && m_tagId != -1)
        return {m_tagId};
    if (kind == 3 && getActivationTag() != -1)
        return {getActivationTag()};
    return {};
}

bool KTable::runCompile(QStringList &errors, QStringList &)
{
    if (!m_usePageControlTag)
        return true;
    TagSystem *tags = TagSystem::instance();
    // A tag is valid if the tag system knows a link for it. Without a tag system the check fails
    // as well.
    if (tags && tags->getCommunicatorID(m_tagId) != -1)
        return true;
    errors.append(tr("Control %1 has an invalid page control tag (%2)!").arg(objectName()).arg(m_tagId));
    return false;
}

// ---- Mouse --------------------------------------------------------------

int KTable::mousePressRow(int y) const
{
    // The row height must not be 0; the mouse handlers test that first. At a height of 30, y = 70
    // gives 66 / 30 = row 2. Clicks below the grid count for its last row.
    return qMin((y - 4) / rowHeight(), rowCount() - 1);
}

// Gives the data column plus one, or 0 for the modify column and for the space right of the last
// column. With a modify column of 20, widths 100 and 80 and a margin of 5, the right edges are 130
// and 220, so x = 150 gives 2.
int KTable::mousePressColumn(int x) const
{
    const int modify = modifyColumnWidth();
    if (x <= modify)
        return 0;
    int right = modify;
    for (int c = 0; c < m_colWidths.size(); ++c) {
        right += m_colWidths.at(c) + 2 * m_horizontalMargin;
        if (right >= x)
            return c + 1;
    }
    return 0;
}

void KTable::mousePressEvent(QMouseEvent *event)
{
    ButtonBuzzer::keyBeep();
    KControlBaseObject::mousePressEvent(event);
}

void KTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (rowHeight() == 0)
        return;
    const QPoint at = event->pos();
    const int row = mousePressRow(at.y());
    const int head = m_hadHead ? 1 : 0;
    // The head is not selectable, and a release on it changes nothing.
    if (m_hadHead && row == 0 && at.x() <= viewRect().right())
        return;
    if (m_hasVerticalScrollBar && verticalBarRect().contains(at)) {
        const QRect bar = verticalBarRect();
        // The upper half of the bar pages up, the lower half down.
        if (at.y() < (bar.top() + bar.bottom()) / 2)
            pageUp();
        else
            pageDown();
    }
    // The bottom row lies right below the lines: with a head and ten lines it is grid row 11. The
    // return keeps a navigator click from selecting a row.
    if (m_hadBottomRow && m_hadNavigator && row == m_contextRowCount + head) {
        if (navigatorClicked(at.x()))
            QWidget::update();
        return;
    }
    if (at.x() < width() - 5 - verticalBarWidthWidthMargin() && row - head >= 0)
        setSelectRow(row);
    QWidget::update();
}

// Scrolls sideways by half the visible width towards the side of the thumb that was clicked.
// Returns true only if the position moved, so the caller can spare the repaint.
bool KTable::navigatorClicked(int x)
{
    const int at = x - 4;
    if (at < 0)
        return false;
    const int visible = width() - 8 - verticalBarWidthWidthMargin();
    // Before the first paint the thumb is the null rectangle, left of
    // every click.
    if (at < m_thumbRect.left()) {
        if (m_scrollX == 4)
            return false;
        const int half = visible / 2;
        // The position never goes below 4. With a visible width of 400 the step is 200: from 250
        // it goes to 50, from 150 to 4.
        m_scrollX = half < m_scrollX - 3 ? m_scrollX - half : 4;
        return true;
    }
    if (at > m_thumbRect.right() && at < width() - 5 - verticalBarWidthWidthMargin()) {
        const int content = contentSize().width();
        if (visible + m_scrollX >= content)
            return false;
        // Stops where the content's right edge meets the view: 400 visible of 900, from 350, gives
        // min(550, 500) = 500.
        m_scrollX = qMin(m_scrollX + visible / 2, content - visible);
        return true;
    }
    return false;
}

// ---- Streams ------------------------------------------------------------

void KTable::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    // widgetStreamImport reads the fields in this order, so a new field belongs at the end with a
    // version test on the reading side.
    stream << m_colWidths << m_colVisible << m_detailOutputObject << m_gridLinePen << m_headBrush;
    stream << m_headerFont << m_headerFontPen << int(m_headerAlignment) << int(m_cellAlignment);
    stream << m_hasVerticalScrollBar;
}

void KTable::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    stream >> m_colWidths >> m_colVisible >> m_detailOutputObject >> m_gridLinePen >> m_headBrush;
    const int version = stream.KVersion();
    if (streamHasHeaderLook(version)) {
        int headerAlignment = 0;
        int cellAlignment = 0;
        stream >> m_headerFont >> m_headerFontPen >> headerAlignment >> cellAlignment;
        m_headerAlignment = Qt::Alignment(headerAlignment);
        m_cellAlignment = Qt::Alignment(cellAlignment);
        // Streams of versions 62 to 65 have the head's look but end before this flag; reading it
        // there would consume bytes that belong to something else.
        if (version > 65)
            stream >> m_hasVerticalScrollBar;
    } else {
        m_headerFontFollows = true;
        // The head takes the pen of the cells, which the base import above has just read. The base
        // getter is named because fontPen() depends on the chosen part.
        m_headerFontPen = KControlBaseObject::fontPen();
        m_headerAlignment = Qt::AlignLeft;
        m_cellAlignment = Qt::AlignLeft;
    }
    // A damaged stream must not leave the two lists of unequal length.
    while (m_colVisible.size() < m_colWidths.size())
        m_colVisible.append(false);
    while (m_colWidths.size() < m_colVisible.size())
        m_colWidths.append(DefaultColumnWidth);
    reLayout();
}

void KTable::compileDataExport(KDataStream &stream)
{
    // From here on font(), fillBrush(), linePen() and fontPen() answer for the exterior, whichever
    // part was being edited.
    m_tablePart = Exterior;
    qDebug() << "KTable::compileDataExport";
    armKControlBaseObject record;
    KControlBaseObject::compileDataExport(KCompiledData::getInstance(), &record);
    KGraphicsRecords::writeRaw(stream, record);
    stream << m_colCount << m_contextRowCount << m_verticalMargin << m_horizontalMargin;
    stream << m_hadHead << m_hadBottomRow << m_hadNavigator << cellFont();
    // The visibility flags are written twice, and initWidget reads both copies, so dropping one
    // here alone would shift all later fields.
    stream << m_usePageControlTag << m_tagId << m_colVisible << m_colWidths << m_colVisible;
    stream << m_detailOutputObject << m_gridLinePen << m_headBrush << m_hasModifyColumn << rowHeight();
    stream << m_headerFont << m_headerFontPen << int(m_headerAlignment) << int(m_cellAlignment);
    stream << m_hasVerticalScrollBar;
}

// Reads the record of compileDataExport field by field, checks the sizes, and only then repairs
// the lists and lays the table out.
void KTable::initWidget(KDataStream &stream)
{
    armKControlBaseObject record;
    KGraphicsRecords::readRaw(stream, record);
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &record);
    QFont cell;
    QList<bool> firstFlags;
    int rowPitch = 0;
    int headerAlignment = 0;
    int cellAlignment = 0;
    stream >> m_colCount >> m_contextRowCount >> m_verticalMargin >> m_horizontalMargin;
    stream >> m_hadHead >> m_hadBottomRow >> m_hadNavigator >> cell;
    // The first copy of the flags is read only to move past it; the second one counts.
    stream >> m_usePageControlTag >> m_tagId >> firstFlags >> m_colWidths >> m_colVisible;
    stream >> m_detailOutputObject >> m_gridLinePen >> m_headBrush >> m_hasModifyColumn >> rowPitch;
    stream >> m_headerFont >> m_headerFontPen >> headerAlignment >> cellAlignment;
    stream >> m_hasVerticalScrollBar;
    // Counts, margins and widths size the table's layout and its lists:
    // none may be larger than a panel.
    const auto withinPanel = [](int value) { return value <= RecordLimits::MaxExtent; };
    // Negative counts and margins pass this test and are raised to their minimum below, whereas a
    // negative width fails it. On failure the method returns before layout and tag binding.
    if (!RecordLimits::check(stream, withinPanel(m_colCount) && withinPanel(m_contextRowCount)
                                         && withinPanel(m_verticalMargin) && withinPanel(m_horizontalMargin)
                                         && withinPanel(rowPitch)
                                         && std::all_of(m_colWidths.cbegin(), m_colWidths.cend(), [](int width) {
                                                return width >= 0 && width <= RecordLimits::MaxExtent;
                                            })
                                         && m_colWidths.size() <= RecordLimits::MaxExtent
                                         && m_colVisible.size() <= RecordLimits::MaxExtent))
        return;
    // Counts from a damaged record are kept within what the lists hold.
    m_colCount = qMax(1, m_colCount);
    m_contextRowCount = qMax(0, m_contextRowCount);
    m_verticalMargin = qMax(0, m_verticalMargin);
    m_horizontalMargin = qMax(0, m_horizontalMargin);
    // Five columns with three stored widths get two default widths, and the flags are then filled
    // up to the same length as hidden.
    while (m_colWidths.size() < m_colCount)
        m_colWidths.append(DefaultColumnWidth);
    while (m_colVisible.size() < m_colWidths.size())
        m_colVisible.append(false);
    QWidget::setFont(cell);
    setCellRowHeight(rowPitch);
    m_headerAlignment = Qt::Alignment(headerAlignment);
    m_cellAlignment = Qt::Alignment(cellAlignment);
    reLayout();
    initRunteimGUIResources();
    // Comes last because it needs the tag fields read above. The call is virtual, so the alarm
    // tables fetch their service here.
    initRuntimeProperties();
}
