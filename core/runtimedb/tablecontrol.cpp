/*
 * Joins a SQL table model, an editing delegate and a grid in one widget. The constructor builds
 * and connects the controls, but the grid has no model until initModelByTable names a table. Which
 * columns are visible is kept in the model's schema: the column dialog works on that schema and
 * updateColumns carries it over to the grid. The navigating buttons send key presses to the grid,
 * so its own cursor handling does the moving.
 */
#include "tablecontrol.h"

#include "buttonbuzzer.h"
#include "checkablesqltablemodel.h"
#include "columnsettingdialog.h"
#include "tabledelegate.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Holds pointers to the controls that other methods need. The widgets belong to their Qt parents,
// so freeing this struct deletes none of them. It is complete only here, which is why the
// destructor of TableControl must be defined here too.
struct TableControlUi
{
    QPushButton *btnColumn = nullptr;
    QTableView *tableView = nullptr;
    QGroupBox *groupNavigatingButtons = nullptr;
    QList<QPushButton *> navigatingButtons;
    QLineEdit *filterEdit = nullptr;
    QPushButton *filterButton = nullptr;
};

namespace {

// Name of the dynamic property that setupUi puts on each navigating button and functionKeyProcess
// reads back.
const char SendKeyProperty[] = "SendKey";

// One row of the button table. The text is only marked for translation here and translated when
// the button is made; sendKey must be a name that keyOfSendKey knows, or a click does nothing but
// beep.
struct NavigatingButton
{
    const char *objectName;
    const char *text;
    const char *sendKey;
};

// In the order they stand in the row.
const NavigatingButton navigatingButtons[] = {
    {"btnLeft", QT_TRANSLATE_NOOP("TableControl", "Left"), "Left"},
    {"btnRight", QT_TRANSLATE_NOOP("TableControl", "Right"), "Right"},
    {"btnUp", QT_TRANSLATE_NOOP("TableControl", "Up"), "Up"},
    {"btnDown", QT_TRANSLATE_NOOP("TableControl", "Down"), "Down"},
    {"btnHome", QT_TRANSLATE_NOOP("TableControl", "Home"), "Home"},
    {"btnEnd", QT_TRANSLATE_NOOP("TableControl", "End"), "End"},
    {"btnPageUp", QT_TRANSLATE_NOOP("TableControl", "Page Up"), "PageUp"},
    {"btnPageDown", QT_TRANSLATE_NOOP("TableControl", "Page Down"), "PageDown"},
};

// Maps the name a button carries to its Qt key code; 0 means that the name is unknown.
int keyOfSendKey(const QString &sendKey)
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("Up"), Qt::Key_Up},         {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Left"), Qt::Key_Left},     {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("PageUp"), Qt::Key_PageUp}, {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Home"), Qt::Key_Home},     {QStringLiteral("End"), Qt::Key_End},
    };
    return keys.value(sendKey, 0);
}

} // namespace

// The delegate keeps its own copy of the schema, so later visibility changes in the model's schema
// do not reach it; it needs only the column types. setupUi must run before connectChilds, which
// uses the pointers it fills.
TableControl::TableControl(const TableSchema &schema, QSqlDatabase &db, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<TableControlUi>())
    , m_model(std::make_unique<CheckableSqlTableModel>(schema, db))
    , m_delegate(std::make_unique<TableDelegate>(schema))
{
    setupUi();
    connectChilds();
    // The view does not take ownership of a delegate, so m_delegate has to outlive its use here.
    m_ui->tableView->setItemDelegate(m_delegate.get());
    m_ui->tableView->setSortingEnabled(true);
}

TableControl::~TableControl()
{
    // The grid goes with the widget's children, after the model and the
    // delegate it shows; let it forget them first.
    m_ui->tableView->setModel(nullptr);
    m_ui->tableView->setItemDelegate(nullptr);
}

// Builds the groups from top to bottom; the order of the addWidget calls on the main layout is the
// order on screen.
void TableControl::setupUi()
{
    setObjectName(QStringLiteral("TableControl"));
    setWindowTitle(tr("Form"));
    resize(722, 519);
    auto *layout = new QVBoxLayout(this);

    auto *general = new QGroupBox(tr("General"), this);
    auto *generalLayout = new QHBoxLayout(general);
    generalLayout->addStretch();
    m_ui->btnColumn = new QPushButton(tr("Column..."), general);
    m_ui->btnColumn->setObjectName(QStringLiteral("btnColumn"));
    m_ui->btnColumn->setIconSize(QSize(32, 32));
    generalLayout->addWidget(m_ui->btnColumn);
    layout->addWidget(general);

    m_ui->tableView = new QTableView(this);
    m_ui->tableView->setObjectName(QStringLiteral("tableView"));
    layout->addWidget(m_ui->tableView);

    m_ui->groupNavigatingButtons = new QGroupBox(tr("Control"), this);
    m_ui->groupNavigatingButtons->setObjectName(QStringLiteral("groupNavigatingButtons"));
    auto *navigatingLayout = new QHBoxLayout(m_ui->groupNavigatingButtons);
    for (const NavigatingButton &description : navigatingButtons) {
        // The translation context of tr here is TableControl, the same as in the marks of the
        // button table; a different context there would leave the texts untranslated.
        auto *button = new QPushButton(tr(description.text), m_ui->groupNavigatingButtons);
        button->setObjectName(QLatin1String(description.objectName));
        // Each button carries its own key name, which lets a single slot serve the whole row.
        button->setProperty(SendKeyProperty, QLatin1String(description.sendKey));
        navigatingLayout->addWidget(button);
        m_ui->navigatingButtons.append(button);
    }
    layout->addWidget(m_ui->groupNavigatingButtons);

    // The filter row is laid out but has no function.
    auto *filter = new QGroupBox(tr("Filter"), this);
    auto *filterLayout = new QHBoxLayout(filter);
    m_ui->filterEdit = new QLineEdit(filter);
    m_ui->filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterLayout->addWidget(m_ui->filterEdit);
    filterLayout->addStretch();
    m_ui->filterButton = new QPushButton(tr("Filter"), filter);
    m_ui->filterButton->setObjectName(QStringLiteral("pushButton_2"));
    filterLayout->addWidget(m_ui->filterButton);
    layout->addWidget(filter);
}

void TableControl::connectChilds()
{
    connect(m_ui->btnColumn, &QPushButton::clicked, this, &TableControl::setColumns);
    // qAsConst keeps the loop from detaching the shared list and copying it.
    for (QPushButton *button : qAsConst(m_ui->navigatingButtons))
        connect(button, &QPushButton::clicked, this, &TableControl::functionKeyProcess);
}

// The column visibility comes last because the grid has no columns to hide before the model is
// set. Calling this again points the same model at another table.
void TableControl::initModelByTable(const QString &table)
{
    m_model->setTable(table);
    m_model->select();
    m_ui->tableView->setModel(m_model.get());
    updateColumns();
}

void TableControl::showNavigatingButtons(bool show)
{
    m_ui->groupNavigatingButtons->setVisible(show);
}

// Schema entry i governs grid column i. Columns past the end of the schema are not touched and so
// stay visible.
void TableControl::updateColumns()
{
    const TableSchema *schema = m_model->schema();
    for (int i = 0; i < schema->count(); ++i)
        m_ui->tableView->setColumnHidden(i, !schema->isShow(i));
}

void TableControl::setColumns()
{
    ButtonBuzzer::keyBeep();
    ColumnSettingDialog dialog(m_model->schema(), this);
    dialog.setModal(true);
    // exec returns only when the dialog is closed, and the grid is then refreshed whether the user
    // accepted or cancelled.
    dialog.exec();
    updateColumns();
}

void TableControl::functionKeyProcess()
{
    ButtonBuzzer::keyBeep();
    // sender() is null when the slot is called directly instead of through a signal; there is then
    // no button to take a key from.
    const QObject *button = sender();
    if (!button)
        return;
    // A "Page Down" button carries "PageDown", which becomes Qt::Key_PageDown. A sender without
    // the property yields an empty name and thus 0.
    const int key = keyOfSendKey(button->property(SendKeyProperty).toString());
    if (key == 0)
        return;
    // sendEvent delivers before it returns, so the event may live on the stack; postEvent would
    // need one on the heap. It goes straight to the grid, whichever widget has the focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
    QCoreApplication::sendEvent(m_ui->tableView, &press);
}
