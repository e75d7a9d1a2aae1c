#ifndef KRECIPESELECTOR_H
#define KRECIPESELECTOR_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolbaseobject.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class RecipeServiceInterfaceForWidget;
class ScrollBar;
class TagSystem;

// Chooses a recipe group and a recipe of it from the recipe service. The
// position of the chosen group and the row of the chosen recipe go to two
// index tags, a notify tag gets 1, and setRcpGrpID_RcpID_Change tells the
// recipe runtime which recipe is current. The group shows as a combo box or,
// read-only, as its name. A device that changes the index tags moves the
// choice; a recipe row the selector does not hold is written back corrected.
class KRecipeSelector : public KControlBaseObject, public ConnectObserverInterface
{
    Q_OBJECT
    Q_PROPERTY(QString project_ptr READ projectPtr WRITE setProjectPtr)
    Q_PROPERTY(int recipeGroupID READ getRecipeGroupID WRITE setRecipeGroupID)
    Q_PROPERTY(bool showRecipeNameSelector READ isShowRcpGrpNameReadOnly WRITE setShowRcpGrpNameReadOnly)
    Q_PROPERTY(int tagID READ recipeGroupIndexTag WRITE setRecipeGroupIndexTag)
    Q_PROPERTY(int tag2ID READ recipeIndexTag WRITE setRecipeIndexTag)
    Q_PROPERTY(int notifyTag READ getNotifyTag WRITE setNotifyTag)
    Q_PROPERTY(bool useNotifyTag READ getUseNotifyTag WRITE setUseNotifyTag)
    Q_PROPERTY(int scrollBarWidth READ scrollBarWidth WRITE setScrollBarWidth)
    Q_PROPERTY(bool sortRecipeName READ sortRecipeName WRITE setSortRecipeName)
    Q_PROPERTY(QString recipeName READ getRecipeName WRITE setRecipeName)

public:
    // Item data of the boxes.
    static constexpr int GroupIdRole = Qt::UserRole;
    static constexpr int RecipeIdRole = Qt::UserRole + 1;
    static constexpr int RecipeRowRole = Qt::UserRole + 2;

    explicit KRecipeSelector(QWidget *parent = nullptr);
    ~KRecipeSelector() override;

    QString projectPtr() const { return m_projectKey; }
    void setProjectPtr(const QString &key) { m_projectKey = key; }
    int getRecipeGroupID() const { return m_groupId; }
    void setRecipeGroupID(int id) { m_groupId = id; }
    bool isShowRcpGrpNameReadOnly() const { return m_groupReadOnly; }
    void setShowRcpGrpNameReadOnly(bool readOnly);
    int scrollBarWidth() const { return m_scrollBarWidth; }
    void setScrollBarWidth(int width);
    bool sortRecipeName() const { return m_sortNames; }
    void setSortRecipeName(bool sort) { m_sortNames = sort; }
    QString getRecipeName() const { return m_recipeName; }
    void setRecipeName(const QString &name) { m_recipeName = name; }
    QString filterText() const { return m_filter; }
    void setFilterText(const QString &text) { m_filter = text; }

    // Attaches the recipe service (not owned) and rebuilds the boxes; with
    // emitLater the current choice is announced 200 ms later.
    void setRecipeService(QObject *service, bool emitLater);
    // Refreshes groups and recipes from the service; with emitChange the
    // current choice is announced.
    void createRecipeSelectorWidget(bool emitChange);
    // Refills the recipe box and makes recipe row `row` current (-1: the
    // current one), or the last when the group has fewer.
    void createRcpItemCombobox(bool emitChange, int row);
    // The row (in the service's order) of the current recipe; -1 for none.
    int getRcpRowID() const;
    void setRcpRowID(int row);
    // The recipe runtime's choices: the recipe at `row` (when held and not
    // current), the entry holding recipe `id` (when not current).
    void setRecipeItemRowID(int row);
    void setRecipeItemID(int id);
    // The group's own index tag, written after the recipe index tag.
    void setGlobalRecipeIndexTag(int id);
    int globalRecipeIndexTag() const { return m_globalIndexTag.id; }
    // Lists only the recipes whose name holds `text`.
    void filterString(const QString &text);
    // Font data of the recipe texts, also written to the debug log.
    QMap<QString, QString> getTextFontData();

    QComboBox *groupBox() const { return m_groupBox; }
    QComboBox *recipeBox() const { return m_recipeBox; }
    QLineEdit *groupText() const { return m_groupText; }
    ScrollBar *groupScrollBar() const { return m_groupBar; }
    ScrollBar *recipeScrollBar() const { return m_recipeBar; }

    QList<int> getTags() override;
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind);

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    // The group and recipe index tags as read from their link.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    CommunicatorCommand *commandAt(int index) override;

signals:
    void setRcpGrpID_RcpID_Change(int rcpGrpID, int rcpID);

public slots:
    void emitSetRcpGrpID_RcpID_Change();

private slots:
    int recipeGroupIndexTag() const { return m_groupIndexTag.id; }
    int recipeIndexTag() const { return m_recipeIndexTag.id; }
    void setRecipeGroupIndexTag(int id);
    void setRecipeIndexTag(int id);
    int getNotifyTag() const { return m_notifyTag.id; }
    bool getUseNotifyTag() const { return m_useNotifyTag; }
    void setNotifyTag(int id);
    void setUseNotifyTag(bool use) { m_useNotifyTag = use; }
    void resetLocalIndex() { m_localIndex = -1; }
    void setRecipeServiceInZQEditor();
    void rcpGrpSelectorChangeSlot();
    void rcpSelectorChangeSlot();
    void triggerNotifyTag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A tag the selector writes, with its device command.
    struct WrittenTag
    {
        int id = -1;
        CommunicatorCommand command;
    };
    enum IndexTag { GroupIndex = 0, RecipeIndex = 1 };

    RecipeServiceInterfaceForWidget *service() const;
    TagSystem *tagSystem();
    void bindTag(WrittenTag &tag, int id);
    void writeValue(WrittenTag &tag, int value);
    // The index tags the selector reads: the group's first, when set.
    QList<WrittenTag *> readTags();
    void followGroupPosition(int position);
    void followRecipeRow(int row);
    int tagValue(const WrittenTag &tag, const QByteArray &data);
    // Writes an index, unless the skip flag is set (which it clears).
    void writeTag(IndexTag kind, int value);
    void showGroupReadOnly(bool readOnly);
    // Group names, ids and the current group's recipes from the service.
    void refreshGroups();
    void refreshRecipes();

    RecipeServiceInterfaceForWidget *m_service = nullptr;
    QPointer<QObject> m_serviceObject;
    bool m_serviceIsObject = false;
    QMap<int, QString> m_groupNames;
    QList<int> m_groupIds;
    QStringList m_recipeNames;
    QList<int> m_recipeIds;
    int m_groupId = -1;
    QString m_recipeName;
    QString m_projectKey;
    bool m_groupReadOnly = true;
    WrittenTag m_groupIndexTag;
    WrittenTag m_recipeIndexTag;
    WrittenTag m_notifyTag;
    WrittenTag m_globalIndexTag;
    bool m_useNotifyTag = false;
    bool m_skipNextWrite = false;
    int m_localIndex = -1;
    QString m_filter;
    bool m_sortNames = false;
    int m_scrollBarWidth = 40;
    TagSystem *m_tagSystem = nullptr;

    QFormLayout *m_form;
    QComboBox *m_groupBox;
    QComboBox *m_recipeBox;
    QLineEdit *m_groupText;
    QLabel *m_groupLabel;
    QLabel *m_groupTextLabel;
    QLabel *m_recipeLabel;
    ScrollBar *m_groupBar;
    ScrollBar *m_recipeBar;
};

#endif // KRECIPESELECTOR_H
