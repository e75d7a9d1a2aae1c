/*
 * Builds the recipe window and keeps its table in step with the chosen group. The table is
 * replaced, not refilled, so the button handlers look up m_table at the moment of the click
 * instead of holding on to one table. Group changes, deletes and imports all come together in
 * constructTableContent, which carries the vertical page over to the new table.
 */
#include "runtimerecipevalueconfigdialog.h"

#include "abstracti18nengine.h"
#include "messageboxhook.h"
#include "recipeservice.h"
#include "recipevaluetable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RuntimeRecipeValueConfigDialog::RuntimeRecipeValueConfigDialog(RecipeService *service,
                                                               RecipeRuntimeProcessor *processor, QSize panelSize,
                                                               QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_processor(processor)
    , m_panelSize(panelSize)
    , m_groups(new QComboBox(this))
    , m_layout(new QVBoxLayout(this))
{
    // Closing destroys the window, so it must live on the heap, and a plain pointer to it dangles
    // after OK or Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    resize(panelSize);
    m_groups->setObjectName(QStringLiteral("comboBoxRecipeGroupNameSelect"));
    const QMap<int, QString> names = service->getRecipeGroupDisplayNameMapDataCache(-1);
    // The id list sets the order, and the id travels as item data, from which
    // constructTableContent reads the group. An id without a name gets an empty entry.
    for (int id : service->getRecipeGroupIDList())
        m_groups->addItem(names.value(id), id);
    m_layout->addWidget(m_groups);

    auto *edits = new QHBoxLayout;
    // Buttons given nullptr are connected further down, as their handlers are lambdas and not
    // member functions of this class.
    addButton(edits, QStringLiteral("pushButtonInsert"), tr("Insert"), nullptr);
    addButton(edits, QStringLiteral("pushButtonDelete"), tr("Delete"), &RuntimeRecipeValueConfigDialog::deleteRecipes);
    addButton(edits, QStringLiteral("pushButtonWritePLC"), tr("Write to PLC"), nullptr);
    addButton(edits, QStringLiteral("pushButtonReadPLC"), tr("Read from PLC"), nullptr);
    addButton(edits, QStringLiteral("pushButtonImport"), tr("Import"), &RuntimeRecipeValueConfigDialog::importRecipes);
    addButton(edits, QStringLiteral("pushButtonExport"), tr("Export"), nullptr);
    auto *pages = new QHBoxLayout;
    addButton(pages, QStringLiteral("pushButtonUpPage"), QStringLiteral("▲"), nullptr);
    addButton(pages, QStringLiteral("pushButtonDownPage"), QStringLiteral("▼"), nullptr);
    addButton(pages, QStringLiteral("pushButtonLeftPage"), QStringLiteral("◀"), nullptr);
    addButton(pages, QStringLiteral("pushButtonRightPage"), QStringLiteral("▶"), nullptr);
    pages->addStretch();
    addButton(pages, QStringLiteral("pushButtonOK"), tr("OK"), nullptr);
    addButton(pages, QStringLiteral("pushButtonCancel"), tr("Cancel"), nullptr);
    m_layout->addLayout(edits);
    m_layout->addLayout(pages);

    // Finds a button by its object name, so addButton must have run for it with exactly the same
    // name.
    const auto button = [this](const char *name) { return findChild<QPushButton *>(QLatin1String(name)); };
    connect(button("pushButtonInsert"), &QPushButton::clicked, this, [this] { m_table->insertRecipeItemInRuntime(); });
    connect(button("pushButtonWritePLC"), &QPushButton::clicked, this, [this] { m_table->writeToPLC(); });
    connect(button("pushButtonReadPLC"), &QPushButton::clicked, this, [this] { m_table->readFromPLC(); });
    connect(button("pushButtonExport"), &QPushButton::clicked, this, [this] { m_table->exportData(); });
    connect(button("pushButtonUpPage"), &QPushButton::clicked, this, [this] { page(&RecipeValueTable::upPage); });
    connect(button("pushButtonDownPage"), &QPushButton::clicked, this, [this] { page(&RecipeValueTable::downPage); });
    connect(button("pushButtonLeftPage"), &QPushButton::clicked, this, [this] { page(&RecipeValueTable::leftPage); });
    connect(button("pushButtonRightPage"), &QPushButton::clicked, this, [this] { page(&RecipeValueTable::rightPage); });
    connect(button("pushButtonOK"), &QPushButton::clicked, this, &QWidget::close);
    connect(button("pushButtonCancel"), &QPushButton::clicked, this, &QWidget::close);
    // Connected only after the combo box is filled: adding the first item changes the current
    // index from -1 to 0 and would build a table too early. The first table is therefore made by
    // the direct call below.
    connect(m_groups, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RuntimeRecipeValueConfigDialog::constructTableContent);
    constructTableContent();
}

void RuntimeRecipeValueConfigDialog::addButton(QHBoxLayout *row, const QString &name, const QString &text,
                                               void (RuntimeRecipeValueConfigDialog::*slot)())
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
    row->addWidget(button);
}

// A table lives for one group and one state of its recipes.
void RuntimeRecipeValueConfigDialog::constructTableContent()
{
    // Read before the old table goes. The page is kept for a change of group too, not just after
    // an edit.
    const int current = m_table ? m_table->currentVerticalPage() : 0;
    // Deleting at once is possible because the signals that lead here come from the combo box or a
    // button, not from the table. The pointer is reset before the early return, so m_table is
    // either null or a live table.
    delete m_table;
    m_table = nullptr;
    // m_service turns null when the service is destroyed, and the index is -1 when there are no
    // groups; the window then shows no table.
    if (!m_service || m_groups->currentIndex() < 0)
        return;
    m_table = new RecipeValueTable(m_service, m_processor, m_groups->currentData().toInt(),
                                   AbstractI18NEngine::getInstance()->supportLocaleCount(), this, -1, m_panelSize,
                                   false, QString(), 0, current);
    m_table->setObjectName(QStringLiteral("recipeValueTable"));
    // Position 1 is between the combo box and the button rows, which move down. The stretch of 1
    // gives the table the spare height.
    m_layout->insertWidget(1, m_table, 1);
}

void RuntimeRecipeValueConfigDialog::deleteRecipes()
{
    if (!m_table || m_table->selectedRowCount() == 0)
        return;
    // No is the default button, so a stray Enter deletes nothing.
    if (MessageBoxHook::question(this, tr("Recipe"), tr("Delete the selected recipes?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // When nothing was deleted the present table stays.
    if (m_table->deleteSelectedRecipeItem() > 0)
        constructTableContent();
}

void RuntimeRecipeValueConfigDialog::importRecipes()
{
    // Filled in by importData; the table is rebuilt only if the import succeeded and this flag is
    // still false.
    bool noFile = false;
    if (m_table && m_table->importData(noFile) && !noFile)
        constructTableContent();
}

// One member pointer serves all four page buttons. The steps require the `more` output, but
// neither it nor their result is used here.
void RuntimeRecipeValueConfigDialog::page(bool (RecipeValueTable::*step)(bool &))
{
    bool more = false;
    if (m_table)
        (m_table->*step)(more);
}
