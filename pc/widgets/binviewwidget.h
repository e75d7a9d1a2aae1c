#ifndef BINVIEWWIDGET_H
#define BINVIEWWIDGET_H

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>

#include <memory>

class BinFileReader;

// A scrolling view of a file's bytes: per line the address, the byte values
// and the bytes as characters. Every character is a copy of a cell of one
// pre-drawn image of the 256 characters, never laid out as text.
class BinViewWidget : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit BinViewWidget(QWidget *parent = nullptr);
    ~BinViewWidget() override;

    void setReader(BinFileReader *reader);
    qint64 lineCount() const { return m_lineCount; }
    qint64 dataSize() const { return m_dataSize; }

    int bytesPerLine() const { return m_bytesPerLine; }
    void setBytesPerLine(int bytes);
    // 0 hides the address column.
    int addressBase() const { return m_addressBase; }
    void setAddressBase(int base);
    int dataBase() const { return m_dataBase; }
    void setDataBase(int base);
    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool upper);
    QFont viewFont() const { return m_viewFont; }
    void setViewFont(const QFont &font);

    // The text of one line before its characters: a blank, the address
    // (ten digits) and two blanks, the values in groups of 4 (5 when a line
    // holds a multiple of 10 bytes), three blanks for each byte the line
    // lacks, four blanks.
    static QString lineText(const QByteArray &bytes, qint64 offset, int bytesPerLine, int addressBase, int dataBase,
                            bool upperCase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void recount();
    void makeGlyphs();
    void drawGlyph(QPainter &painter, uchar code, int x, int y) const;

    BinFileReader *m_reader = nullptr;
    qint64 m_lineCount = 0;
    qint64 m_dataSize = 0;
    int m_bytesPerLine = 16;
    int m_addressBase = 16;
    int m_dataBase = 16;
    bool m_upperCase = true;
    QFont m_viewFont{QStringLiteral("Courier"), 12};
    std::unique_ptr<QImage> m_glyphs;
    int m_glyphHeight = 0;
    int m_glyphWidth = 0;
};

#endif // BINVIEWWIDGET_H
