/*
 * Lets the operator pick a recipe group and one of its recipes in two linked combo boxes. The
 * constructor only stores its arguments, so init must run once before the dialog is shown. A
 * change of group refills the recipe box, and the choice is read back from the item data.
 */
#include "loaddatadialog.h"

#include "abstracti18nengine.h"
#include "recipeserviceinterfaceforwidget.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoadDataDialog::LoadDataDialog(const QList<int> &groupIds, const QMap<int, QString> &groupNames,
                               RecipeServiceInterfaceForWidget *recipes, QWidget *parent)
    : QDialog(parent)
    , m_groupIds(groupIds)
    , m_groupNames(groupNames)
    , m_recipes(recipes)
{
}

void LoadDataDialog::init()
{
    auto *rows = new QVBoxLayout(this);
    auto addRow = [rows](QWidget *left, QWidget *right) {
        auto *row = new QHBoxLayout;
        row->addWidget(left);
        row->addWidget(right);
        rows->addLayout(row);
    };
    m_groupBox = new QComboBox(this);
    // The id travels as item data, so groupId doesn't depend on the shown name, which is empty for
    // a group missing from the map.
    for (const int id : qAsConst(m_groupIds))
        m_groupBox->addItem(m_groupNames.value(id), id);
    m_itemBox = new QComboBox(this);
    addRow(new QLabel(tr("Recipe Group:"), this), m_groupBox);
    addRow(new QLabel(tr("Recipe Item"), this), m_itemBox);
    auto *ok = new QPushButton(tr("OK"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    addRow(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_groupBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &LoadDataDialog::slotGroupChanged);
    // The first addItem made entry 0 current before the connect, so no signal listed its recipes.
    slotGroupChanged(0);
}

int LoadDataDialog::groupId() const
{
    // The box is null until init has run.
    return m_groupBox && m_groupBox->currentIndex() >= 0 ? m_groupBox->currentData().toInt() : -1;
}

int LoadDataDialog::recipePosition() const
{
    return m_itemBox && m_itemBox->currentIndex() >= 0 ? m_itemBox->currentData().toInt() : -1;
}

void LoadDataDialog::slotGroupChanged(int index)
{
    if (index < 0 || index >= m_groupBox->count() || !m_recipes)
        return;
    const int group = m_groupBox->itemData(index).toInt();
    const QStringList names =
        m_recipes->getRecipeItemListDataCache(AbstractI18NEngine::findCurrentLocaleIndex(this), group);
    // Without this the former group's recipes would stay, with positions that belong to another
    // group.
    m_itemBox->clear();
    for (int i = 0; i < names.size(); ++i)
        m_itemBox->addItem(names.at(i), i);
}

void LoadDataDialog::hideEvent(QHideEvent *event)
{
    qDebug() << "virtual void LoadDataDialog::hideEvent(QHideEvent*)";
    QDialog::hideEvent(event);
}
