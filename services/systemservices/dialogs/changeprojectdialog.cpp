/*
 * Builds a frameless list of the package files in one folder and runs it in a modal loop of its
 * own. The constructor wires the buttons by object name; exec() pumps events until m_closed leaves
 * 0, and both the close button and closeEvent() end the loop by setting that flag. The change
 * button leaves the loop running: it takes the selected path, has ProjectPackage check it, and
 * sets the application property before it posts the event, so the path is in place when the event
 * is delivered.
 */
#include "changeprojectdialog.h"

#include "drivelist.h"
#include "kbuzzer.h"
#include "khost.h"
#include "messageboxhook.h"
#include "projectpackage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

ChangeProjectDialog::ChangeProjectDialog(QWidget *parent)
    : QDialog(parent)
    , m_view(new QTreeView(this))
    , m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("ChangeProjectDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(442, 340);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_view->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_view);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *change = new QPushButton(tr("Change!"), this);
    change->setObjectName(QStringLiteral("pushButton_change"));
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButton_close"));
    for (QPushButton *button : {change, close}) {
        button->setFixedSize(101, 51);
        buttons->addWidget(button);
        connect(button, &QPushButton::pressed, this, &ChangeProjectDialog::makeBeep);
    }
    layout->addLayout(buttons);
    // Finds the on_..._clicked slots through the object names, so the buttons must be named and be
    // children of the dialog by now; a changed name on either side leaves the button without its
    // action.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::FramelessWindowHint);

    if (QObject *controller = KHost::screenController())
        setFixedSize(controller->property("panelWidth").toInt(), controller->property("panelHeight").toInt());

    const QString folder = DriveList::flashFolder();
    QDir().mkpath(folder);
    m_model->setReadOnly(true);
    // Without QDir::Dirs a folder is not listed even when its name ends in ".wxn".
    m_model->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_model->setNameFilters({QStringLiteral("*.wxn")});
    // Hides the files that fail the name filter; the model's default would show them greyed out.
    m_model->setNameFilterDisables(false);
    m_model->setRootPath(folder);
    m_view->setModel(m_model);
    m_view->setRootIndex(m_model->index(folder));
    for (int column = 0; column < 4; ++column)
        m_view->setColumnWidth(column, column == 0 ? 300 : 100);
    m_view->setColumnHidden(2, true);
}

int ChangeProjectDialog::exec()
{
    const QPointer<QObject> controller = KHost::screenController();
    QWidget *frame = nullptr;
    if (controller)
        QMetaObject::invokeMethod(controller.data(), "addZQDiaolg", Qt::DirectConnection, Q_RETURN_ARG(QWidget *, frame),
                                  Q_ARG(QWidget *, this), Q_ARG(QPoint, QPoint(0, 0)), Q_ARG(bool, false));
    // Without a frame of the host the dialog shows as a window of its own.
    QWidget *shown = frame ? frame : this;
    // Centres in the parent, an odd remainder rounding up: 801 - 442 = 359 gives (359 + 1) / 2 =
    // 180.
    if (QWidget *parent = shown->parentWidget())
        shown->move((parent->width() - shown->width() + 1) / 2, (parent->height() - shown->height() + 1) / 2);
    shown->setVisible(true);
    // Cleared on each run, so a dialog that was closed before can be executed again.
    m_closed = 0;
    // An event handled in the loop may delete the dialog; the guarded pointer keeps m_closed from
    // being read after that, and a deleted dialog counts as closed.
    const QPointer<ChangeProjectDialog> self(this);
    while (self && m_closed == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::DialogExec);
        // Looked at only after processEvents() returns, and that call blocks while there are no
        // events: a host exit is noticed with the next event.
        if (KHost::isExit())
            return self ? m_closed : 0;
    }
    return self ? m_closed : 1;
}

void ChangeProjectDialog::closeEvent(QCloseEvent *event)
{
    m_closed = 1;
    QDialog::closeEvent(event);
}

void ChangeProjectDialog::on_pushButton_close_clicked()
{
    m_closed = 1;
}

// A chosen package is checked before the host gets it.
void ChangeProjectDialog::on_pushButton_change_clicked()
{
    QString path;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes()) {
        // A selected row can give one index per column, so only column 0 counts. With several
        // files selected the last one in the list wins.
        if (index.column() == 0 && !m_model->isDir(index)) {
            qDebug() << "dialog choose:" << index.data().toString();
            path = m_model->filePath(index);
        }
    }
    if (path.isEmpty())
        return;
    const QString problem = ProjectPackage::problem(path);
    if (!problem.isEmpty()) {
        MessageBoxHook::warning(this, tr("Change Project"), problem);
        return;
    }
    QCoreApplication::instance()->setProperty("LocalUpdatePath", path);
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Type(UpdateEventType)));
}

void ChangeProjectDialog::makeBeep()
{
    KBuzzer::getInstance()->makeSound(AbstractBuzzerInterface::PressBeep);
}
