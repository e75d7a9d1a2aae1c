#ifndef KTRACEPAD_H
#define KTRACEPAD_H

#include "armbool.h"
#include "kcontrolbaseobject.h"

#include <QList>

class QLabel;
class RecipeServiceInterfaceForWidget;
class TagSystem;
class WorkingArea;

// The compiled record of a trace pad.
struct armKTracePadData
{
    armBool showFillPointMarker = false;
    armBool showRawData = false;
    char padding[2] = {0, 0};
    int indentSize = 5;
    int regionSize = 20;
    int tagId = -1;
    armKControlBaseObject common;
};
static_assert(sizeof(armKTracePadData) == 120, "trace pad record size");
static_assert(offsetof(armKTracePadData, indentSize) == 4 && offsetof(armKTracePadData, common) == 16,
              "trace pad record layout");

// Traces a two-sided outline and hands it to a machine: the operator draws
// the left and right edge on the working area, Create turns them into one
// edge value per band and a glue line inside, the arrows correct single
// bands, Save and Load keep the edges in a recipe and Write sends the glue
// points to the tag named "TracePadTag".
class KTracePad : public KControlBaseObject
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ getTagID WRITE setTagID)

public:
    // The tag that receives the glue points.
    static const QString &deviceTagName();

    explicit KTracePad(QWidget *parent = nullptr);
    ~KTracePad() override;

    WorkingArea *workingArea() const { return m_area; }
    QLabel *regionLabel() const { return m_regionLabel; }

    // The tag id; while it is -1, the id of "TracePadTag" once there is one.
    int getTagID();
    void setTagID(int id) { m_tagId = id; }
    QList<int> getTags() override;
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int) { return {}; }
    bool runCompile(QStringList &, QStringList &) { return true; }

    void setFontPen(const KPen &) override {}

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

public slots:
    void slotClear();
    void slotCreateCurve();
    void slotMRight(int i = 1);
    void slotMLeft(int i = 1);
    void slotMRight1() { slotMRight(1); }
    void slotMLeft1() { slotMLeft(1); }
    void slotMRight2() { slotMRight(5); }
    void slotMLeft2() { slotMLeft(5); }
    void slotShowFillPointMarker(bool show);
    void slotShowRawData(bool show);
    void slotIndentSize(int size);
    void slotRegionSize(int size);
    void slotLoadData();
    void slotSaveData();
    void slotWritePLC();
    void slotShowRegionLabel(int bands);

private:
    // A recipe group and a recipe as the recipe service counts them.
    struct RecipeChoice
    {
        int groupPosition = -1;
        int recipePosition = -1;
    };

    TagSystem *tagSystem();
    QWidget *buildPanel();
    // Asks for a group with a field per band edge and a recipe of it;
    // false when there is none or the operator cancels.
    bool chooseRecipe(RecipeChoice &choice);
    // The glue points as the device takes them: x and y of every left
    // point, then of every right point.
    QList<int> glueData() const;

    int m_tagId = -1;
    WorkingArea *m_area;
    QLabel *m_regionLabel = nullptr;
    RecipeServiceInterfaceForWidget *m_recipes = nullptr;
    TagSystem *m_tagSystem = nullptr;
};

#endif // KTRACEPAD_H
