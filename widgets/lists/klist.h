#ifndef KLIST_H
#define KLIST_H

#include "i18nstring.h"
#include "kcontrolbaseobject.h"
#include "singletagobserver.h"

#include <QList>
#include <QPair>
#include <QSize>
#include <QStringList>

class DropListButton;
class ListWidget;

// The compiled record of a list selector; the item list follows it in the
// stream.
struct armKListData
{
    int tagId = -1;
    int listType = 0;
    int mappingType = 0;
    int itemCount = 0;
    int width = 0;
    int height = 0;        // popup area included
    int popupHeight = 0;   // 0 for an open list
    int scrollBarWidth = 17;
    int itemHeight = 35;
    armKControlBaseObject common;
};
static_assert(sizeof(armKListData) == 140, "list selector record size");
static_assert(offsetof(armKListData, common) == 36, "list selector record layout");

// Picks one of a fixed set of texts and writes the number mapped to it to a
// tag (or, bitwise, that power of two), and follows the tag so that the
// item whose number the tag holds is the selected one. It is an open list,
// or a button that drops its list down or up as a popup.
class KList : public KControlBaseObject, public SingleTagObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(ListType listType READ listType WRITE setListType)
    Q_PROPERTY(int itemCount READ itemCount WRITE setItemCount)
    Q_PROPERTY(MappingType mappingType READ mappingType WRITE setMappingType)
    Q_PROPERTY(int scrollBarWidth READ scrollBarWidth WRITE setScrollBarWidth)
    Q_PROPERTY(int listItemHeight READ listItemHeight WRITE setListItemHeight)
    Q_PROPERTY(QStringList mappingValues READ mappingValues WRITE setMappingValues)
    // The item texts of the current language; the settings stream keeps
    // them with all their languages.
    Q_PROPERTY(QStringList itemTexts READ text WRITE setTexts STORED false)

public:
    enum ListType { List = 0, DropDown = 1, DropUp = 2 };
    Q_ENUM(ListType)
    enum MappingType { Numeric = 0, Bitwise = 1 };
    Q_ENUM(MappingType)

    explicit KList(QWidget *parent = nullptr);
    ~KList() override;

    // Items.
    QString textAt(int i) const;
    QStringList text() const;
    void setText(const QString &text, int i);
    void setTexts(const QStringList &texts);
    int value(int i) const;
    void setValue(int v, int i);
    int itemCount() const { return m_itemCount; }
    void setItemCount(int count);
    QStringList mappingValues() const;
    void setMappingValues(const QStringList &values);

    void setI18nString(int id, int language, QString &text) override;
    I18nString getI18nString(int id) override;
    QVector<int> getI18nStringIds() override;
    void renewI18nStringIds() override;
    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    // Tag and observer side.
    void setTagID(int id);
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    using QWidget::update;
    QList<int> getTags() override { return {getActivationTag(), m_tagId}; }
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind);
    // The project compile check: false with a text in `errors` or `warnings`.
    bool runCompile(QStringList &errors, QStringList &warnings);

    // Look and geometry.
    ListType listType() const { return m_listType; }
    void setListType(ListType type);
    MappingType mappingType() const { return m_mappingType; }
    void setMappingType(MappingType type) { m_mappingType = type; }
    int scrollBarWidth() const;
    void setScrollBarWidth(int width);
    int listItemHeight() const { return m_listItemHeight; }
    void setListItemHeight(const int &height);
    void setFillBrush(const KBrush &brush) override;
    void setFontPen(const KPen &pen) override;

    // The rows: the open list, or the popup of the drop button; null until
    // the selector is restored from its compiled record.
    ListWidget *activeList() const;
    DropListButton *dropButton() const { return m_dropButton; }

    // Editor-side geometry of the drop forms.
    void setSelected(bool selected);
    void setSelectedProperties(const QSize &size, const int &dropOffset, const bool &flag);
    void changeListType();

    // Keyboard navigation.
    bool needFocus() override { return true; }
    bool canNavigate() override { return true; }
    void focusIn() override;
    void focusOut() override;
    void doNavigationAction(NavigationAction action) override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

public slots:
    // Shows item i (-1: none) without writing.
    void setCurrentIndex(int i);
    // A row chosen by touch or navigation: writes its mapped value.
    void currentIndexChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A drop button's height before there is one.
    static constexpr int DefaultButtonHeight = 30;

    bool isDropForm() const { return m_listType != List; }
    // The list, or the drop button with its popup, for the list type.
    void createRows();
    int currentLanguage() const;
    // The bytes of `value` in the width of the tag's data type.
    QByteArray valueBytes(int value) const;
    void writeItems(KDataStream &stream) const;
    static QList<QPair<I18nString, int>> readItems(KDataStream &stream);
    // Takes `items` with `count` of them shown (never more than there are).
    void setItems(const QList<QPair<I18nString, int>> &items, int count);

    QList<QPair<I18nString, int>> m_items;
    int m_itemCount = 0;
    ListType m_listType = List;
    MappingType m_mappingType = Numeric;
    int m_listItemHeight = 35;
    int m_scrollBarWidth = 17;  // kept until there is a list to take it
    ListWidget *m_list = nullptr;
    DropListButton *m_dropButton = nullptr;
    bool m_selected = true;
    QSize m_selectedSize{120, 150};
    int m_dropOffset = 0;
    bool m_dropFlag = true;
    bool m_initialised = false;
};

#endif // KLIST_H
