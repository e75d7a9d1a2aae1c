#include "hustoverflowworker.h"

#include "khost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

void HustOverflowWorker::showOverflowMsg(int num)
{
    QPointer<QDialog> dialog = new QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    QFont font = dialog->font();
    font.setFamily(QStringLiteral("unifont"));
    dialog->setFont(font);
    dialog->setWindowTitle(tr("Overflow"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(5);
    auto *frame = new QFrame(dialog);
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(5);
    row->addWidget(new QLabel(tr("There are %1 registers to read. It is overflow, Please check it.").arg(num), frame));
    layout->addWidget(frame);
    auto *close = new QPushButton(tr("Close"), frame);
    close->setMinimumSize(75, 41);
    connect(close, &QPushButton::clicked, dialog.data(), &QDialog::close);
    layout->addWidget(close);
    dialog->show();

    KScreenControllerInterface *controller = KHost::screenController();
    if (!controller) {
        delete dialog;
        return;
    }
    const int x = (controller->panelWidth() - dialog->width()) / 2;
    const int y = (controller->panelHeight() - dialog->height()) / 2;
    dialog->setGeometry(x, y, 500, 150);
    controller->addZQDiaolg(dialog, QPoint(x, y), true);

    while (dialog && !dialog->isHidden() && !KHost::isExit())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::DialogExec);
    m_showing = false;
    delete dialog;
}
