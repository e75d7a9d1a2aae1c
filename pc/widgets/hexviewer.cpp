#include "hexviewer.h"

#include "binfilereader.h"
#include "binviewwidget.h"
#include "messageboxhook.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

HexViewer::HexViewer(QWidget *parent)
    : QDialog(parent)
    , m_view(new BinViewWidget(this))
{
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                   | Qt::WindowStaysOnTopHint);
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setBytesPerLine(4);
    layout->addWidget(m_view);

    auto *buttons = new QHBoxLayout;
    const struct
    {
        const char *text;
        void (HexViewer::*slot)();
    } actions[] = {{QT_TR_NOOP("4 Bytes"), &HexViewer::widgetChangeDWRow},
                   {QT_TR_NOOP("8 Bytes"), &HexViewer::widgetChangeDoubleDWRow},
                   {QT_TR_NOOP("page up"), &HexViewer::widgetUp},
                   {QT_TR_NOOP("page down"), &HexViewer::widgetDown}};
    for (const auto &action : actions) {
        auto *button = new QPushButton(tr(action.text), this);
        button->setMinimumSize(26, 26);
        connect(button, &QPushButton::clicked, this, action.slot);
        buttons->addWidget(button);
    }
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setMinimumSize(26, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    m_view->setReader(nullptr);
}

HexViewer::~HexViewer()
{
    // The view reads from the reader until it goes.
    m_view->setReader(nullptr);
}

bool HexViewer::viewFile(const QString &path)
{
    auto reader = std::make_unique<BinFileReader>();
    if (!reader->open(path)) {
        MessageBoxHook::critical(this, QStringLiteral("Error"),
                                 QStringLiteral("An error occured while opening file: \n\n") + reader->errorString());
        m_reader = std::move(reader);
        return false;
    }
    setWindowTitle(path);
    m_view->setReader(reader.get());
    m_reader = std::move(reader);
    return true;
}

void HexViewer::widgetChangeDWRow()
{
    m_view->setBytesPerLine(4);
}

void HexViewer::widgetChangeDoubleDWRow()
{
    m_view->setBytesPerLine(8);
}

void HexViewer::widgetUp()
{
    m_view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void HexViewer::widgetDown()
{
    m_view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}
