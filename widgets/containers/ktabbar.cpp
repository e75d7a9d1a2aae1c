/*
 * Paints a tab container's row of tabs in the colours and texts of its pages, and passes the
 * operator's input on only when the gate agrees. Brushes and pens are pushed in through setters,
 * while paintEvent pulls texts and text images from the KTab two parents up. The base class still
 * lays out and draws the bar, its own texts made transparent, and the coloured tabs go on top.
 * TabWidget installs the bar, forwards its press signal and tells it the side.
 */
#include "ktabbar.h"

#include "abstracti18nengine.h"
#include "buttonbuzzer.h"
#include "kcompileddata.h"
#include "ktab.h"
#include "screenpages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

int languageOf(QWidget *widget)
{
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(widget);
    // Anything outside the record's languages becomes -1, so callers need only a sign check before
    // they use the result as an array index.
    return language >= 0 && language < armI18nString::Languages ? language : -1;
}

QString recordText(const armI18nString &record, int language)
{
    return language < 0 ? QString() : KCompiledData::getInstance()->getString(record.text[language]);
}

} // namespace

TabBar::TabBar(QWidget *parent)
    : QTabBar(parent)
{
    // All 32 slots exist from the start, so a colour can be set for a position before its tab
    // exists.
    for (int i = 0; i < MaxTabs; ++i) {
        m_brushes.append(QBrush());
        m_pens.append(QPen());
    }
}

void TabBar::setBrushAt(int index, const QBrush &brush, bool quiet)
{
    if (index < 0 || index >= m_brushes.size() || m_brushes.at(index) == brush)
        return;
    m_brushes[index] = brush;
    if (!quiet)
        repaint();
}

void TabBar::setPenAt(int index, const QPen &pen, bool quiet)
{
    if (index < 0 || index >= m_pens.size() || m_pens.at(index) == pen)
        return;
    m_pens[index] = pen;
    if (!quiet)
        repaint();
}

void TabBar::setBrushes(const QList<QBrush> &brushes)
{
    if (brushes != m_brushes)
        m_brushes = brushes;
    repaint();
}

void TabBar::setPens(const QList<QPen> &pens)
{
    if (pens != m_pens)
        m_pens = pens;
    repaint();
}

void TabBar::setTextRecord(int index, const armI18nString &text)
{
    if (index >= 0 && index < MaxTabs)
        m_texts[index] = text;
}

QString TabBar::textAt(int index) const
{
    const int record = index < 0 || index >= count() || index >= MaxTabs ? 0 : index;
    return recordText(m_texts[record], languageOf(const_cast<TabBar *>(this)));
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    // The beep comes before the gate is asked, so a refused press is heard too.
    ButtonBuzzer::keyBeep();
    if (!inputAllowed())
        return;
    // Sent before the base class handles the press, so a directly connected slot still sees the
    // old current tab.
    emit tabPressed(event);
    QTabBar::mousePressEvent(event);
}

void TabBar::keyPressEvent(QKeyEvent *event)
{
    if (inputAllowed())
        QTabBar::keyPressEvent(event);
}

void TabBar::wheelEvent(QWheelEvent *event)
{
    if (inputAllowed())
        QTabBar::wheelEvent(event);
}

KTab *TabBar::container() const
{
    QWidget *tabs = parentWidget();
    return qobject_cast<TabWidget *>(tabs) ? qobject_cast<KTab *>(tabs->parentWidget()) : nullptr;
}

void TabBar::paintEvent(QPaintEvent *event)
{
    KTab *tab = container();
    if (!tab)
        return;
    // The Qt texts only size the tabs; the texts are painted below.
    for (int i = 0; i < count(); ++i) {
        const QString text = tab->textAt(i);
        // Setting a text makes Qt lay out and repaint the bar, so doing it only on a difference
        // keeps one paint from causing the next without end.
        if (tabText(i) != text) {
            setTabText(i, text);
            setTabTextColor(i, Qt::transparent);
        }
    }
    QTabBar::paintEvent(event);
    if (count() == 0)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int language = languageOf(this);
    KCompiledData *pool = KCompiledData::getInstance();
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        if (i == currentIndex()) {
            painter.save();
            painter.setBrush(brushAt(i));
            painter.drawRoundedRect(QRect(r.x() + 1, r.y() + 1, r.width() - 1, r.height() + 1), 10, 10);
            painter.restore();
        } else {
            painter.save();
            QBrush brush = brushAt(i);
            // A solid colour is made a fifth brighter on tabs that are not current, so a value of
            // 100 becomes 120; gradients and patterns stay as they are.
            if (brush.style() == Qt::SolidPattern && brush.color().isValid())
                brush = QBrush(brush.color().lighter(120));
            painter.setPen(Qt::transparent);
            painter.fillRect(QRect(QPoint(r.left() + 1, r.top() + 2), QPoint(r.right() - 1, r.bottom() + 1)), brush);
            painter.restore();
        }
        painter.setPen(penAt(i));
        const armI18nString image = tab->textImage(i);
        if (image.text[0] >= 0 && language >= 0 && image.isImageType(language)) {
            QImage picture = textImage(image, language);
            if (picture.isNull())
                return;
            hmiDrawTextImage(picture, image.getColor(language, false, pool), painter, r.left(), r.top());
        } else {
            drawTabText(painter, r, i);
        }
    }
}

void TabBar::drawTabText(QPainter &painter, const QRect &rect, int index)
{
    // For a West tab with corners (0, 0) and (29, 99), r runs from (-100, 0) to (-1, 29), so it is
    // 100 wide and 30 high. Turning the painter by 270 degrees maps (x, y) to (y, -x), which lays
    // r back over the tab with the text reading upwards.
    QRect r = rect;
    if (m_dir == QTabWidget::West) {
        r = QRect(QPoint(-rect.bottom() - 1, rect.left()), QPoint(-rect.top() - 1, rect.right()));
        painter.rotate(270);
    } else if (m_dir == QTabWidget::East) {
        r = QRect(QPoint(rect.top(), -rect.right() - 1), QPoint(rect.bottom(), -rect.left() - 1));
        painter.rotate(90);
    }
    painter.drawText(r, Qt::AlignCenter, textAt(index));
    painter.resetTransform();
}

// The language must be a valid index, as it subscripts the record; paintEvent checks that before
// the call.
QImage TabBar::textImage(const armI18nString &record, int language)
{
    const int entry = record.text[language];
    if (entry != m_cachedImageEntry || language != m_cachedImageLanguage) {
        m_cachedImage = record.getImageText(language, KCompiledData::getInstance());
        m_cachedImageEntry = entry;
        m_cachedImageLanguage = language;
    }
    return m_cachedImage;
}

TabWidget::TabWidget(QWidget *parent)
    : QTabWidget(parent)
    , m_bar(new TabBar)
{
    setTabBar(m_bar);
    connect(m_bar, &TabBar::tabPressed, this, &TabWidget::tabPressed);
}

void TabWidget::setTabPosition(QTabWidget::TabPosition position)
{
    // Set first, so that a repaint caused by the base call already turns the text the new way.
    m_bar->setDir(position);
    QTabWidget::setTabPosition(position);
}
