/*
 * Builds the page's widget tree in the constructor and keeps pointers to the widgets in a struct
 * defined in this source. Four rows go top to bottom into one vertical layout: link choice, global
 * table, screen table and command line. Qt's parent-child ownership frees the widgets, and no
 * signal is connected here.
 */
#include "communicatorinfoform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

// Plain pointers to widgets owned by their Qt parents: destroying this struct deletes none of
// them.
struct CommunicatorInfoFormUi
{
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QPushButton *refreshBtn = nullptr;
    QGroupBox *groupBox = nullptr;
    QTableWidget *globalTable = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QTableWidget *screenTable = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *runBtn = nullptr;
};

namespace {

// The parent owns the new widget. The object name is what findChild() looks up, so changing a name
// breaks such lookups.
template<typename Widget>
Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The layout starts without a parent; addLayout() later hands it to the outer layout, which then
// owns it.
template<typename Layout>
Layout *namedLayout(const char *name)
{
    auto *layout = new Layout;
    layout->setObjectName(QLatin1String(name));
    return layout;
}

} // namespace

CommunicatorInfoForm::CommunicatorInfoForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<CommunicatorInfoFormUi>())
{
    setObjectName(QStringLiteral("CommunicatorInfoForm"));
    resize(598, 487);
    setWindowTitle(tr("Form"));
    auto *verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));

    auto *horizontalLayout = namedLayout<QHBoxLayout>("horizontalLayout");
    m_ui->label = named<QLabel>(this, "label");
    m_ui->label->setText(tr("Communicator: "));
    m_ui->comboBox = named<QComboBox>(this, "comboBox");
    m_ui->refreshBtn = named<QPushButton>(this, "refreshBtn");
    m_ui->refreshBtn->setText(tr("Refresh"));
    horizontalLayout->addWidget(m_ui->label);
    horizontalLayout->addWidget(m_ui->comboBox);
    // The expanding spacer takes the spare width and so keeps the refresh button at the right
    // edge.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(m_ui->refreshBtn);
    verticalLayout_3->addLayout(horizontalLayout);

    m_ui->groupBox = named<QGroupBox>(this, "groupBox");
    m_ui->groupBox->setTitle(tr("Global Command"));
    // Built on the group box, so that the table is laid out inside the frame and not directly in
    // the form.
    auto *verticalLayout = new QVBoxLayout(m_ui->groupBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_ui->globalTable = named<QTableWidget>(m_ui->groupBox, "globalTable");
    verticalLayout->addWidget(m_ui->globalTable);
    verticalLayout_3->addWidget(m_ui->groupBox);

    m_ui->groupBox_2 = named<QGroupBox>(this, "groupBox_2");
    m_ui->groupBox_2->setTitle(tr("Screen Command"));
    auto *verticalLayout_2 = new QVBoxLayout(m_ui->groupBox_2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_ui->screenTable = named<QTableWidget>(m_ui->groupBox_2, "screenTable");
    verticalLayout_2->addWidget(m_ui->screenTable);
    verticalLayout_3->addWidget(m_ui->groupBox_2);

    auto *horizontalLayout_2 = namedLayout<QHBoxLayout>("horizontalLayout_2");
    m_ui->label_2 = named<QLabel>(this, "label_2");
    m_ui->label_2->setText(tr("CMD: "));
    m_ui->lineEdit = named<QLineEdit>(this, "lineEdit");
    m_ui->runBtn = named<QPushButton>(this, "runBtn");
    m_ui->runBtn->setText(tr("Run"));
    horizontalLayout_2->addWidget(m_ui->label_2);
    horizontalLayout_2->addWidget(m_ui->lineEdit);
    horizontalLayout_2->addWidget(m_ui->runBtn);
    verticalLayout_3->addLayout(horizontalLayout_2);
}

// Defined where CommunicatorInfoFormUi is complete, as unique_ptr needs the full type to delete
// it.
CommunicatorInfoForm::~CommunicatorInfoForm() = default;
