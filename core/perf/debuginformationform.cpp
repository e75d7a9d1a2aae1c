/*
 * Builds a page with two buttons above a text browser and shows the recorder's snaps in it. The
 * child widgets get object names, and connectSlotsByName at the end of the constructor ties their
 * signals to the on_<name>_clicked slots. Text is fetched from PerformanceInfoCenter at a click,
 * so snaps taken later appear at the next click.
 */
#include "debuginformationform.h"

#include "performanceinfocenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// Plain pointers: the widgets belong to their Qt parents, and deleting this struct does not delete
// them.
struct DebugInformationFormUi
{
    QPushButton *performButton = nullptr;
    QPushButton *clearButton = nullptr;
    QTextBrowser *textBrowser = nullptr;
};

namespace {

// The page keeps a light look whatever the application's theme is.
QPalette lightPalette()
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor dark(127, 127, 127);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, black);
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::ButtonText, black);
        palette.setColor(group, QPalette::Shadow, black);
        palette.setColor(group, QPalette::Button, white);
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, white);
        palette.setColor(group, QPalette::BrightText, white);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::AlternateBase, white);
        palette.setColor(group, QPalette::Dark, dark);
        palette.setColor(group, QPalette::Mid, QColor(170, 170, 170));
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        palette.setColor(group, QPalette::ToolTipText, black);
    }
    // Has to follow the loop, which gives the disabled group black text as well; these lines then
    // turn it to grey 127.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dark);
    palette.setColor(QPalette::Disabled, QPalette::Text, dark);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dark);
    return palette;
}

} // namespace

DebugInformationForm *DebugInformationForm::instance()
{
    // Made at the first call, which needs a running QApplication, and never deleted, so no widget
    // is destroyed during static cleanup.
    static DebugInformationForm *form = new DebugInformationForm;
    return form;
}

DebugInformationForm::DebugInformationForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<DebugInformationFormUi>())
{
    setObjectName(QStringLiteral("DebugInformationForm"));
    setWindowTitle(tr("Form"));
    resize(631, 441);
    setPalette(lightPalette());

    auto *frame = new QFrame(this);
    auto *buttonRow = new QHBoxLayout;
    m_ui->performButton = new QPushButton(tr("Performance"), frame);
    // The name has to match the middle of on_performButton_clicked, or the button stays
    // unconnected.
    m_ui->performButton->setObjectName(QStringLiteral("performButton"));
    m_ui->clearButton = new QPushButton(tr("clear"), frame);
    m_ui->clearButton->setObjectName(QStringLiteral("clearButton"));
    buttonRow->addWidget(m_ui->performButton);
    buttonRow->addWidget(m_ui->clearButton);

    m_ui->textBrowser = new QTextBrowser(frame);
    m_ui->textBrowser->setObjectName(QStringLiteral("textBrowser"));

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(buttonRow);
    frameLayout->addWidget(m_ui->textBrowser);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->addWidget(frame);

    // Looks up existing children by name, so it comes after they are made and named.
    QMetaObject::connectSlotsByName(this);
}

// Defined here because unique_ptr needs the complete DebugInformationFormUi to delete it.
DebugInformationForm::~DebugInformationForm() = default;

void DebugInformationForm::on_performButton_clicked()
{
    m_ui->textBrowser->setHtml(PerformanceInfoCenter::instance()->context());
}

void DebugInformationForm::on_clearButton_clicked()
{
    // Empties the view but not the recorder; the performance button brings the same snaps back.
    m_ui->textBrowser->clear();
}

void DebugInformationForm::on_backButton_clicked()
{
    hide();
}
