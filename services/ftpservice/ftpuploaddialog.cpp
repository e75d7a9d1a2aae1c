#include "ftpuploaddialog.h"
#include "ui_ftpuploaddialog.h"

#include "abstractbuzzerinterface.h"
#include "abstractservicefactory.h"
#include "ftpservice.h"
#include "heightdelegate.h"
#include "khost.h"
#include "securityservice.h"
#include "securitywait.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileSystemModel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

struct FolderType
{
    const char *text;
    int type;
};

const FolderType FolderTypes[] = {{QT_TRANSLATE_NOOP("FtpUploadDialog", "Project"), FtpService::PROJECT},
                                  {QT_TRANSLATE_NOOP("FtpUploadDialog", "Recipe"), FtpService::RECIPE},
                                  {QT_TRANSLATE_NOOP("FtpUploadDialog", "Datalog"), FtpService::DATALOG},
                                  {QT_TRANSLATE_NOOP("FtpUploadDialog", "Screenshot"), FtpService::SCREENSHOT},
                                  {QT_TRANSLATE_NOOP("FtpUploadDialog", "Alarm"), FtpService::ALARM}};

enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Half a pixel and more goes up.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

FtpUploadDialog::FtpUploadDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FtpUploadDialog)
    , model(new QFileSystemModel(this))
{
    Q_INIT_RESOURCE(ftpservice);
    ui->setupUi(this);
    setWindowIcon(QIcon());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Shown inside a screen, it hides the screen's controls behind it.
    setAutoFillBackground(true);
    ui->pushButton_test->hide();

    connect(ui->listWidget_types, &QListWidget::itemClicked, this, &FtpUploadDialog::makeBeep);
    connect(ui->treeView, &QTreeView::clicked, this, &FtpUploadDialog::makeBeep);
    for (QPushButton *button : {ui->pushButton_host, ui->pushButton_user, ui->pushButton, ui->pushButton_2})
        connect(button, &QPushButton::pressed, this, &FtpUploadDialog::makeBeep);

    model->setReadOnly(true);
    model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    const QString root = FtpService::getPath(0);
    model->setRootPath(root);
    ui->treeView->setModel(model);
    ui->treeView->setColumnWidth(NameColumn, 300);
    ui->treeView->setColumnWidth(SizeColumn, 100);
    ui->treeView->setColumnWidth(TypeColumn, 100);
    ui->treeView->setColumnWidth(DateColumn, 100);
    ui->treeView->hideColumn(TypeColumn);
    ui->treeView->setRootIndex(model->index(root));

    makeUserMenu();
    makeHostMenu();

    FtpService *service = FtpService::getInstance();
    updateQueueCount(service->queueCount());
    updateRunningStatus(service->runningStatus());
    connect(service, &FtpService::queuCountChanged, this, &FtpUploadDialog::updateQueueCount);
    connect(service, &FtpService::runningStatusChanged, this, &FtpUploadDialog::updateRunningStatus);

    ui->treeView->setItemDelegate(new HeightDelegate(ui->treeView));
    connect(ui->listWidget_types, &QListWidget::itemSelectionChanged, this,
            &FtpUploadDialog::listWidgetSelectionChanged);
    setTypeItems();

    if (KScreenControllerInterface *controller = KHost::screenController())
        setFixedSize(controller->panelWidth(), controller->panelHeight());
    setFont(QFont(QStringLiteral("unifont")));
    QTimer::singleShot(100, this, &FtpUploadDialog::adjustSplitterSize);
}

FtpUploadDialog::~FtpUploadDialog() = default;

void FtpUploadDialog::makeUserMenu()
{
    SecurityService *security = SecurityService::instance(KHost::currentProject());
    const QString user = security->getUserID();
    qDebug() << "Current user is:" << user;
    if (user.isEmpty()) {
        ui->pushButton_user->hide();
        return;
    }
    userMenu = new QMenu(this);
    userMenu->addAction(tr("(Clear)"), this, &FtpUploadDialog::clearUserSelected);
    userMenu->addAction(user, this, &FtpUploadDialog::userSelected);
    ui->pushButton_user->setMenu(userMenu);
    connect(userMenu, &QMenu::triggered, this, &FtpUploadDialog::makeBeep);
}

void FtpUploadDialog::makeHostMenu()
{
    hostMenu = new QMenu(this);
    hostMenu->addAction(tr("(Clear)"), this, &FtpUploadDialog::clearHostSelected);
    for (const QString &host : FtpService::getInstance()->setting().hosts())
        hostMenu->addAction(host, this, &FtpUploadDialog::hostSelected);
    ui->pushButton_host->setMenu(hostMenu);
    connect(hostMenu, &QMenu::triggered, this, &FtpUploadDialog::makeBeep);
}

void FtpUploadDialog::setTypeItems()
{
    const QIcon icon(QStringLiteral(":/service/image/recipe.png"));
    for (const FolderType &folder : FolderTypes) {
        auto *item = new QListWidgetItem(icon, tr(folder.text), ui->listWidget_types);
        item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), 40));
        item->setData(Qt::UserRole, folder.type);
    }
    ui->listWidget_types->setCurrentRow(0);
}

int FtpUploadDialog::exec()
{
    KScreenControllerInterface *controller = KHost::screenController();
    QWidget *shown = controller ? controller->addZQDiaolg(this, QPoint(0, 0), false) : this;
    if (QWidget *parent = shown->parentWidget())
        shown->move(roundHalfUp((parent->width() - shown->width()) * 0.5),
                    roundHalfUp((parent->height() - shown->height()) * 0.5));
    shown->setVisible(true);
    closed = false;
    const QPointer<FtpUploadDialog> self(this);
    SecurityWait::until([self] { return !self || self->closed; });
    return self && self->closed ? 1 : 0;
}

void FtpUploadDialog::keyPressEvent(QKeyEvent *event)
{
    // Neither Escape nor Enter ends the dialog: only Close does.
    event->accept();
}

void FtpUploadDialog::closeEvent(QCloseEvent *event)
{
    closed = true;
    QDialog::closeEvent(event);
}

void FtpUploadDialog::makeBeep()
{
    if (AbstractServiceFactory *services = AbstractServiceFactory::instance()) {
        if (AbstractBuzzerInterface *buzzer = services->buzzerInterface())
            buzzer->makeSound(AbstractBuzzerInterface::PressBeep);
    }
}

void FtpUploadDialog::on_pushButton_2_clicked()
{
    closed = true;
}

void FtpUploadDialog::on_pushButton_clicked()
{
    FtpService *service = FtpService::getInstance();
    for (const QModelIndex &index : ui->treeView->selectionModel()->selectedRows(NameColumn)) {
        if (model->isDir(index)) {
            qDebug() << "upload whole directory is not supported right now!";
            continue;
        }
        service->pushFile(ui->lineEdit_host->text(), model->filePath(index), index.data().toString(),
                          ui->lineEdit_user->text(), ui->lineEditPassword->text());
    }
}

void FtpUploadDialog::adjustSplitterSize()
{
    const int width = ui->splitter->width();
    ui->splitter->setSizes({width / 5, width - width / 5});
}

void FtpUploadDialog::updateQueueCount(int cnt)
{
    ui->label_q_cnt->setText(QString::number(cnt));
}

void FtpUploadDialog::updateRunningStatus(int status)
{
    ui->label_status->setText(status == 1 ? tr("Running") : tr("Idle"));
}

void FtpUploadDialog::listWidgetSelectionChanged()
{
    const QListWidgetItem *current = ui->listWidget_types->currentItem();
    if (!current)
        return;
    ui->treeView->clearSelection();
    const QString folder = FtpService::getPath(current->data(Qt::UserRole).toInt());
    model->setRootPath(folder);
    ui->treeView->setRootIndex(model->index(folder));
}

void FtpUploadDialog::on_pushButton_test_clicked()
{
    FtpService::getInstance()->doDailyUpload();
}

void FtpUploadDialog::clearUserSelected()
{
    ui->lineEdit_user->clear();
    ui->lineEditPassword->clear();
}

void FtpUploadDialog::userSelected()
{
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    ui->lineEdit_user->setText(action->text());
    ui->lineEditPassword->setText(FtpService::getInstance()->accounts().value(action->text()));
}

void FtpUploadDialog::clearHostSelected()
{
    ui->lineEdit_host->clear();
}

void FtpUploadDialog::hostSelected()
{
    if (const auto *action = qobject_cast<QAction *>(sender()))
        ui->lineEdit_host->setText(action->text());
}
