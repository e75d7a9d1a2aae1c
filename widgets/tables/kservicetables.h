#ifndef KSERVICETABLES_H
#define KSERVICETABLES_H

#include "ktable.h"

// The data of one recipe, from the recipe runtime; its recipe id comes
// only from the settings stream or the compiled record.
class KRecipeTable : public KTable
{
    Q_OBJECT
    // The project compiler's side of the recipe id.
    Q_PROPERTY(int recipeID READ recipeID WRITE setRecipeID DESIGNABLE false STORED false)

public:
    explicit KRecipeTable(QWidget *parent = nullptr);

    int recipeID() const { return m_recipeId; }
    void setRecipeID(int id) { m_recipeId = id; }
    QStringList defaultHeadNames() override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

protected:
    KTableModelInterface *previewSource() override;

private:
    int m_recipeId = 0;
};

// The links and stations of the project with their communication settings.
class KDeviceInformationTable : public KTable
{
    Q_OBJECT

public:
    explicit KDeviceInformationTable(QWidget *parent = nullptr);

    QStringList defaultHeadNames() override;

protected:
    KTableModelInterface *previewSource() override;
};

// The users of the security service. A press on a cell reports the row's
// data index; it makes no key beep. Selection and paging work on release
// as in every table.
class KUserSecurityTable : public KTable
{
    Q_OBJECT

public:
    explicit KUserSecurityTable(QWidget *parent = nullptr);

    QStringList defaultHeadNames() override;

protected:
    KTableModelInterface *previewSource() override;
    void mousePressEvent(QMouseEvent *event) override;
};

#endif // KSERVICETABLES_H
