/*
 * Keeps a list of texts with a mapped number each and joins the selected row to a tag in both
 * directions. The rows live in an open list widget or in the popup of a drop button; activeList
 * hides that difference from the other methods. A tag change arrives in update or bitupdate, which
 * look up the item and select it with signals blocked. A row chosen by the operator reaches
 * currentIndexChanged, which packs the mapped number and emits a write action. initWidget restores
 * the compiled record and creates the row widgets, so code that runs earlier has to cope with a
 * null activeList.
 */
#include "klist.h"

#include "abstracti18nengine.h"
#include "buttonbuzzer.h"
#include "droplistbutton.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kpanelruntime.h"
#include "listwidget.h"
#include "tagsystem.h"
#include "themepaint.h"

#include <QDebug>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace {

// paintEvent compares the fill with this brush to recognise a fully transparent solid fill.
const QBrush transparentBrush(Qt::transparent, Qt::SolidPattern);

// A tag's data type as the compile check names it, with its bits.
struct TagTypeName
{
    // Shown in the compile warning and compared with "bit" in runCompile, so the spelling of that
    // entry matters.
    const char *name;
    int bits;
};

// The data type is the index into the table, so the order of the entries must follow the type
// numbers. A type outside the table, such as the -1 used when there is no tag system, gives "NULL"
// with 0 bits.
TagTypeName tagTypeName(int dataType)
{
    static const TagTypeName names[] = {{"bit", 2},     {"int(8)", 8},   {"uint(8)", 8},
                                        {"int(16)", 16}, {"uint(16)", 16}, {"Int(32)", 32},
                                        {"uint(32)", 32}, {"float", 0},    {"Ascii", 8}};
    return dataType >= 0 && dataType < int(std::size(names)) ? names[dataType] : TagTypeName{"NULL", 0};
}

} // namespace

KList::KList(QWidget *parent)
    : KControlBaseObject(parent)
{
}

// createRows makes the drop button without a parent and it gets one in changeListType, so it is
// deleted explicitly. A deleted child removes itself from its parent, so QWidget does not delete
// it a second time. Deleting a null pointer does nothing.
KList::~KList()
{
    delete m_list;
    delete m_dropButton;
}

int KList::currentLanguage() const
{
    return AbstractI18NEngine::findCurrentLocaleIndex(nullptr);
}

QString KList::textAt(int i) const
{
    // Both limits are needed: setMappingValues can make m_items longer than the shown count, and
    // setItemCount raises the count before it appends the items.
    if (i < 0 || i >= m_itemCount || i >= m_items.size())
        return QString();
    return m_items.at(i).first.string(currentLanguage());
}

QStringList KList::text() const
{
    QStringList texts;
    for (int i = 0; i < m_itemCount; ++i)
        texts << textAt(i);
    return texts;
}

void KList::setText(const QString &text, int i)
{
    if (i < 0 || i >= m_itemCount || i >= m_items.size())
        return;
    // Replaces the text of the current language and leaves the other languages of the item as they
    // are.
    m_items[i].first.setString(currentLanguage(), text);
    if (ListWidget *rows = activeList()) {
        if (QListWidgetItem *row = rows->item(i))
            row->setText(textAt(i));
    }
    // The button's caption follows item 0 here, whatever row is selected; setCurrentIndex replaces
    // it with the text of the selected row.
    if (m_dropButton && i == 0)
        m_dropButton->setText(text);
    // This is the repaint request. The three-argument update of this class is the tag observer's
    // entry.
    QWidget::update();
}

// Does not change the number of items: setText ignores texts past the item count, so setItemCount
// has to come first. Three texts for two items set the first two.
void KList::setTexts(const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        setText(texts.at(i), i);
}

// An index outside the shown items gives 0, which a caller cannot tell from an item mapped to 0.
int KList::value(int i) const
{
    return i >= 0 && i < m_itemCount && i < m_items.size() ? m_items.at(i).second : 0;
}

void KList::setValue(int v, int i)
{
    if (i >= 0 && i < m_itemCount && i < m_items.size())
        m_items[i].second = v;
}

void KList::setItemCount(int count)
{
    count = qMax(0, count);
    if (count == m_itemCount)
        return;
    // Set before the loops because textAt, used for the new rows, checks against it.
    m_itemCount = count;
    ListWidget *rows = activeList();
    // Removes from the end by taking the same position repeatedly. Going from 5 to 3 items removes
    // position 3 twice, in m_items and in the rows alike, so both stay in step. takeItem hands the
    // row over to the caller, hence the delete.
    while (m_items.size() > count) {
        m_items.removeAt(count);
        if (rows && count < rows->count())
            delete rows->takeItem(count);
    }
    while (m_items.size() < count) {
        m_items.append({I18nString(), 0});
        if (rows)
            rows->addColoredItem(textAt(m_items.size() - 1));
    }
}

QStringList KList::mappingValues() const
{
    QStringList values;
    for (int i = 0; i < m_itemCount && i < m_items.size(); ++i)
        values << QString::number(m_items.at(i).second);
    return values;
}

// Grows the store when there are more values than items but leaves the shown count alone, so
// textAt and value go on refusing the added items until the count covers them. Fewer values leave
// the remaining items unchanged, and a text that is no number becomes 0.
void KList::setMappingValues(const QStringList &values)
{
    while (m_items.size() < values.size())
        m_items.append({I18nString(), 0});
    for (int i = 0; i < values.size(); ++i)
        m_items[i].second = values.at(i).toInt();
}

// Changes the first item with this id and stops. Popup rows are not touched here; paintEvent
// notices that their text differs and refreshes them.
void KList::setI18nString(int id, int language, QString &text)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).first.getId() != id)
            continue;
        m_items[i].first.setString(language, text);
        if (i == 0 && m_dropButton)
            m_dropButton->setText(text);
        return;
    }
}

I18nString KList::getI18nString(int id)
{
    for (const auto &item : qAsConst(m_items)) {
        if (item.first.getId() == id)
            return item.first;
    }
    return I18nString();
}

QVector<int> KList::getI18nStringIds()
{
    QVector<int> ids;
    for (const auto &item : qAsConst(m_items))
        ids << item.first.getId();
    return ids;
}

void KList::renewI18nStringIds()
{
    for (auto &item : m_items)
        item.first.renewId();
}

void KList::rescaleFont(double factor)
{
    for (auto &item : m_items)
        item.first.rescaleFont(factor);
    QFont scaled = font();
    // The scaled size is cut to a whole number: 11 points by 1.25 is 13.75 and becomes 13.
    scaled.setPointSize(int(scaled.pointSize() * factor));
    setFont(scaled);
}

void KList::resetFontFamily()
{
    for (auto &item : m_items)
        item.first.resetFontFamily();
    QFont reset = font();
    // QFontInfo reports the family the platform really uses for the font, which can differ from
    // the one requested.
    reset.setFamily(QFontInfo(reset).family());
    setFont(reset);
}

void KList::setTagID(int id)
{
    bindTag(id);
}

// Takes the ids in the order getTags returns them, the activation tag first. A list of another
// length is ignored as a whole.
void KList::setTags(QList<int> &ids)
{
    if (ids.size() != 2)
        return;
    setActivationTag(ids.at(0));
    m_tagId = ids.at(1);
}

// Kind 2 asks for the tag that is written and followed, kind 3 for the activation tag. An id of -1
// means no tag is set and gives an empty list.
QList<int> KList::getUsedTagId(int kind)
{
    if (kind == 2 && m_tagId != -1)
        return {m_tagId};
    if (kind == 3 && getActivationTag() != -1)
        return {getActivationTag()};
    return {};
}

bool KList::runCompile(QStringList &errors, QStringList &warnings)
{
    if (m_command.address == QLatin1String("S>Change_screen")) {
        // Climbs through all ancestors, because the selector may sit in a container inside the
        // dialog.
        for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (ancestor->inherits("KDialog")) {
                errors << tr("KList can't set change screen system tag in a sub-screen");
                return false;
            }
        }
    }
    TagSystem *tags = tagSystem();
    const TagTypeName type = tagTypeName(tags ? tags->getDataTypeByID(m_tagId) : -1);
    // Bitwise mapping needs as many bits as there are items: 10 items on an 8-bit tag give the
    // warning, 8 items pass. The "bit" type is exempt. A type listed with 0 bits, such as float,
    // warns as soon as there is one item.
    if (m_mappingType == Bitwise && QLatin1String(type.name) != QLatin1String("bit") && type.bits < m_itemCount) {
        warnings << tr("Tag type %1 but there are %2 items for Bitwise").arg(QLatin1String(type.name)).arg(m_itemCount);
        return false;
    }
    return true;
}

// Turns the raw bytes into a number and selects the first item that matches it, so with duplicate
// mapped numbers the earlier item wins. Without a tag system the selection stays as it is.
void KList::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    QVariant converted;
    tags->byteArray2Var(m_tagId, data, converted);
    const qint64 tagValue = converted.toLongLong();
    for (int i = 0; i < m_itemCount && i < m_items.size(); ++i) {
        const int mapped = m_items.at(i).second;
        if (m_mappingType == Numeric) {
            if (qint64(mapped) == tagValue) {
                setCurrentIndex(i);
                return;
            }
        } else {
            // Past bit 64 no value can match: the selection stays.
            if (mapped > 64)
                return;
            // The power is computed as a double, so a bit number past 31 does not overflow an int.
            // Mapped 3 matches a tag value of 8; a value of 9 has two bits set and matches no
            // item.
            if (std::pow(2.0, mapped) == double(tagValue)) {
                setCurrentIndex(i);
                return;
            }
        }
    }
    // A value that belongs to no item clears the selection, so the list does not go on showing an
    // outdated choice.
    setCurrentIndex(-1);
}

// The counterpart of update for a tag delivered as a bool: true selects the first item mapped to
// 1, false the first one mapped to 0, and without such an item the selection is cleared.
void KList::bitupdate(QObject *, const QString &, bool value)
{
    for (int i = 0; i < m_itemCount && i < m_items.size(); ++i) {
        if (m_items.at(i).second == int(value)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void KList::setCurrentIndex(int i)
{
    ListWidget *rows = activeList();
    if (!rows || i < -1 || i >= m_items.size())
        return;
    if (rows->currentRow() == i)
        return;
    {
        // currentRowChanged is connected to currentIndexChanged, which writes to the tag. Without
        // the blocker, each value received from the tag would be written straight back to it and
        // would ask for the security pass.
        const QSignalBlocker blocker(rows);
        rows->setCurrentRow(i);
    }
    if (m_dropButton) {
        // For -1 textAt returns an empty string, so the caption is cleared together with the
        // selection.
        m_dropButton->setText(textAt(i));
        m_dropButton->update();
    }
}

// Gives the low byte first, in 1, 2 or 4 bytes. The width is found by comparing data types, so it
// relies on ByteType and WordType being in ascending order. 300 is 0x012C: a word tag gets 2C 01,
// a byte tag just 2C.
QByteArray KList::valueBytes(int value) const
{
    int width = 1;
    if (m_command.dataType > CommunicatorCommand::ByteType)
        width = m_command.dataType > CommunicatorCommand::WordType ? 4 : 2;
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((quint32(value) >> (8 * i)) & 0xff));
    return bytes;
}

void KList::currentIndexChanged(int row)
{
    // Asked before anything else, so a refused operator causes no write.
    if (!askSecurityPass())
        return;
    // The list reports row -1 when its selection is cleared; there is no item to write then.
    if (row < 0 || row >= m_itemCount || row >= m_items.size())
        return;
    const int mapped = m_items.at(row).second;
    int written = mapped;
    if (m_mappingType == Bitwise) {
        // The value written is 32 bits wide: bits 0 to 31 only.
        if (mapped < 0 || mapped > 31) {
            qWarning() << "KList" << objectName() << ": bit" << mapped << "does not fit the written value";
            return;
        }
        // Bit 5 writes 32. The shift is done unsigned because bit 31 does not fit a positive int;
        // valueBytes converts back to unsigned and gets the same four bytes.
        written = int(quint32(1) << mapped);
    }
    TagSystem *tags = tagSystem();
    const int linkId = tags ? tags->getCommunicatorID(m_tagId) : -1;
    // A tag without a communication link, or a missing tag system, ends here without a write.
    if (linkId == -1)
        return;
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_command, valueBytes(written), linkId));
}

// createRows makes either the open list or the button, so at most one source applies. The result
// is null until then, which is why callers test it.
ListWidget *KList::activeList() const
{
    return m_dropButton ? m_dropButton->list() : m_list;
}

int KList::scrollBarWidth() const
{
    const ListWidget *rows = activeList();
    return rows ? rows->verticalScrollBarWidth() : m_scrollBarWidth;
}

void KList::setScrollBarWidth(int width)
{
    // Kept in the field as well, so that a width set before there is a list is not lost.
    m_scrollBarWidth = width;
    if (ListWidget *rows = activeList())
        rows->setVerticalScrollBarWidth(width);
}

void KList::setListItemHeight(const int &height)
{
    m_listItemHeight = height;
    if (ListWidget *rows = activeList())
        rows->setItemHeight(height);
}

void KList::setFillBrush(const KBrush &brush)
{
    KControlBaseObject::setFillBrush(brush);
    if (ListWidget *rows = activeList())
        rows->setBrush(ThemePaint::qtBrush(this, brush, rect()));
}

void KList::setFontPen(const KPen &pen)
{
    KControlBaseObject::setFontPen(pen);
    if (ListWidget *rows = activeList())
        rows->setFontColor(ThemePaint::qtPen(this, pen, rect()).brush(), -1);
}

// Records the geometry for the new form and does not replace the row widgets. With the button
// height of 30, an open list 150 high that becomes a drop form gets the offset 120. Leaving DropUp
// at a height of 150 gives -120, and leaving DropDown gives 0.
void KList::setListType(ListType type)
{
    if (type == m_listType)
        return;
    const ListType previous = m_listType;
    m_listType = type;
    if (m_dropButton && type != List)
        m_dropButton->setDropDown(type == DropDown);
    if (m_selected)
        m_selectedSize = size();
    if (previous == List && type != List) {
        m_dropOffset = (m_selected ? height() : m_selectedSize.height()) - DefaultButtonHeight;
        if (type == DropUp)
            m_dropFlag = true;
    } else if (previous == DropUp) {
        m_dropOffset = DefaultButtonHeight - height();
    } else {
        m_dropOffset = 0;
    }
}

void KList::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // The full size has to be stored before changeListType runs below, because that shrinks a drop
    // form to the height of its button.
    if (m_selected && !selected) {
        m_dropFlag = false;
        m_dropOffset = height() - DefaultButtonHeight;
        m_selectedSize = size();
    } else if (!m_selected && m_initialised) {
        m_dropFlag = false;
    }
    m_selected = selected;
    changeListType();
    QWidget::update();
}

void KList::setSelectedProperties(const QSize &size, const int &dropOffset, const bool &flag)
{
    if (size == m_selectedSize && dropOffset == m_dropOffset)
        return;
    m_selectedSize = size;
    m_dropOffset = dropOffset;
    m_dropFlag = flag;
}

void KList::changeListType()
{
    // Fits the control to its form. For the drop forms the button must already have its final
    // height, since the control takes its own height from it.
    switch (m_listType) {
    case List:
        if (m_list)
            m_list->setGeometry(rect().adjusted(1, 1, -1, -1));
        break;
    case DropDown:
        if (m_dropButton) {
            m_dropButton->setParent(this);
            // Giving a widget a new parent hides it, so it has to be shown again.
            m_dropButton->show();
            setFixedHeight(m_dropButton->height());
        }
        break;
    case DropUp:
        if (m_dropButton) {
            m_dropButton->setParent(this);
            m_dropButton->show();
            // The bottom edge is read before the height changes, so the button stays at the lower
            // end of the area. At y 100 and height 150 the bottom is 249; with a button 30 high
            // the control moves to y 220.
            const int bottom = geometry().bottom();
            setFixedHeight(m_dropButton->height());
            move(x(), bottom - height() + 1);
        }
        break;
    }
}

void KList::focusIn()
{
    if (m_dropButton)
        m_dropButton->click();
    else if (m_list)
        m_list->setFocus();
}

void KList::focusOut()
{
    if (m_dropButton)
        m_dropButton->click();
    else
        setFocus();
}

void KList::doNavigationAction(NavigationAction action)
{
    ListWidget *rows = activeList();
    if (!rows)
        return;
    const int row = rows->currentRow();
    // Signals are not blocked here, so a step by key runs currentIndexChanged and writes the value
    // as a touch does. With nothing selected the row is -1: Down goes to the first row and Up does
    // nothing.
    if (action == Up && row > 0)
        rows->setCurrentRow(row - 1);
    else if (action == Down && row < rows->count() - 1)
        rows->setCurrentRow(row + 1);
}

// Watches the drop button. Returning true swallows the event, which is how a press, key or wheel
// turn is kept from the button when the security pass is refused. Wheel has the highest type
// number handled here; later types go to the base class.
bool KList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dropButton || event->type() > QEvent::Wheel)
        return KControlBaseObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ButtonBuzzer::keyBeep();
        return !askSecurityPass();
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return !askSecurityPass();
    case QEvent::Hide:
        // The popup is a window of its own and would stay on screen when the button is hidden.
        // showList toggles, so the test is needed to avoid opening a closed popup.
        if (m_dropButton->isListShown())
            m_dropButton->showList();  // closes it
        return false;
    default:
        return false;
    }
}

void KList::paintEvent(QPaintEvent *)
{
    const QBrush fill = ThemePaint::qtBrush(this, currentFillBrush(), rect());
    if (m_list) {
        if (isPanelRuntime() && fill.color().isValid() && fill != transparentBrush && m_list->count() > 0
            && m_list->item(0)->text() != textAt(0))
            m_list->viewport()->update();
    } else if (m_dropButton) {
        ListWidget *popup = m_dropButton->list();
        // The popup receives its fill and font colour from the control at each paint.
        popup->setBrush(fill);
        popup->setFontColor(ThemePaint::qtPen(this, currentFontPen(), rect()).brush(), -1);
        // Rows hold a copy of the text in the language that was current when they were filled.
        // After a language change the copies differ from textAt and are replaced; equal rows are
        // left alone to spare needless model changes.
        for (int i = 0; i < popup->count(); ++i) {
            if (popup->item(i)->text() != textAt(i))
                popup->item(i)->setText(textAt(i));
        }
    }
}

// Reads m_listType, which therefore has to be set first. The button stays without a parent until
// changeListType takes it in.
void KList::createRows()
{
    if (m_listType == List) {
        m_list = new ListWidget(this);
        connect(m_list, &QListWidget::currentRowChanged, this, &KList::currentIndexChanged);
        m_list->resize(size());
        m_list->setFont(font());
    } else {
        m_dropButton = new DropListButton;
        m_dropButton->list()->setFont(font());
        connect(m_dropButton->list(), &QListWidget::currentRowChanged, this, &KList::currentIndexChanged);
        m_dropButton->installEventFilter(this);
    }
}

void KList::writeItems(KDataStream &stream) const
{
    // The count is limited to the stored items so that it equals the number of pairs that follow,
    // as readItems expects.
    const int count = qMin(m_itemCount, m_items.size());
    stream << count;
    for (int i = 0; i < count; ++i)
        stream << m_items.at(i).first << m_items.at(i).second;
}

QList<QPair<I18nString, int>> KList::readItems(KDataStream &stream)
{
    int count = 0;
    stream >> count;
    QList<QPair<I18nString, int>> items;
    // A count larger than the data ends with the stream, and a negative one gives an empty list.
    // An item that could not be read completely is dropped by the status check below.
    for (int i = 0; i < count && !stream.atEnd(); ++i) {
        QPair<I18nString, int> item;
        stream >> item.first >> item.second;
        if (stream.status() != QDataStream::Ok)
            break;
        items << item;
    }
    return items;
}

void KList::setItems(const QList<QPair<I18nString, int>> &items, int count)
{
    // A count beyond the items the stream holds comes from a damaged file.
    setItemCount(qMin(count, items.size()));
    // The rows are created first, still without the new texts, and filled below once the new items
    // are in place. Items beyond the count are kept but not shown: 5 items with a count of 3 give
    // 3 rows.
    m_items = items;
    if (ListWidget *rows = activeList()) {
        for (int i = 0; i < rows->count(); ++i)
            rows->item(i)->setText(textAt(i));
    }
    if (m_dropButton && !m_items.isEmpty())
        m_dropButton->setText(textAt(0));
}

// Writes the fixed-size record as raw bytes and the items after it; initWidget reads them in the
// same order. A button 30 high with a popup of 120 is stored as height 150 and popup height 120,
// from which initWidget gets the 30 back.
void KList::compileDataExport(KDataStream &stream)
{
    armKListData record;
    KControlBaseObject::compileDataExport(KCompiledData::getInstance(), &record.common);
    record.tagId = m_tagId;
    record.listType = m_listType;
    record.mappingType = m_mappingType;
    record.itemCount = m_itemCount;
    record.width = width();
    record.height = height();
    if (m_dropButton) {
        // Restored, the selector is as high as its button; the popup keeps
        // the height of the area below or above it.
        record.popupHeight = m_dropButton->list()->height();
        record.height = m_dropButton->height() + record.popupHeight;
    } else if (isDropForm()) {
        record.popupHeight = height() - DefaultButtonHeight;
    }
    record.scrollBarWidth = scrollBarWidth();
    record.itemHeight = m_listItemHeight;
    const QByteArray bytes = recordBytes(record);
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    writeItems(stream);
}

void KList::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKListData)), '\0');
    // The buffer is cut to the bytes really read; a failed read returns -1 and leaves it empty.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKListData record = recordFromBytes<armKListData>(bytes);
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);
    setTagID(record.tagId);

    // A type number outside the enum is moved to the nearest end, so 7 becomes DropUp and -3
    // becomes List.
    const ListType type = ListType(qBound(int(List), record.listType, int(DropUp)));
    // Assigned directly because setListType would also calculate drop offsets from a size that is
    // not restored yet. createRows depends on the value.
    m_listType = type;
    createRows();
    if (m_dropButton)
        m_dropButton->setDropDown(type == DropDown);
    m_mappingType = record.mappingType == Bitwise ? Bitwise : Numeric;
    setItems(readItems(stream), record.itemCount);

    setSelectedProperties(QSize(record.width, record.height), 0, false);
    m_initialised = true;
    if (m_dropButton) {
        // Limited to the total height so that the button's height below cannot become negative for
        // a positive record height.
        const int popupHeight = qBound(0, record.popupHeight, record.height);
        m_dropButton->resize(record.width - 2, record.height - popupHeight);
        m_dropButton->list()->resize(record.width, popupHeight);
    }
    // Comes after the resizing above, as it copies the button's height to the control.
    changeListType();
    setScrollBarWidth(record.scrollBarWidth);
    setListItemHeight(record.itemHeight);
}

void KList::widgetStreamExport(KDataStream &stream)
{
    if (m_dropButton) {
        ListWidget *popup = m_dropButton->list();
        popup->resize(popup->width(), qAbs(m_dropOffset));
    }
    KControlBaseObject::widgetStreamExport(stream);
    // The items, the size, one number and the item height follow the base class data;
    // widgetStreamImport reads them in this order.
    writeItems(stream);
    m_selectedSize.setWidth(width());
    stream << QSize(width(), height());
    stream << (m_dropButton ? height() - m_dropButton->height() : int(m_listType));
    stream << m_listItemHeight;
}

void KList::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    if (stream.KVersion() < 5) {
        // Older settings keep one text per item, for the current language.
        int count = 0;
        stream >> count;
        QList<QPair<I18nString, int>> items;
        for (int i = 0; i < count && !stream.atEnd(); ++i) {
            QString text;
            QPair<I18nString, int> item;
            stream >> text >> item.second;
            item.first.setString(currentLanguage(), text);
            items << item;
        }
        setItems(items, items.size());
    } else {
        const QList<QPair<I18nString, int>> items = readItems(stream);
        setItems(items, items.size());
    }
    QSize selectedSize;
    int dropOffset = 0;
    stream >> selectedSize >> dropOffset;
    setSelectedProperties(selectedSize, dropOffset, false);
    m_initialised = true;
    if (dropOffset != 0 && m_dropButton)
        m_dropButton->list()->resize(m_selectedSize.width(), qAbs(dropOffset));
    setFillBrush(currentFillBrush());
    if (m_dropButton)
        m_dropButton->list()->setFont(font());
    int itemHeight = ListWidget::DefaultItemHeight;
    // Settings from before version 60 hold no item height, so nothing may be read for it and the
    // default applies.
    if (stream.KVersion() >= 60)
        stream >> itemHeight;
    setListItemHeight(itemHeight);
}
