#include "binviewwidget.h"

#include "binfilereader.h"

#include <QPainter>
#include <QScrollBar>

namespace {

QString cased(QString number, int base, bool upperCase)
{
    if (base != 16)
        return number;
    return upperCase ? number.toUpper() : number.toLower();
}

} // namespace

BinViewWidget::BinViewWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
{
}

BinViewWidget::~BinViewWidget() = default;

void BinViewWidget::setReader(BinFileReader *reader)
{
    m_reader = reader;
    recount();
    viewport()->update();
}

void BinViewWidget::setBytesPerLine(int bytes)
{
    m_bytesPerLine = qMax(bytes, 1);
    if (!m_reader)
        return;
    recount();
    viewport()->update();
}

void BinViewWidget::setAddressBase(int base)
{
    m_addressBase = base;
    if (m_reader)
        viewport()->update();
}

void BinViewWidget::setDataBase(int base)
{
    m_dataBase = base;
    if (m_reader)
        viewport()->update();
}

void BinViewWidget::setUpperCase(bool upper)
{
    m_upperCase = upper;
    if (m_reader)
        viewport()->update();
}

void BinViewWidget::setViewFont(const QFont &font)
{
    m_viewFont = font;
    if (!m_reader)
        return;
    m_glyphs.reset();
    viewport()->update();
}

QString BinViewWidget::lineText(const QByteArray &bytes, qint64 offset, int bytesPerLine, int addressBase,
                                int dataBase, bool upperCase)
{
    QString text = QStringLiteral(" ");
    if (addressBase != 0)
        text += QStringLiteral("%1  ").arg(cased(QString::number(offset, addressBase), addressBase, upperCase), 10,
                                           QLatin1Char('0'));
    const int groupSize = bytesPerLine % 10 == 0 ? 5 : 4;
    const int width = dataBase == 16 ? 2 : 3;
    const QChar fill = dataBase == 10 ? QLatin1Char(' ') : QLatin1Char('0');
    for (int i = 0; i < bytesPerLine; ++i) {
        if (i % groupSize == 0)
            text += QLatin1Char(' ');
        if (i < bytes.size()) {
            const QString value = QString::number(uchar(bytes.at(i)), dataBase);
            text += QStringLiteral(" %1").arg(cased(value, dataBase, upperCase), width, fill);
        } else {
            text += QStringLiteral("   ");
        }
    }
    return text + QStringLiteral("    ");
}

void BinViewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    if (!m_reader)
        return;
    if (!m_glyphs)
        makeGlyphs();
    if (m_glyphHeight <= 0)
        return;

    const qint64 visibleLines = viewport()->height() / m_glyphHeight;
    verticalScrollBar()->setRange(0, int(qBound<qint64>(0, m_lineCount - visibleLines, INT_MAX)));
    const qint64 first = verticalScrollBar()->value();
    const qint64 end = qMin(m_lineCount, first + visibleLines);
    for (qint64 line = first; line < end; ++line) {
        const int y = int((line - first) * m_glyphHeight);
        const qint64 offset = line * m_bytesPerLine;
        const QByteArray bytes = m_reader->bytesAt(offset, m_bytesPerLine);
        const QByteArray text =
            lineText(bytes, offset, m_bytesPerLine, m_addressBase, m_dataBase, m_upperCase).toLatin1();
        int x = 0;
        for (const char c : text) {
            drawGlyph(painter, uchar(c), x, y);
            x += m_glyphWidth;
        }
        for (const char c : bytes) {
            drawGlyph(painter, uchar(c), x, y);
            x += m_glyphWidth;
        }
    }
}

void BinViewWidget::scrollContentsBy(int, int)
{
    viewport()->update();
}

void BinViewWidget::recount()
{
    m_dataSize = m_reader ? qMax<qint64>(m_reader->size(), 0) : 0;
    m_lineCount = m_reader ? m_dataSize / m_bytesPerLine + (m_dataSize % m_bytesPerLine ? 1 : 0) : 0;
}

void BinViewWidget::makeGlyphs()
{
    const QRect cell = QFontMetrics(m_viewFont).boundingRect(viewport()->rect(), Qt::AlignCenter | Qt::TextSingleLine,
                                                             QStringLiteral("0"));
    m_glyphWidth = cell.width();
    m_glyphHeight = cell.height();
    m_glyphs = std::make_unique<QImage>(qMax(1, m_glyphWidth * 256), qMax(1, m_glyphHeight), QImage::Format_RGB32);
    m_glyphs->fill(Qt::white);
    QPainter painter(m_glyphs.get());
    painter.setFont(m_viewFont);
    painter.setPen(Qt::black);
    for (int code = 0; code < 256; ++code) {
        // Control and format codes have no picture of their own in most
        // fonts; a dot stands for them as in any hex dump.
        const QChar character = QChar::fromLatin1(char(code));
        painter.drawText(QRect(code * m_glyphWidth, 0, m_glyphWidth, m_glyphHeight), Qt::AlignCenter,
                         QString(character.isPrint() ? character : QLatin1Char('.')));
    }
}

void BinViewWidget::drawGlyph(QPainter &painter, uchar code, int x, int y) const
{
    painter.drawImage(QPoint(x, y), *m_glyphs, QRect(code * m_glyphWidth, 0, m_glyphWidth, m_glyphHeight));
}
