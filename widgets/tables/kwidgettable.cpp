/*
 * Runs a table whose cells are tied to tags. Cell values reach m_model in one of two ways:
 * update() and bitupdate() push them, finding the cells by command key in m_cellsPerKey, or, when
 * m_readActively is set, timers read the shown page row by row into m_cache and copy it to the
 * model. Presses go the other way, as write actions sent by signal. Row colours follow the values
 * of one column and are rebuilt when m_rowBrushesDirty is set. The compiled record must be loaded
 * and bound before initRuntime() collects the commands and starts the first read.
 */
#include "kwidgettable.h"

#include "abstractcommunicatorcontroller.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "applicationinputcontext.h"
#include "buttonbuzzer.h"
#include "armrecords.h"
#include "kactionioaccessparameterhelper.h"
#include "kdatastream.h"
#include "kinputpanelevent.h"
#include "tagsystem.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>

namespace {

// These spellings are stored in streams. applyExtraData() passes over a key it does not find, so
// after a change here older records would lose the setting.
const QString RowColorStyleKey = QStringLiteral("row_color_style");
const QString RowLimitTagKey = QStringLiteral("display_row_limit_tag");
const QString ReadActivelyKey = QStringLiteral("read_actively");
const QString RefreshIntervalKey = QStringLiteral("refresh_interval");
// Streams after this version carry the extra-data map.
constexpr int ExtraDataVersion = 84;
// The shortest period of the active re-read.
constexpr int ShortestRefreshMs = 10;

// Gives null while there is no registry. refreshCurrentPageData() tests for that before it calls
// readRow(), which relies on the test.
AbstractCommunicatorController *linkControl()
{
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    return registry ? registry->communicatorControllerService() : nullptr;
}

} // namespace

KWidgetTable::KWidgetTable(QWidget *parent)
    : KTable(parent)
{
    m_model.setTable(this);
    connect(&m_firstReadTimer, &ClockTimer::timeout, this, &KWidgetTable::refreshCurrentPageData);
    connect(&m_nextRowTimer, &ClockTimer::timeout, this, &KWidgetTable::refreshCurrentPageData);
    // The marks are cleared only when no due row is left to read. Clearing them in the middle of a
    // round would send the read back to the first row of the page each time.
    connect(&m_readTimer, &ClockTimer::timeout, this, [this] {
        // A periodic refresh that must read everything starts a new round.
        if (m_forceRefresh && nextRowToRead() < 0)
            clearCurrentPageCache();
        refreshCurrentPageData();
    });
}

KWidgetTable::~KWidgetTable() = default;

QStringList KWidgetTable::tableCellTypes()
{
    return {tr("Text"),          tr("Indicator"),    tr("Button"),       tr("Numeric Input"),
            tr("Numeric Display"), tr("Text Input"), tr("Text Display"), tr("Unknow")};
}

// The tag system is looked up when first needed, because the project may not be set yet when the
// table is built. Until then each call tries again and gives null, so callers must test the
// result.
TagSystem *KWidgetTable::projectTags()
{
    if (!m_tags && !getProject_ptr().isEmpty())
        m_tags = TagSystem::instance(getProject_ptr());
    return m_tags;
}

// ---- Design-time settings -----------------------------------------------

void KWidgetTable::setRowColorStyle(int style)
{
    if (style == m_rowColorStyle)
        return;
    m_rowColorStyle = style;
    // Only the mark is set here; updateRowBrushSerial() does the work when the colours are next
    // asked for.
    m_rowBrushesDirty = true;
    // The class has an update() of its own with three arguments, which hides the one of QWidget;
    // the repaint therefore needs the qualified name.
    QWidget::update();
}

void KWidgetTable::setDisplayRowLimit(int limit)
{
    // A limit above the row count is turned into -1 before the comparison, so two too large values
    // in a row, say 50 and 60 for 40 rows, count as no change and cause one repaint at most.
    if (limit > m_model.rowCount())
        limit = -1;
    if (limit == m_displayRowLimit)
        return;
    m_displayRowLimit = limit;
    QWidget::update();
}

void KWidgetTable::setColorAlterByGroupData(const ColorAlterByGroupData &data)
{
    if (data == m_groupColours)
        return;
    m_groupColours = data;
    m_rowBrushesDirty = true;
    QWidget::update();
}

bool KWidgetTable::setColumn(int count, const QList<int> &widths)
{
    // Taken before setColCount(), so that the loop below can tell new columns from old ones.
    // Growing from 3 to 5 columns shows columns 3 and 4 and leaves the visibility of the first
    // three alone.
    const int known = colDisplayFlags().size();
    setColCount(count);
    // A width list of another length is refused, but the new column count already stands by then.
    if (count != widths.size())
        return false;
    // Columns the table did not have are shown.
    for (int c = known; c < count; ++c)
        setColVisible(c, true);
    for (int c = 0; c < count; ++c)
        setColWidthAt(c, widths.at(c));
    reCalculateVisibleColCount();
    reLayout();
    return true;
}

void KWidgetTable::setCellRowHeight(int height)
{
    // Heights of 5 or less are ignored without a message, and the old height stays.
    if (height > 5)
        m_cellRowHeight = height;
}

QRect KWidgetTable::cellRect(int row, int column) const
{
    // Each visible column to the left takes its width and a margin on both sides; hidden ones take
    // nothing. With widths 50 and 60, a margin of 2 and no modify column, column 1 starts 54 + 2 =
    // 56 from the left edge of the view. The rectangle is the inside of the cell, without margins.
    if (!isValidRow(row) || !isValidColumn(column))
        return QRect();
    const QRect view = viewRect();
    int left = view.left() + modifyColumnWidth();
    for (int c = 0; c < column; ++c) {
        if (isColVisible(c))
            left += colWidthAt(c) + 2 * horizontalMargin();
    }
    left += horizontalMargin();
    const int top = view.top() + row * rowHeight() + verticalMargin();
    return QRect(left, top, colWidthAt(column), m_cellRowHeight - 2 * verticalMargin());
}

QVariantList KWidgetTable::cellRows() const
{
    QVariantList rows;
    for (const QVector<KWidgetTableCell> &row : m_model.matrix()) {
        QVariantList cells;
        for (const KWidgetTableCell &cell : row) {
            cells.append(QVariantMap{{"kind", cell.kind},
                                     {"readTag", cell.readTagId},
                                     {"writeTag", cell.writeTagId},
                                     {"text", cell.defaultString(0)},
                                     {"min", cell.minimum},
                                     {"max", cell.maximum},
                                     {"digits", cell.totalDigits},
                                     {"decimals", cell.decimalPlaces},
                                     {"effect", cell.specialEffect}});
        }
        // The explicit QVariant keeps the row as one nested entry. Appending the bare list would
        // join its cells to the outer list and lose the rows.
        rows.append(QVariant(cells));
    }
    return rows;
}

void KWidgetTable::setCellRows(const QVariantList &rows)
{
    // The first row sets the number of columns. Cells beyond it in longer rows are dropped, and a
    // shorter row leaves its remaining cells as setRowAndCol() made them.
    const int columns = rows.isEmpty() ? 0 : rows.first().toList().size();
    if (!m_model.setRowAndCol(rows.size(), columns))
        return;
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList cells = rows.at(r).toList();
        for (int c = 0; c < columns && c < cells.size(); ++c) {
            const QVariantMap map = cells.at(c).toMap();
            KWidgetTableCell cell;
            // Keys that are not given fall back: tags to -1, which means none, and limits and
            // digits to what a new cell holds.
            cell.kind = map.value("kind", KWidgetTableCell::Unknown).toInt();
            cell.readTagId = map.value("readTag", -1).toInt();
            cell.writeTagId = map.value("writeTag", -1).toInt();
            cell.minimum = map.value("min", cell.minimum).toLongLong();
            cell.maximum = map.value("max", cell.maximum).toLongLong();
            cell.totalDigits = map.value("digits", cell.totalDigits).toInt();
            cell.decimalPlaces = map.value("decimals", cell.decimalPlaces).toInt();
            cell.specialEffect = map.value("effect", cell.specialEffect).toInt();
            // A cell may give a list under "texts", one entry for each state, or a single "text".
            // With neither, the fallback list holds one invalid value, which the test below skips,
            // so the cell gets no text.
            for (const QVariant &text : map.value("texts", QVariantList{map.value("text")}).toList()) {
                if (text.isNull())
                    continue;
                I18nString state;
                // The same text goes into every language, so that changing the language does not
                // leave the cell blank.
                for (int language = 0; language < armI18nString::Languages; ++language)
                    state.setString(language, text.toString());
                cell.texts.append(state);
            }
            m_model.setCell(r, c, cell);
        }
    }
}

QStringList KWidgetTable::headTexts() const
{
    QStringList heads;
    for (const I18nString &head : m_model.headi18NStrings())
        heads.append(head.string(0));
    return heads;
}

void KWidgetTable::setHeadTexts(const QStringList &texts)
{
    // As with the cells, one plain text fills all languages of its head.
    QList<I18nString> heads;
    for (const QString &text : texts) {
        I18nString head;
        for (int language = 0; language < armI18nString::Languages; ++language)
            head.setString(language, text);
        heads.append(head);
    }
    m_model.setHeadi18NStrings(heads);
}

QVariantMap KWidgetTable::cellColors() const
{
    // The names have the form #rrggbb, so transparency is not carried over.
    const auto names = [](const QList<KColor> &colours) {
        QVariantList list;
        for (const KColor &colour : colours)
            list.append(colour.getColor().name());
        return list;
    };
    // Numeric colours are read from the display data alone, because setCellColors() gives input
    // and display cells the same ones. For texts the first colour stands for all states; mid()
    // gives an empty list when there is none.
    return {{"numeric", names(m_numericDisplayData.backgroundColors() + m_numericDisplayData.foregroundColors())},
            {"button", names(m_buttonData.backgroundColors() + m_buttonData.foregroundColors())},
            {"text", names(m_textData.foregroundColors().mid(0, 1))}};
}

void KWidgetTable::setCellColors(const QVariantMap &colours)
{
    // A kind that is not in the map gives an empty list, which fails the size tests below. A
    // caller can therefore change one kind and leave the others as they are.
    const auto colorsOf = [&](const char *kind) {
        QList<KColor> list;
        for (const QVariant &name : colours.value(kind).toList())
            list.append(KColor(QColor(name.toString())));
        return list;
    };
    const QList<KColor> numeric = colorsOf("numeric");  // background, text
    if (numeric.size() == 2) {
        for (KWidgetTableNumericData *data : {&m_numericInputData, &m_numericDisplayData}) {
            data->setBackGroundColors({numeric.at(0)});
            data->setForegroundColors({numeric.at(1)});
        }
    }
    const QList<KColor> button = colorsOf("button");  // off, on, text
    if (button.size() == 3) {
        // The first two of the three entries are the backgrounds for off and on; the rest is the
        // text colour.
        m_buttonData.setBackGroundColors(button.mid(0, 2));
        m_buttonData.setForegroundColors(button.mid(2));
    }
    const QList<KColor> text = colorsOf("text");
    // One colour is repeated for each state, so the text does not change colour with its value.
    if (text.size() == 1)
        m_textData.setForegroundColors(QVector<KColor>(KWidgetTableLampData::States, text.first()).toList());
}

// ---- Paging -------------------------------------------------------------

void KWidgetTable::pageDown()
{
    // Moves on by a page, but stops early at the row limit if a limit tag is set, or at the last
    // page.
    const int perPage = contextRowCount();
    const int last = currentPageDataEndIndex();
    int offset = rowOffset();
    int page = currentPage();
    if (m_displayRowLimitTag >= 0) {
        // The limit is a number of rows and last is an index from 0, hence the - 1: a limit of 10
        // is reached when row 9 is shown.
        if (last >= m_displayRowLimit - 1)
            return;
        // With 5 rows a page, page 0, offset 2, last row 6 and a limit of 10, the offset becomes 2
        // + 9 - 6 = 5. That is a full page, so it turns into page 1 with offset 0.
        if (last + perPage >= m_displayRowLimit - 1) {
            // Show the rows up to the limit and no further.
            offset += m_displayRowLimit - 1 - last;
            if (offset >= perPage) {
                offset -= perPage;
                ++page;
            }
            setRowOffset(offset, false);
            setCurrentPage(page);
            return;
        }
    }
    if (page >= totalPages() - 1)
        return;
    clearSelecte();
    // The step onto the final page drops the offset, which would otherwise push the view past the
    // end. From page 1 of 3 with offset 2 the table goes to page 2 with offset 0.
    if (page == totalPages() - 2 && offset >= 0)
        offset = 0;
    // The offset is set first and without an update, because setCurrentPage() works out the new
    // first row from it and then does the one refresh for both changes.
    setRowOffset(offset, false);
    setCurrentPage(page + 1);
}

void KWidgetTable::rowDown()
{
    const int last = currentPageDataEndIndex();
    if (m_displayRowLimitTag >= 0 && last >= m_displayRowLimit - 1)
        return;
    if (last >= m_model.rowCount() - 1)
        return;
    // An offset of a whole page is carried into the page number: with 5 rows a page, page 1 and
    // offset 4 become page 2 and offset 0.
    int offset = rowOffset() + 1;
    int page = currentPage();
    if (offset >= contextRowCount()) {
        offset -= contextRowCount();
        ++page;
    }
    setRowOffset(offset, false);
    setCurrentPage(page);
}

void KWidgetTable::setCurrentPage(int page)
{
    // The base class must change the page first, since the start index below depends on it.
    KTable::setCurrentPage(page);
    // The counter is the last row that may be read so far. One before the first row means none is
    // due, so the refresh below just shows cached values, and triggerActiveRead() then releases
    // the rows one at a time. On page 0 the counter is -1 and the refresh returns at once.
    m_activeReadCounter = currentPageDataStartIndex() - 1;
    if (m_readActively)
        refreshCurrentPageData();
}

void KWidgetTable::setRowOffset(int offset, bool update)
{
    KTable::setRowOffset(offset, update);
    // Callers that pass false follow with setCurrentPage(), which refreshes once both values are
    // right.
    if (m_readActively && update)
        refreshCurrentPageData();
}

void KWidgetTable::refreshCurrentPage()
{
    // The page is still being read.
    if (m_activeReadCounter < currentPageDataEndIndex())
        return;
    // The flag makes the handler of m_readTimer clear the page's marks again after each finished
    // round. Here they are cleared at once as well; with the old marks nextRowToRead() would find
    // nothing to do and the refresh would only copy the cache.
    m_forceRefresh = true;
    clearCurrentPageCache();
    refreshCurrentPageData();
}

// ---- Link data ----------------------------------------------------------

void KWidgetTable::createMultiConnectInterfaceData()
{
    // Emptied first, since both compiling and starting may build these lists and the entries would
    // otherwise pile up.
    m_linkIds.clear();
    m_keysPerLink.clear();
    // Cells that are read actively are left out here, as readRow() fetches them itself. The tags
    // for page control and row limit are pushed in either mode.
    if (!m_readActively) {
        for (const QVector<KWidgetTableCell> &row : m_model.matrix()) {
            for (const KWidgetTableCell &cell : row) {
                if (cell.isValid() && cell.hadReadTag())
                    createMultiConnectLinksAndKeys(cell.readTagId);
            }
        }
    }
    if (usePageControlTag())
        createMultiConnectLinksAndKeys(pageTagID());
    if (m_displayRowLimitTag >= 0)
        createMultiConnectLinksAndKeys(m_displayRowLimitTag);
}

void KWidgetTable::createMultiConnectLinksAndKeys(int tagId)
{
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    const int linkId = tags->getCommunicatorID(tagId);
    // Link and command are both checked before anything is stored, so no link is listed without a
    // key.
    if (linkId == -1) {
        qDebug() << "KWidgetTable::createMultiConnectLinksAndKeys() wrong linkid at read tag=" << tagId;
        return;
    }
    bool ok = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok) {
        qDebug() << "KWidgetTable::createMultiConnectLinksAndKeys() cant get communicator command at tag = " << tagId;
        return;
    }
    m_linkIds.insert(linkId);
    QStringList &keys = m_keysPerLink[linkId];
    // Several cells may show the same tag; its key is listed once for the link, and m_cellsPerKey
    // spreads the value over the cells.
    if (!keys.contains(command.stringKey()))
        keys.append(command.stringKey());
}

void KWidgetTable::createAddressMappingData()
{
    // Without tags this returns before the map is emptied, so an existing map is kept.
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    m_cellsPerKey.clear();
    const KWidgetTableCellMatrix &matrix = m_model.matrix();
    for (int r = 0; r < matrix.size(); ++r) {
        for (int c = 0; c < matrix.at(r).size(); ++c) {
            const int tag = matrix.at(r).at(c).readTagId;
            bool ok = false;
            const CommunicatorCommand command = tag >= 0 ? tags->getCommunicatorCommandByIndex(tag, ok)
                                                         : CommunicatorCommand();
            // Keys are shared: two cells on one tag stand in the same list as (row, column) pairs.
            // A cell without a tag or without a command for it has no entry and gets no pushed
            // value.
            if (ok)
                m_cellsPerKey[command.stringKey()].append({r, c});
        }
    }
}

QList<int> KWidgetTable::MultiConnectInterfaceTags()
{
    // The set drops repeated tags; the order of the returned list is not defined. The choice of
    // cells by m_readActively matches createMultiConnectInterfaceData().
    QSet<int> tags;
    if (!m_readActively) {
        for (const QVector<KWidgetTableCell> &row : m_model.matrix()) {
            for (const KWidgetTableCell &cell : row) {
                if (cell.hadReadTag())
                    tags.insert(cell.readTagId);
            }
        }
    }
    if (usePageControlTag() && pageTagID() >= 0)
        tags.insert(pageTagID());
    if (m_displayRowLimitTag >= 0)
        tags.insert(m_displayRowLimitTag);
    return tags.values();
}

// The table keeps ownership. The pointers are valid until collectLinkCommands() next empties the
// list.
QList<KLinkCommands *> KWidgetTable::linkCommands() const
{
    QList<KLinkCommands *> commands;
    for (const auto &link : m_linkCommands)
        commands.append(link.get());
    return commands;
}

void KWidgetTable::collectLinkCommands()
{
    m_linkCommands.clear();
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    // A tag without a command is passed over, so that the other tags still get theirs.
    const auto add = [&](int tagId) {
        bool ok = false;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, ok);
        if (ok)
            addLinkCommand(tags->getCommunicatorID(tagId), command);
    };
    for (int tag : MultiConnectInterfaceTags())
        add(tag);
}

void KWidgetTable::addLinkCommand(int linkId, const CommunicatorCommand &command)
{
    // A tag without a link has the id -1 and is dropped here.
    if (linkId < 0)
        return;
    // Commands of one link are gathered in one object, so a new one is made only when no entry has
    // this link id.
    for (const auto &link : m_linkCommands) {
        if (link->linkId() == linkId) {
            link->addCommand(command);
            return;
        }
    }
    m_linkCommands.push_back(std::make_unique<KLinkCommands>(linkId, this));
    m_linkCommands.back()->addCommand(command);
}

// ---- Value updates ------------------------------------------------------

void KWidgetTable::update(QObject *sender, const QString &key, const QByteArray &data)
{
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    // value() gives an empty list for an unknown key and adds no entry, so a key that belongs only
    // to page control or the row limit skips this loop.
    for (const Cell &at : m_cellsPerKey.value(key)) {
        const int tag = m_model.readTag(at.first, at.second);
        if (tag < 0)
            continue;
        QVariant value;
        tags->byteArray2Var(tag, data, value);
        // Data that cannot be decoded leaves the last value on show.
        if (!value.isValid())
            continue;
        m_model.setReadingData(at.first, at.second, value.toInt());
        // A new value in the group column can start or end a group, so the row colours have to be
        // worked out again.
        if (m_rowColorStyle == 1 && at.second == rowColorAlternateColumn())
            m_rowBrushesDirty = true;
    }
    // Checked after the loop and not instead of it, because a tag shown in a cell may also control
    // the page or the limit.
    if (pageCommand().hasKey(key)) {
        KTable::update(sender, key, data);
    } else if (m_rowLimitCommand.hasKey(key)) {
        QVariant limit;
        tags->byteArray2Var(m_displayRowLimitTag, data, limit);
        if (limit.isValid())
            setDisplayRowLimit(limit.toInt());
    }
    QWidget::update();
}

void KWidgetTable::bitupdate(QObject *, const QString &key, bool value)
{
    for (const Cell &at : m_cellsPerKey.value(key)) {
        const KWidgetTableCell &cell = m_model.cell(at.first, at.second);
        // A single bit is taken for lamps and buttons only; a cell of another kind with the same
        // key keeps its value.
        const bool lampOrButton = cell.kind == KWidgetTableCell::Button || cell.kind == KWidgetTableCell::Indicator;
        if (lampOrButton && cell.hadReadTag())
            m_model.setReadingData(at.first, at.second, value ? 1 : 0);
    }
    QWidget::update();
}

// ---- Active reading -----------------------------------------------------

void KWidgetTable::initRuntime()
{
    reLayout();
    m_model.initRuntime();
    // A record compiled without the project's tags gets its link data here.
    if (m_cellsPerKey.isEmpty()) {
        createAddressMappingData();
        createMultiConnectInterfaceData();
    }
    // Comes after the link data is complete and is run at each start, since the command objects
    // are not part of the stream.
    collectLinkCommands();
    // update() recognises a new row limit by comparing the key with this command; without it the
    // limit tag would be ignored.
    if (m_displayRowLimitTag >= 0 && projectTags()) {
        bool ok = false;
        const CommunicatorCommand command = projectTags()->getCommunicatorCommandByIndex(m_displayRowLimitTag, ok);
        if (ok)
            m_rowLimitCommand = command;
    }
    // The first read is left to a timer, so starting up does not wait for a link.
    if (m_readActively)
        m_firstReadTimer.start(FirstReadDelayMs);
}

// Releases one more row at each call until the page is complete, and after that keeps the periodic
// refresh going.
void KWidgetTable::triggerActiveRead()
{
    if (!m_readActively)
        return;
    // A read already due is not put off by the next paint.
    if (m_activeReadCounter < currentPageDataEndIndex()) {
        if (!m_readTimer.isActive())
            m_readTimer.start(ReadStepMs);
        // For a page of rows 5 to 9 the counter starts at 4 and reaches 9 after five calls;
        // nextRowToRead() looks no further than this row.
        ++m_activeReadCounter;
    } else if (m_refreshInterval > 0 && !m_readTimer.isActive()) {
        // An interval of 3 is raised to 10 milliseconds, and 0 means that a finished page is not
        // read again by itself. A timer already running is left alone, or frequent paints would
        // keep pushing the refresh back.
        m_readTimer.start(qMax(m_refreshInterval, ShortestRefreshMs));
    }
}

// Finds the first row of the page that is released and has a cell not marked as read. The result
// -1 means that nothing is due now, either because all released rows are read or because none is
// released yet.
int KWidgetTable::nextRowToRead() const
{
    if (m_activeReadCounter < 0)
        return -1;
    // The row count of the model also bounds the loop below, for a last page that is only partly
    // filled.
    const int last = qMin(currentPageDataEndIndex(), m_activeReadCounter);
    for (int row = currentPageDataStartIndex(); row <= last && row < m_model.dataRows(); ++row) {
        for (int c = 0; c < m_model.dataColumns(); ++c) {
            if (!isCacheUpdated(row, c))
                return row;
        }
    }
    return -1;
}

void KWidgetTable::refreshCurrentPageData()
{
    if (m_activeReadCounter < 0)
        return;
    if (!linkControl()) {
        qDebug() << "KWidgetTable::refreshCurrentPageData() can't found communication controller!";
        return;
    }
    // One row per turn: every read waits for its link, and the panel must
    // keep answering in between.
    const int row = nextRowToRead();
    if (row >= 0) {
        readRow(row, projectTags());
        // The next row is read from a timer event, which lets the panel handle input before the
        // next wait.
        if (nextRowToRead() >= 0)
            m_nextRowTimer.start(ReadStepMs);
    }
    // Runs also when no row was due, so that a page seen before shows its cached values right
    // after a page change.
    updateCurrentPageFromCache();
}

void KWidgetTable::readRow(int row, TagSystem *tags)
{
    AbstractCommunicatorController *links = linkControl();
    for (int c = 0; c < m_model.columnCount(); ++c) {
        // Cells already marked are not asked again, so a row that is partly read costs only its
        // missing cells.
        if (isCacheUpdated(row, c))
            continue;
        const KWidgetTableCell &cell = m_model.cell(row, c);
        QVariant value;
        if (cell.hadReadTag() && tags) {
            QByteArray bytes = links->read(cell.readTagId);
            if (bytes.isEmpty()) {
                qDebug() << "cell row:" << row << "column:" << c << "read empty data";
                // An empty answer is replaced by zero bytes of the length the command expects, so
                // the cell takes the value that zeros decode to.
                bytes = QByteArray(cell.readCommand.getDataSize(), '\0');
            }
            tags->byteArray2Var(cell.readTagId, bytes, value);
        }
        // A cell that gives no value keeps its last one and counts as read,
        // so that the read goes on to the next row.
        setDataToCache(row, c, value.isValid() ? value.toInt() : cachedValue(row, c));
    }
}

void KWidgetTable::updateCurrentPageFromCache()
{
    const int start = currentPageDataStartIndex();
    for (int row = start; row < start + contextRowCount(); ++row) {
        for (int c = 0; c < m_model.columnCount(); ++c) {
            // A cell without a read tag keeps the value of its record.
            if (!m_model.cell(row, c).hadReadTag())
                continue;
            int shown = 0;
            m_model.getReadingData(row, c, shown);
            const int cached = cachedValue(row, c);
            // Equal values are skipped, so that only a real change can cause new row colours
            // below.
            if (cached == shown)
                continue;
            m_model.setReadingData(row, c, cached);
            // While the page is still being released its group values are a mix of old and new.
            // Colours are marked for rebuilding only once the counter has reached the last row.
            if (c == rowColorAlternateColumn() && m_activeReadCounter >= currentPageDataEndIndex())
                m_rowBrushesDirty = true;
        }
    }
    QWidget::update();
}

// Changes the mark of an entry that exists and makes no new one. The cached value is not touched,
// so the cell can go on showing it until the next read.
void KWidgetTable::setIsCacheUpdated(int row, int column, bool updated)
{
    auto entry = m_cache.find({row, column});
    if (entry != m_cache.end())
        entry->second = updated;
}

void KWidgetTable::clearCurrentPageCache()
{
    // Covers the shown page; other pages keep their marks, so going back to one shows it without
    // reading it all again.
    const int start = currentPageDataStartIndex();
    for (int row = start; row < start + contextRowCount(); ++row) {
        for (int c = 0; c < m_model.columnCount(); ++c)
            setIsCacheUpdated(row, c, false);
    }
}

// Clears the marks on all pages but keeps the values, so each page is read anew when it is next
// shown.
void KWidgetTable::clearAllCache()
{
    for (auto &entry : m_cache)
        entry.second = false;
}

// ---- Presses and entries ------------------------------------------------

void KWidgetTable::connectkActions(QObject *receiver, const char *slot)
{
    // Both writes go the way of every control's actions, also when the
    // receiver lives in this thread.
    KControlBaseObject::connectkActions(receiver, slot);
    // The signature in SIGNAL() is matched as text at run time, so the type name must be spelled
    // as in the declaration of the signal.
    connect(this, SIGNAL(cellStateChanged(KACTION_PACKDATA)), receiver, slot);
}

QString KWidgetTable::numericCellDisplayText(int row, int column) const
{
    return m_model.cell(row, column).currentNumericText();
}

void KWidgetTable::mousePressEvent(QMouseEvent *event)
{
    if (rowHeight() == 0)
        return;
    const int pressedRow = mousePressRow(event->pos().y());
    const int pressedColumn = mousePressColumn(event->pos().x());
    // Pressed rows and columns include the head and the leading column, both at position 0, and
    // neither is a cell.
    if ((hadHead() && pressedRow == 0) || pressedColumn == 0)
        return;
    const int column = pressedColumn - 1;
    // With a head, a page that starts at row 10 and a press on the third row below the head,
    // pressedRow is 3 and the row is 10 + 3 - 1 = 12.
    const int row = currentPageDataStartIndex() + pressedRow - (hadHead() ? 1 : 0);
    qDebug() << "mousePressEvent"
             << "pressed row:" << row;
    const KWidgetTableCell cell = m_model.cell(row, column);
    if (cell.kind == KWidgetTableCell::Button)
        pressButton(row, column);
    else if (cell.kind == KWidgetTableCell::NumericInput)
        pressNumericInput(row, column);
}

void KWidgetTable::pressButton(int row, int column)
{
    // Tested before the security question and the beep, so a press on a button that is not drawn
    // has no effect at all.
    if (isHiddenTestModeButton(row, column))
        return;
    if (!askSecurityPass())
        return;
    // sendGroupCircuits() later takes the pressed group from this cell.
    m_lastPressedButton = {row, column};
    ButtonBuzzer::keyBeep();
    const KWidgetTableCell &cell = m_model.cell(row, column);
    KACTION_PACKDATA payload = cell.clickAction.getSetting();
    // The press writes the opposite of the value last read: 0 becomes 1 and anything else becomes
    // 0. The shown value is not changed here; it follows when the tag's new value arrives.
    const QByteArray inverted(1, cell.readingData == 0 ? 1 : 0);
    TagSystem *tags = projectTags();
    const int linkId = tags ? tags->getCommunicatorID(cell.writeTagId) : -1;
    // Without a link the button still sends its own click action, just without the write.
    if (linkId >= 0) {
        const KACTION_PACKDATA write =
            KActionIOAccessParameterHelper::packWriteDataKActionMap(&cell.writeCommand, inverted, linkId);
        // insertMulti() keeps both entries when the click action uses the same key as the write; a
        // plain insert would replace the button's own action.
        for (auto it = write.cbegin(); it != write.cend(); ++it)
            payload.insertMulti(it.key(), it.value());
    }
    if (!payload.isEmpty())
        emit cellStateChanged(payload);
}

void KWidgetTable::pressNumericInput(int row, int column)
{
    if (!askSecurityPass())
        return;
    ButtonBuzzer::keyBeep();
    // Remembered for numericKeyboardValueChanged(), which gets only the text and no cell.
    m_editedCell = {row, column};
    const KWidgetTableCell &cell = m_model.cell(row, column);
    // The keypad writes the cell's tag itself, within the cell's limits.
    KInputPanelEvent request(KInputPanelEvent::TagRequest);
    request.setInputInfo({{QStringLiteral("tagID"), cell.writeTagId},
                          {QStringLiteral("maxValue"), cell.maximum},
                          {QStringLiteral("minValue"), cell.minimum},
                          {QStringLiteral("BaseSystem"), QStringLiteral("Dec")},
                          {QStringLiteral("FltPos"), cell.decimalPlaces},
                          {QStringLiteral("NotifyTag"), -1}},
                         this);
    // The request lives in this function, so the input context must be done with it when
    // filterEvent() returns.
    if (ApplicationInputContext *context = ApplicationInputContext::application()) {
        context->setFocusWidget(nullptr);
        context->filterEvent(&request);
    } else {
        qDebug() << objectName() << "asks for a keypad, but no input context is installed";
    }
}

void KWidgetTable::numericKeyboardValueChanged(QString valueString)
{
    // Works on the cell that pressNumericInput() stored, so a press must have come before.
    const KWidgetTableCell &cell = m_model.cell(m_editedCell.first, m_editedCell.second);
    TagSystem *tags = projectTags();
    const int linkId = tags ? tags->getCommunicatorID(cell.writeTagId) : -1;
    if (linkId == -1)
        return;
    bool number = false;
    const double value = valueString.toDouble(&number);
    // Both limits are allowed values. With limits 0 and 100, the entry 100 is written, while 100.5
    // and text that is no number are refused.
    if (!number || value < double(cell.minimum) || value > double(cell.maximum)) {
        qDebug() << "KWidgetTable: refused entry" << valueString << "outside" << cell.minimum << cell.maximum;
        return;
    }
    QByteArray bytes;
    // The typed text itself is converted for the tag; the double above serves only for the range
    // check.
    tags->var2ByteArray(cell.writeTagId, QVariant(valueString), bytes);
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&cell.writeCommand, bytes, linkId));
}

// ---- Row colouring by group ---------------------------------------------

int KWidgetTable::resolveColumn(const QString &text, int &resolved)
{
    // The answer is kept in the caller's variable, so the heads are searched only while that is
    // negative.
    if (resolved >= 0)
        return resolved;
    // The text has the form index//head, and the head counts more than the index. "2//Group" gives
    // column 3 if that column is now headed "Group", and falls back to 2 if no column is.
    const QStringList parts = text.split(QStringLiteral("//"));
    const QString head = parts.value(1);
    const int byHead = m_model.headStrings().indexOf(head);
    resolved = byHead >= 0 ? byHead : parts.value(0).toInt();
    return resolved;
}

int KWidgetTable::rowColorAlternateColumn()
{
    return resolveColumn(m_groupColours.groupColumn, m_groupColumn);
}

int KWidgetTable::testModeButtonColumn()
{
    return resolveColumn(m_groupColours.testModeButtonColumn, m_testModeColumn);
}

// Uses the stored column number as it is, since a const method cannot resolve it;
// rowColorAlternateColumn() has to run first.
QList<int> KWidgetTable::rowColorAlternateColumnValues() const
{
    QList<int> values;
    for (int row = 0; row < m_model.dataRows(); ++row) {
        int value = 0;
        if (!m_model.getReadingData(row, m_groupColumn, value) || value == -1)
            qDebug() << "KWidgetTable::updateRowBrushSerial reading data error";
        // A value is added even when the reading failed, because the callers use the position in
        // the list as the row number.
        values.append(value);
    }
    return values;
}

void KWidgetTable::updateRowBrushSerial()
{
    if (m_rowColorStyle == 0) {
        m_rowBrushFlags.clear();
        return;
    }
    if (!m_rowBrushesDirty)
        return;
    // Called for its effect: it fills m_groupColumn, which the next line reads.
    rowColorAlternateColumn();
    const QList<int> values = rowColorAlternateColumnValues();
    m_rowBrushFlags.clear();
    for (int row = 0; row < values.size(); ++row) {
        const bool sameGroup = row > 0 && values.at(row) == values.at(row - 1);
        // The flag flips wherever the value differs from the row above. Values 5, 5, 7, 7, 5 give
        // false, false, true, true, false, so neighbouring groups differ even when a value comes
        // back later.
        m_rowBrushFlags.append(row == 0 ? false : (sameGroup ? m_rowBrushFlags.last() : !m_rowBrushFlags.last()));
    }
    // With no rows the mark stays set, so the flags are built once there is data.
    m_rowBrushesDirty = m_rowBrushFlags.isEmpty();
}

QBrush KWidgetTable::alternateBrush(int row) const
{
    // value() gives false for a row without a flag, so such a row gets the first brush.
    return m_rowBrushFlags.value(row) ? m_groupColours.secondAlterBrush : m_groupColours.firstAlterBrush;
}

bool KWidgetTable::isHiddenTestModeButton(int row, int column)
{
    // Only the first row of a group keeps its test button. Flags false, false, true, true hide it
    // in rows 1 and 3; row 0 is excluded first, so that row - 1 is a valid index.
    return m_rowColorStyle == 1 && m_groupColours.useTestModeButton && row > 0 && column == testModeButtonColumn()
           && row < m_rowBrushFlags.size() && m_rowBrushFlags.at(row) == m_rowBrushFlags.at(row - 1);
}

void KWidgetTable::sendGroupCircuits()
{
    int pressedGroup = 0;
    // The column must have been resolved by the row colouring before, and the pressed cell stored
    // by pressButton().
    if (m_groupColumn < 0
        || !m_model.getReadingData(m_lastPressedButton.first, m_groupColumn, pressedGroup)) {
        qDebug() << "Can't find last pressed group.";
        return;
    }
    const QList<int> values = rowColorAlternateColumnValues();
    const int first = values.indexOf(pressedGroup);
    TagSystem *tags = projectTags();
    QStringList circuits;
    // Collects the unbroken run of rows that starts at the first row with this value. A missing
    // value gives first = -1, and the loop does not run.
    for (int row = first; tags && row >= 0 && row < values.size() && values.at(row) == pressedGroup; ++row) {
        const int tag = m_model.readTag(row, m_groupColumn);
        const QString address = tags->getAddressByID(tag);
        const QString prefix = tags->getPrefixSymbol(tag);
        const int at = prefix.isEmpty() ? -1 : address.indexOf(prefix, 0, Qt::CaseInsensitive);
        // The number after the prefix is counted from 1 in blocks of ten, with whole division: 1
        // to 10 give circuit 0 and 21 gives 2. An address without its prefix adds nothing.
        if (at >= 0)
            circuits.append(QString::number((address.mid(at + prefix.size()).toInt() - 1) / 10));
    }
    if (circuits.isEmpty()) {
        qDebug() << "No circuit same with group:" << pressedGroup;
        return;
    }
    AbstractServiceFactory *registry = AbstractServiceFactory::instance();
    AbstractSystemVariable *variables = registry ? registry->abstractSystemVariable() : nullptr;
    if (!variables)
        return;
    // The first circuit of the group is published by itself, the complete list under the second
    // name.
    variables->updateVariable(QStringLiteral("widgettablepressedcircuit"), circuits.first());
    variables->updateVariable(QStringLiteral("widgettablegroupcircuits"), circuits.join(QStringLiteral(", ")));
}

// ---- Texts --------------------------------------------------------------

void KWidgetTable::forEachText(const std::function<bool(I18nString &)> &change)
{
    // Visits the heads first and then the cell texts row by row, handing each to the function as a
    // copy that is stored back afterwards. The function returns true to end the walk.
    QList<I18nString> heads = m_model.headi18NStrings();
    for (int i = 0; i < heads.size(); ++i) {
        const bool done = change(heads[i]);
        // Stored before the test, so that the change that ends the walk is not lost.
        m_model.setHeadi18NString(i, heads.at(i));
        if (done)
            return;
    }
    const KWidgetTableCellMatrix &matrix = m_model.matrix();
    for (int r = 0; r < matrix.size(); ++r) {
        for (int c = 0; c < matrix.at(r).size(); ++c) {
            KWidgetTableCell cell = matrix.at(r).at(c);
            // Texts of the other cell kinds are not visited, so they take no part in ids,
            // translation or font changes.
            if (cell.kind != KWidgetTableCell::Text && cell.kind != KWidgetTableCell::Indicator
                && cell.kind != KWidgetTableCell::Button)
                continue;
            for (I18nString &text : cell.texts) {
                if (change(text)) {
                    // The walk ends inside the inner loop, so the changed copy has to be stored
                    // here too.
                    m_model.setCell(r, c, cell);
                    return;
                }
            }
            m_model.setCell(r, c, cell);
        }
    }
}

QVector<int> KWidgetTable::getI18nStringIds()
{
    QVector<int> ids;
    // Returning false visits every text; the ids come out with the heads first.
    forEachText([&](I18nString &text) {
        ids.append(text.getId());
        return false;
    });
    return ids;
}

I18nString KWidgetTable::getI18nString(int id)
{
    // Stays a default text if no text has the id; otherwise the first match is returned.
    I18nString found;
    forEachText([&](I18nString &text) {
        if (text.getId() != id)
            return false;
        found = text;
        return true;
    });
    return found;
}

void KWidgetTable::setI18nString(int id, int language, QString &text)
{
    // Stops at the first match, so if two texts had the same id only the first would change.
    forEachText([&](I18nString &candidate) {
        if (candidate.getId() != id)
            return false;
        candidate.setString(language, text);
        return true;
    });
}

void KWidgetTable::renewI18nStringIds()
{
    forEachText([](I18nString &text) {
        text.renewId();
        return false;
    });
}

void KWidgetTable::rescaleFont(double factor)
{
    forEachText([factor](I18nString &text) {
        text.rescaleFont(factor);
        return false;
    });
}

void KWidgetTable::resetFontFamily()
{
    forEachText([](I18nString &text) {
        text.resetFontFamily();
        return false;
    });
}

// ---- Streams ------------------------------------------------------------

void KWidgetTable::writeExtraData()
{
    // The map is added to and not emptied, so entries read from a stream that this class does not
    // know are written back unchanged.
    m_extraData.insert(RowColorStyleKey, QString::number(m_rowColorStyle));
    const QMap<QString, QString> colours = m_groupColours.dataToMap();
    // The group settings share the map with the keys of this file, so the names on both sides must
    // stay different.
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        m_extraData.insert(it.key(), it.value());
    m_extraData.insert(RowLimitTagKey, QString::number(m_displayRowLimitTag));
    m_extraData.insert(ReadActivelyKey, m_readActively ? QStringLiteral("true") : QStringLiteral("false"));
    m_extraData.insert(RefreshIntervalKey, QString::number(m_refreshInterval));
}

void KWidgetTable::applyExtraData()
{
    // A setting that is missing from the map keeps its present value instead of becoming 0.
    if (m_extraData.contains(RowColorStyleKey))
        m_rowColorStyle = m_extraData.value(RowColorStyleKey).toInt();
    m_groupColours.dataFromMap(m_extraData);
    if (m_extraData.contains(RowLimitTagKey))
        m_displayRowLimitTag = m_extraData.value(RowLimitTagKey).toInt();
    if (m_extraData.contains(ReadActivelyKey))
        m_readActively = m_extraData.value(ReadActivelyKey) == QLatin1String("true");
    if (m_extraData.contains(RefreshIntervalKey))
        m_refreshInterval = m_extraData.value(RefreshIntervalKey).toInt();
}

void KWidgetTable::tableDataExport(KDataStream &stream)
{
    // Has to come before the output below, or the stream would carry the settings of an earlier
    // export.
    writeExtraData();
    // The order is the format: tableDataImport() reads the same parts in the same sequence, and
    // both must be changed together.
    stream << m_model << m_globalResource << m_lampData << m_buttonData << m_numericInputData
           << m_numericDisplayData << m_textData << m_extraData;
}

void KWidgetTable::tableDataImport(KDataStream &stream)
{
    stream >> m_model >> m_globalResource >> m_lampData >> m_buttonData >> m_numericInputData
        >> m_numericDisplayData >> m_textData;
    // A stream of version 84 goes on directly with the next part, so reading a map from it would
    // consume bytes that belong to the caller. From 85 on the map is there.
    if (stream.KVersion() > ExtraDataVersion) {
        stream >> m_extraData;
        applyExtraData();
    }
}

void KWidgetTable::widgetStreamExport(KDataStream &stream)
{
    KTable::widgetStreamExport(stream);
    tableDataExport(stream);
    // The cell height follows the table data, outside the part that is shared with the compiled
    // record.
    stream << m_cellRowHeight;
}

void KWidgetTable::widgetStreamImport(KDataStream &stream)
{
    KTable::widgetStreamImport(stream);
    tableDataImport(stream);
    stream >> m_cellRowHeight;
    // The base class has restored the widths by now. Passing them with their own count makes the
    // two sizes in setColumn() equal, so visibility, widths and layout are all applied.
    QList<int> widths;
    for (const QVariant &width : columnWidths())
        widths.append(width.toInt());
    setColumn(widths.size(), widths);
}

void KWidgetTable::compileDataExport(KDataStream &stream)
{
    KTable::compileDataExport(stream);
    // Link data is worked out before anything of the table is written, so the running table can
    // load it and need not derive it again. Without tags nothing is found, and initRuntime() makes
    // up for it.
    createMultiConnectInterfaceData();
    createAddressMappingData();
    tableDataExport(stream);
    // initWidget() reads these three in the same order, straight after the table data.
    stream << m_linkIds << m_keysPerLink << m_cellsPerKey;
}

void KWidgetTable::initWidget(KDataStream &stream)
{
    KTable::initWidget(stream);
    // A damaged table record leaves nothing to lay out.
    if (stream.status() != QDataStream::Ok)
        return;
    tableDataImport(stream);
    stream >> m_linkIds >> m_keysPerLink >> m_cellsPerKey;
    m_model.setTable(this);
    // The model is bound after it has been loaded, so the table takes its rows and columns from
    // the finished record.
    setSource(&m_model);
    // Binding went to the first page; the progressive read starts at row 0.
    m_activeReadCounter = 0;
    // Must come last: it lays out the table and tests m_cellsPerKey, which was read just above, to
    // decide whether the link data still has to be built.
    initRuntime();
}
