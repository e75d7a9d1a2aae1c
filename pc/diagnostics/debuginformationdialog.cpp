/*
 * Sets up the dialog in two steps: setupUi() builds the frame with two empty placeholder pages and
 * the button box, then the constructor swaps the placeholders for the working pages. The buttons
 * are wired to accept() and reject(), so the dialog's result tells which one closed it.
 */
#include "debuginformationdialog.h"

#include "communicatorinfoform.h"
#include "debuginformationform.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

struct DebugInformationDialogUi
{
    QVBoxLayout *verticalLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *tab = nullptr;
    QWidget *tab_2 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog)
    {
        dialog->setObjectName(QStringLiteral("DebugInformationDialog"));
        dialog->resize(400, 300);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        tabWidget = new QTabWidget(dialog);
        tabWidget->setObjectName(QStringLiteral("tabWidget"));
        // Made without a parent; addTab() puts the page under the tab widget, which then owns it.
        // The titles follow below, placed by indexOf().
        tab = new QWidget;
        tab->setObjectName(QStringLiteral("tab"));
        tabWidget->addTab(tab, QString());
        tab_2 = new QWidget;
        tab_2->setObjectName(QStringLiteral("tab_2"));
        tabWidget->addTab(tab_2, QString());
        verticalLayout->addWidget(tabWidget);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
        verticalLayout->addWidget(buttonBox);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Holds for the placeholders only: after clear() the first page added becomes current, so
        // the dialog opens on page 0.
        tabWidget->setCurrentIndex(1);
        dialog->setWindowTitle(DebugInformationDialog::tr("Dialog"));
        tabWidget->setTabText(tabWidget->indexOf(tab), DebugInformationDialog::tr("Change Screen"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), DebugInformationDialog::tr("Communicator"));
    }
};

DebugInformationDialog::DebugInformationDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<DebugInformationDialogUi>())
{
    m_ui->setupUi(this);
    // The form's two pages give way to the runtime's own (they stay, hidden,
    // in the tab widget until the dialog goes).
    m_ui->tabWidget->clear();
    // A new form for each dialog, owned by the tab widget and deleted with it.
    m_ui->tabWidget->addTab(new DebugInformationForm, QStringLiteral("Performance"));
    m_ui->tabWidget->addTab(new CommunicatorInfoForm, QStringLiteral("Communicator"));
}

// Needs the complete DebugInformationDialogUi, which the header only declares.
DebugInformationDialog::~DebugInformationDialog() = default;
