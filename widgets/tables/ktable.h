#ifndef KTABLE_H
#define KTABLE_H

#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"
#include "singletagobserver.h"

#include <QBrush>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPen>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QVariantList>

class KTableModelInterface;
class QPainter;

// The base of every table on a screen: it shows the rows of one row source
// page by page under an optional head row, over an optional bottom row with
// the page text and a horizontal navigator, beside a bar with two page
// buttons. It keeps the paging state (page, row offset, selected row), the
// rows the source marked as modified, the column layout, two fonts and the
// head and grid colours, and it may follow a page tag whose value (1 for
// the first page) picks the page. The table never owns its source.
//
// Data index i of the source shows on grid row i - S + H, where S is the
// page's first data index (row offset + page x rows per page) and H is 1
// with a head row. GUI thread only.
class KTable : public KControlBaseObject, public SingleTagObserver, public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(int colCount READ totalColumnCount WRITE setColCount)
    Q_PROPERTY(int contextRowCount READ contextRowCount WRITE setContextRowCount)
    Q_PROPERTY(int verticalMargin READ verticalMargin WRITE setVerticalMargin)
    Q_PROPERTY(int horizontalMargin READ horizontalMargin WRITE setHorizontalMargin)
    Q_PROPERTY(bool hadHead READ hadHead WRITE setHadHead)
    Q_PROPERTY(bool hadBottomRow READ hadBottomRow WRITE setHadBottomRow)
    Q_PROPERTY(bool hadNavigator READ hadNavigator WRITE setHadNavigator)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(int pageTagID READ pageTagID WRITE setPageTagID)
    Q_PROPERTY(bool usePageControlTag READ usePageControlTag WRITE setUsePageControlTag)
    Q_PROPERTY(int tagID READ pageTagID WRITE setPageTagID)
    Q_PROPERTY(bool Simulate READ isSimulate WRITE setSimulate STORED false)
    Q_PROPERTY(TablePart tablePart READ tablePart WRITE setTablePart STORED false)
    Q_PROPERTY(bool hasModifyColumn READ hasModifyColumn WRITE setHasModifyColumn)
    Q_PROPERTY(Qt::Alignment currentTextAlignment READ currentTextAlignment WRITE setCurrentTextAlignment STORED false)
    Q_PROPERTY(bool hasVerticalScrollBar READ hasVerticalScrollBar WRITE setHasVerticalScrollBar)
    // The project compiler's side of what the editor keeps in the settings
    // stream: the column widths and the row pitch.
    Q_PROPERTY(QVariantList columnWidths READ columnWidths WRITE setColumnWidths DESIGNABLE false STORED false)
    Q_PROPERTY(int cellRowHeight READ cellRowHeight WRITE setCellRowHeight DESIGNABLE false STORED false)

public:
    enum TablePart { Exterior = 0, Head = 1, Line = 2 };
    Q_ENUM(TablePart)

    static constexpr int DefaultColumnWidth = 50;

    explicit KTable(QWidget *parent = nullptr);
    ~KTable() override;

    // Source.
    KTableModelInterface *source() const { return m_source; }
    void setSource(KTableModelInterface *source);
    bool isSimulate() const { return m_simulate; }
    // Each call toggles the preview: on, the class's preview model is bound;
    // off, the table has no source. The argument is not consulted.
    virtual void setSimulate(bool);
    virtual QStringList defaultHeadNames();

    // Paging.
    virtual void pageUp();
    virtual void pageDown();
    void firstPage();
    void lastPage();
    virtual void setCurrentPage(int page);
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    void reCalTotalPage();
    virtual void refreshCurrentPage() {}
    virtual void rowUp();
    virtual void rowDown();
    virtual void setRowOffset(int offset, bool update);
    int rowOffset() const { return m_rowOffset; }

    // Index arithmetic.
    int currentPageDataStartIndex() const;
    int currentPageDataEndIndex() const;
    bool isIndexInCurrentPage(int index) const;
    int index2row(int index) const;
    int contextBeginRow() const;
    int contextEndRow() const;
    // Grid rows: the head row, the context rows and the bottom row.
    int rowCount() const;
    int contextRowCount() const { return m_contextRowCount; }
    void setContextRowCount(int rows);
    bool isValidRow(int row) const { return row >= 0 && row < rowCount(); }
    bool isValidColumn(int column) const { return column >= 0 && column < m_colCount; }

    // Selection: a position among the page's context rows.
    void setSelectRow(int gridRow);
    int selectedRow() const { return m_selectedRow; }
    int selectedIndex() const;
    void clearSelecte() { m_selectedRow = -1; }

    // Modification marks, by data index.
    static QString modifySymbol() { return QStringLiteral("*"); }
    bool haveModified() const { return !m_modifiedRows.isEmpty(); }
    bool isModified(int index) const { return m_modifiedRows.contains(index); }
    void insertModify(int index) { m_modifiedRows.insert(index); }
    void removeModify(int index) { m_modifiedRows.remove(index); }
    void clearModify() { m_modifiedRows.clear(); }
    void clearAllModifyFlag();
    void clearSelectedRowModifyFlag();
    QList<int> currentPageModefiedRows() const;
    void updateRow(int index);

    // Detail text of the selected row, shown in a static text of the screen.
    void setDetailOutputObject(const QString &objectName) { m_detailOutputObject = objectName; }
    QString detailOutputObject() const { return m_detailOutputObject; }
    void showDetail();

    // Columns.
    void setColCount(int count);
    int totalColumnCount() const { return m_colCount; }
    int visibleColCount() const { return m_visibleColCount; }
    void setColVisible(int column, bool visible);
    bool isColVisible(int column) const;
    QList<bool> colDisplayFlags() const { return m_colVisible; }
    void initColumnDisplayFlags();
    void reCalculateVisibleColCount();
    void setColWidthAt(int column, int width);
    int colWidthAt(int column) const;
    QVariantList columnWidths() const;
    void setColumnWidths(const QVariantList &widths);

    // Mouse positions: the grid row under y, and the column under x counted
    // from 1 (0 for the modify column and right of the last column).
    int mousePressRow(int y) const;
    int mousePressColumn(int x) const;

    // Fonts, colours and alignment of the part the editor addresses.
    QFont font() const;
    void setFont(const QFont &font);
    QFont cellFont() const { return QWidget::font(); }
    QFont headerFont() const { return m_headerFont; }
    void setHeaderFont(const QFont &font);
    TablePart tablePart() const { return m_tablePart; }
    void setTablePart(TablePart part) { m_tablePart = part; }
    void setCellTextAlignment(Qt::Alignment alignment);
    void setHeaderTextAlignment(Qt::Alignment alignment);
    Qt::Alignment cellTextAlignment() const { return m_cellAlignment; }
    Qt::Alignment headerTextAlignment() const { return m_headerAlignment; }
    Qt::Alignment currentTextAlignment() const;
    void setCurrentTextAlignment(Qt::Alignment alignment);
    KBrush fillBrush() const override;
    KPen linePen() const override;
    KPen fontPen() const override;
    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;
    KPen gridLinePen() const { return m_gridLinePen; }
    KBrush headBrush() const { return m_headBrush; }
    KPen headerFontPen() const { return m_headerFontPen; }
    void rescaleFont(double factor) override;
    void resetFontFamily() override;
    // Every font the table draws with, mapped to the characters it needs.
    virtual QMap<QString, QString> getTextFontData();

    // Other settings.
    int verticalMargin() const { return m_verticalMargin; }
    void setVerticalMargin(int margin);
    int horizontalMargin() const { return m_horizontalMargin; }
    void setHorizontalMargin(int margin);
    bool hadHead() const { return m_hadHead; }
    void setHadHead(bool had);
    bool hadBottomRow() const { return m_hadBottomRow; }
    void setHadBottomRow(bool had);
    bool hadNavigator() const { return m_hadNavigator; }
    void setHadNavigator(bool had);
    bool hasModifyColumn() const { return m_hasModifyColumn; }
    void setHasModifyColumn(bool has) { m_hasModifyColumn = has; }
    bool hasVerticalScrollBar() const { return m_hasVerticalScrollBar; }
    void setHasVerticalScrollBar(bool has);

    // The page tag.
    int pageTagID() const { return m_tagId; }
    void setPageTagID(int id);
    bool usePageControlTag() const { return m_usePageControlTag; }
    void setUsePageControlTag(bool use);
    const CommunicatorCommand &pageCommand() const { return m_command; }
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    using QWidget::update;
    bool isReadonce() override;
    bool isBitType() override;
    QList<int> getUsedTagId(int kind);
    bool runCompile(QStringList &errors, QStringList &warnings) override;

    // Geometry (pixels; rectangles inclusive).
    QRect drawRect() const;
    QRect viewRect() const;
    QRect rowRect(int row) const;
    virtual QRect cellRect(int row, int column) const;
    virtual QRect headerRect(int column) const;
    QRect verticalBarRect() const;
    QRect bottomRect() const;
    QRect pageTextRect() const;
    QRect horizontalBarRect() const;
    int modifyColumnWidth() const;
    int verticalBarWidthWidthMargin() const;
    int stringWidth(const QString &text) const;
    virtual int cellFontHeight() const;
    virtual int headerFontHeight() const;
    // Unset (0) row heights follow the font: its height and both margins.
    virtual void setCellRowHeight(int height) { m_cellRowHeight = height; }
    virtual void setHeaderRowHeight(int height) { m_headerRowHeight = height; }
    virtual int cellRowHeight() const;
    virtual int headerRowHeight() const;
    virtual int rowHeight() const { return cellRowHeight(); }
    int horizontalScrollPosition() const { return m_scrollX; }
    QRect navigatorThumbRect() const { return m_thumbRect; }
    // The content size; fixes the widget's height to it.
    QSize reLayout();
    QSize contentSize() const;
    QString pageText() const;
    QColor selectedRowColor() const { return m_selectedRowColor; }
    QColor selectedTextColor() const { return m_selectedTextColor; }
    bool runtimeResourcesReady() const { return m_resourcesReady; }
    virtual void initRunteimGUIResources();

    // Streams.
    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    virtual void initRuntimeProperties();

public slots:
    void dataChanged(int row, int c);
    void rowChanged(int index);
    void rowCountChanged();
    void updateTable();

protected:
    // A table of the family: `columns` columns, all shown.
    KTable(int columns, QWidget *parent);

    // The model bound while previewing.
    virtual KTableModelInterface *previewSource();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    virtual void drawGrid(QPainter &painter);
    // Sets the painter up for the grid lines: the grid pen for the content,
    // the clip left of the bar. The lines run from the view's top left to
    // `right` and `bottom` (above the bottom row).
    struct GridExtent
    {
        QRect view;
        int right;
        int bottom;
    };
    GridExtent beginGrid(QPainter &painter) const;
    void fillBackground(QPainter &painter);
    void fillCustomBackground(QPainter &painter);
    void drawRowBackground(int row, const QBrush &brush, QPainter &painter);
    void drawOutBorder(QPainter &painter);
    void drawHead(QPainter &painter);
    void drawModify(QPainter &painter);
    void drawContext(QPainter &painter);
    void drawBottomRow(QPainter &painter);
    void drawVerticalBar(QPainter &painter);
    void drawPageText(QPainter &painter);
    void drawHorizontalBar(QPainter &painter);
    void drawNavigator(QPainter &painter) { drawHorizontalBar(painter); }

    QPen barFramePen(const QRect &rect) const;
    QPen gridLineQPen(const QRect &rect) const;
    QPen fontQPen(const QRect &rect) const;
    QPen headerFontQPen(const QRect &rect) const;
    QBrush backgroundBrush() const;
    QBrush headQBrush() const;

    // While the runtime resources are not cached (in the editor) pens and
    // brushes follow the colour theme at every paint.
    QPen themedPen(KPen pen, const QRect &rect) const;
    QBrush themedBrush(KBrush brush) const;

    // The table's own colours after the defaults of construction.
    void setDefaultBackground();
    void setDefaultBorderPen();
    void setDefaultLinePen();
    void setDefaultHeadBrush();
    void setDefaultFontPen();

private:
    // The left edge of column c's slot.
    int columnLeft(int column) const;
    QRect clipRect() const;
    // A release on the bottom row of a table with a navigator: false when
    // the click changes nothing.
    bool navigatorClicked(int x);
    // Repaints the row of `index` when it is on the page.
    void repaintIndex(int index);

    KTableModelInterface *m_source = nullptr;
    bool m_simulate = false;
    int m_colCount = 4;
    int m_contextRowCount = 4;
    TablePart m_tablePart = Exterior;
    int m_verticalMargin = 6;
    int m_horizontalMargin = 6;
    bool m_usePageControlTag = false;
    bool m_hadHead = true;
    bool m_hadBottomRow = true;
    bool m_hadNavigator = true;
    bool m_hasModifyColumn = true;
    bool m_hasVerticalScrollBar = true;
    QFont m_headerFont;
    bool m_headerFontFollows = false;
    KPen m_gridLinePen;
    KBrush m_headBrush;
    KPen m_headerFontPen;
    Qt::Alignment m_cellAlignment = Qt::AlignLeft;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft;
    QList<int> m_colWidths;
    QList<bool> m_colVisible;
    int m_visibleColCount = 4;
    int m_currentPage = 0;
    int m_totalPages = 0;
    int m_selectedRow = -1;
    int m_rowOffset = 0;
    QString m_detailOutputObject;
    QSet<int> m_modifiedRows;
    int m_cellRowHeight = 0;
    int m_headerRowHeight = 0;
    bool m_resourcesReady = false;

    // Layout and painting.
    int m_scrollX = 4;
    QRect m_thumbRect;
    QPen m_framePen;
    QPen m_cellTextPen;
    QPen m_headTextPen;
    QPen m_gridPen;
    QBrush m_backgroundBrush;
    QBrush m_headQBrush;
    QColor m_selectedRowColor;
    QColor m_selectedTextColor;
};

#endif // KTABLE_H
