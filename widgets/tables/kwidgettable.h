#ifndef KWIDGETTABLE_H
#define KWIDGETTABLE_H

#include "clock.h"
#include "klinkcommands.h"
#include "ktable.h"
#include "kwidgettabledata.h"
#include "kwidgettablemodel.h"
#include "multiconnectinterface.h"

#include <QMap>
#include <QPair>
#include <QSet>

#include <memory>
#include <vector>

class TagSystem;

// A table whose cells are small controls bound to tags: texts, lamps,
// two-state buttons and numeric inputs and displays. Values reach the cells
// as value updates of the links, or, when the table reads actively, by
// reading the page through link control one row at a time. A button press
// writes the inverted value of its cell, a numeric entry the entered value;
// both ask the security gate first, and an entry outside the cell's limits
// is refused. Rows may be coloured alternately by group, and the pressed
// group's circuits are published as system variables.
class KWidgetTable : public KTable, public MultiConnectInterface
{
    Q_OBJECT
    // The project compiler's side of what the editor keeps in the table
    // data: the cells (rows of maps: kind, readTag, writeTag, text or
    // texts, min, max, digits, decimals, effect), the heads, the colours of
    // the kinds and the reading mode.
    Q_PROPERTY(QVariantList cellRows READ cellRows WRITE setCellRows DESIGNABLE false STORED false)
    Q_PROPERTY(QStringList headTexts READ headTexts WRITE setHeadTexts DESIGNABLE false STORED false)
    Q_PROPERTY(QVariantMap cellColors READ cellColors WRITE setCellColors DESIGNABLE false STORED false)
    Q_PROPERTY(bool readActively READ readsActively WRITE setReadActively DESIGNABLE false STORED false)
    Q_PROPERTY(int refreshInterval READ refreshInterval WRITE setRefreshInterval DESIGNABLE false STORED false)

public:
    using Cell = QPair<int, int>;  // data row, column

    // The first active read follows the start by this much, and each row of
    // the page the one before it by the step.
    static constexpr int FirstReadDelayMs = 500;
    static constexpr int ReadStepMs = 30;
    static constexpr int DefaultRowHeight = 25;

    explicit KWidgetTable(QWidget *parent = nullptr);
    ~KWidgetTable() override;

    static QStringList tableCellTypes();

    KWidgetTableModel &model() { return m_model; }
    KWidgetTableGlobalResource &globalResource() { return m_globalResource; }
    KWidgetTableLampData &lampData() { return m_lampData; }
    KWidgetTableButtonData &buttonData() { return m_buttonData; }
    KWidgetTableNumericData &numericInputData() { return m_numericInputData; }
    KWidgetTableNumericData &numericDisplayData() { return m_numericDisplayData; }
    KWidgetTableTextData &textData() { return m_textData; }

    // Design-time settings.
    int rowColorStyle() const { return m_rowColorStyle; }
    void setRowColorStyle(int style);
    int displayRowLimit() const { return m_displayRowLimit; }
    // A limit beyond the grid's rows means none (-1).
    void setDisplayRowLimit(int limit);
    int displayRowLimitTag() const { return m_displayRowLimitTag; }
    void setDisplayRowLimitTag(int tag) { m_displayRowLimitTag = tag; }
    ColorAlterByGroupData colorAlterByGroupData() const { return m_groupColours; }
    void setColorAlterByGroupData(const ColorAlterByGroupData &data);
    bool readsActively() const { return m_readActively; }
    void setReadActively(bool active) { m_readActively = active; }
    int refreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(int ms) { m_refreshInterval = ms; }
    QMap<QString, QString> extraData() const { return m_extraData; }
    void appendData(const QString &key, const QString &value) { m_extraData.insert(key, value); }
    bool setColumn(int count, const QList<int> &widths);
    QVariantList cellRows() const;
    void setCellRows(const QVariantList &rows);
    QStringList headTexts() const;
    void setHeadTexts(const QStringList &texts);
    // "numeric": background and text, "button": off, on and text, "text":
    // text; colour names.
    QVariantMap cellColors() const;
    void setCellColors(const QVariantMap &colours);

    // Geometry: every row, the head included, is the cell row height high.
    void setCellRowHeight(int height) override;
    int cellRowHeight() const override { return m_cellRowHeight; }
    int headerRowHeight() const override { return m_cellRowHeight; }
    int rowHeight() const override { return m_cellRowHeight; }
    int cellFontHeight() const override { return m_cellRowHeight - 2 * verticalMargin(); }
    int headerFontHeight() const override { return cellFontHeight(); }
    QRect cellRect(int row, int column) const override;

    // Paging under the display row limit.
    void pageDown() override;
    void rowDown() override;
    void setCurrentPage(int page) override;
    void setRowOffset(int offset, bool update) override;
    void refreshCurrentPage() override;

    // Link data and address mapping, computed by the compile step.
    void createMultiConnectInterfaceData();
    void createMultiConnectLinksAndKeys(int tagId);
    void createAddressMappingData();
    QSet<int> linkIds() const { return m_linkIds; }
    QMap<int, QStringList> keysPerLink() const { return m_keysPerLink; }
    QMap<QString, QList<Cell>> cellsPerKey() const { return m_cellsPerKey; }

    // Value observer.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    using QWidget::update;
    int numberOfCommunicateCommand() override { return 0; }
    CommunicatorCommand *commandAt(int) override { return nullptr; }
    bool hadLinkData(int linkId) override { return m_linkIds.contains(linkId); }
    QStringList keys(int linkId) override { return m_keysPerLink.value(linkId); }
    QList<int> MultiConnectInterfaceTags() override;
    // The commands each link polls for the table, ready once the table ran
    // its run-time preparation; the values reach the table through them.
    QList<KLinkCommands *> linkCommands() const;

    // Active reading and its cache.
    void initRuntime();
    void triggerActiveRead();
    int activeReadCounter() const { return m_activeReadCounter; }
    int cachedValue(int row, int column) const { return m_cache.value({row, column}).first; }
    bool isCacheUpdated(int row, int column) const { return m_cache.value({row, column}).second; }
    void setIsCacheUpdated(int row, int column, bool updated);
    void setDataToCache(int row, int column, int value) { m_cache.insert({row, column}, {value, true}); }
    void clearCurrentPageCache();
    void clearAllCache();

    // Presses and entries.
    Cell editedCell() const { return m_editedCell; }
    Cell lastPressedButton() const { return m_lastPressedButton; }
    QString numericCellDisplayText(int row, int column) const;
    void connectkActions(QObject *receiver, const char *slot) override;

    // Row colouring by group.
    int rowColorAlternateColumn();
    int testModeButtonColumn();
    QList<int> rowColorAlternateColumnValues() const;
    void updateRowBrushSerial();
    QBrush alternateBrush(int row) const;
    // The test mode button of a row whose group began above is hidden.
    bool isHiddenTestModeButton(int row, int column);

    // Numbers as a numeric cell shows them: `totalDigits` digits of which
    // `decimals` behind the point; float tags get their decimals as zeros.
    static QString formatNumber(int value, int totalDigits, int decimals, bool floatTag);
    // 0 and 1 whole numbers, 2 and 3 floats, by the tag's data type.
    int readNumType(int tagId);

    // Texts.
    QVector<int> getI18nStringIds() override;
    I18nString getI18nString(int id) override;
    void setI18nString(int id, int language, QString &text) override;
    void renewI18nStringIds() override;
    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    // Streams.
    void tableDataExport(KDataStream &stream);
    void tableDataImport(KDataStream &stream);
    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

signals:
    void cellStateChanged(KACTION_PACKDATA action);

public slots:
    void numericKeyboardValueChanged(QString valueString);
    void refreshCurrentPageData();
    void sendGroupCircuits();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawGrid(QPainter &painter) override;

private slots:
    void updateCurrentPageFromCache();

private:
    TagSystem *projectTags();
    // The first row of the page the progressive read has reached whose
    // cells are not all read; -1 when there is none.
    int nextRowToRead() const;
    void readRow(int row, TagSystem *tags);
    void pressButton(int row, int column);
    void pressNumericInput(int row, int column);
    // Runs `change` on every text of the table (heads, then the texts of
    // text, indicator and button cells) and stores them back; stops when it
    // answers true.
    void forEachText(const std::function<bool(I18nString &)> &change);
    int resolveColumn(const QString &text, int &resolved);
    void collectLinkCommands();
    void addLinkCommand(int linkId, const CommunicatorCommand &command);
    void writeExtraData();
    void applyExtraData();

    void drawContextWidget(QPainter &painter);
    void drawCell(QPainter &painter, int dataRow, int displayRow, int column);
    void drawText(QPainter &painter, int dataRow, int displayRow, int column);
    void drawLamp(QPainter &painter, int dataRow, int displayRow, int column);
    void drawButton(QPainter &painter, int dataRow, int displayRow, int column);
    void drawNumeric(QPainter &painter, int dataRow, int displayRow, int column, bool input);
    void drawNumericSpecialEffect(QPainter &painter, int effect, const QRect &rect, const QBrush &background);
    // The state's background, icon and text in a cell.
    void drawState(QPainter &painter, const QRect &rect, const QBrush &background, const QIcon &icon,
                   const QColor &textColour, const KWidgetTableCell &cell, const QString &text);
    QBrush qbrush(const KColor &colour, const QRect &rect);

    KWidgetTableModel m_model;
    KWidgetTableGlobalResource m_globalResource;
    KWidgetTableLampData m_lampData;
    KWidgetTableButtonData m_buttonData;
    KWidgetTableNumericData m_numericInputData;
    KWidgetTableNumericData m_numericDisplayData;
    KWidgetTableTextData m_textData;
    int m_rowColorStyle = 0;
    ColorAlterByGroupData m_groupColours;
    int m_displayRowLimitTag = -1;
    int m_displayRowLimit = -1;
    bool m_readActively = false;
    int m_refreshInterval = 0;
    int m_cellRowHeight = DefaultRowHeight;
    QMap<QString, QString> m_extraData;

    QSet<int> m_linkIds;
    QMap<int, QStringList> m_keysPerLink;
    QMap<QString, QList<Cell>> m_cellsPerKey;
    QMap<Cell, QPair<int, bool>> m_cache;
    int m_activeReadCounter = -1;
    bool m_forceRefresh = false;
    Cell m_editedCell{0, 0};
    Cell m_lastPressedButton{-1, -1};
    QList<bool> m_rowBrushFlags;
    bool m_rowBrushesDirty = true;
    int m_groupColumn = -1;
    int m_testModeColumn = -1;
    CommunicatorCommand m_rowLimitCommand = CommunicatorCommand::defaultCommand();
    TagSystem *m_tags = nullptr;
    std::vector<std::unique_ptr<KLinkCommands>> m_linkCommands;
    ClockTimer m_firstReadTimer;
    ClockTimer m_readTimer;
    ClockTimer m_nextRowTimer;
};

#endif // KWIDGETTABLE_H
