#include "browsefile.h"

#include "hexviewer.h"
#include "messageboxhook.h"

#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

BrowseFile::BrowseFile(QWidget *parent, const QString &root, const QString &segmentKey)
    : QDialog(parent)
    , m_model(new QFileSystemModel)
    , m_segment(segmentKey)
{
    buildForm();
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                   | Qt::WindowStaysOnTopHint);
    m_model->setReadOnly(true);
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // A Linux PC has one tree of drives: its root.
    const QString top = root.isEmpty() ? QStringLiteral("/") : root;
    m_tree->setModel(m_model);
    m_tree->setRootIndex(m_model->setRootPath(top));
    m_tree->setColumnWidth(0, 350);
    watchOwnWidgets();
    m_tree->setFocus();
    QMetaObject::connectSlotsByName(this);
}

BrowseFile::~BrowseFile()
{
    m_model->deleteLater();
}

void BrowseFile::buildForm()
{
    setObjectName(QStringLiteral("BrowseFile"));
    setWindowTitle(tr("Browse File"));
    resize(544, 300);
    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeView"));
    horizontalLayout->addWidget(m_tree);

    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *groupBox = new QGroupBox(tr("Filter"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    const auto filterButton = [&](const char *name, const char *text) {
        auto *button = new QPushButton(QLatin1String(text), groupBox);
        button->setObjectName(QLatin1String(name));
        button->setCheckable(true);
        button->setMinimumHeight(35);
        verticalLayout->addWidget(button);
        return button;
    };
    m_pic = filterButton("pushButton_pic", ".PIC(P)");
    m_dis = filterButton("pushButton_dis", ".DIS(D)");
    m_cat = filterButton("pushButton_cat", ".CAT(C)");
    m_7c = filterButton("pushButton_7c", ".7C(7)");
    verticalLayout_2->addWidget(groupBox);
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *hexView = new QPushButton(tr("HEX View"), this);
    hexView->setObjectName(QStringLiteral("btnHexview"));
    hexView->setMinimumSize(100, 35);
    hexView->setDefault(true);
    verticalLayout_2->addWidget(hexView);
    auto *ok = new QPushButton(QStringLiteral("Ok(Enter)"), this);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    ok->setMinimumSize(100, 35);
    ok->setDefault(true);
    verticalLayout_2->addWidget(ok);
    horizontalLayout->addLayout(verticalLayout_2);
}

void BrowseFile::watchOwnWidgets()
{
    installEventFilter(this);
    for (QWidget *own : findChildren<QWidget *>())
        own->installEventFilter(this);
}

bool BrowseFile::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    QPushButton *toggled = nullptr;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_7: toggled = m_7c; break;
    case Qt::Key_C: toggled = m_cat; break;
    case Qt::Key_D: toggled = m_dis; break;
    case Qt::Key_P: toggled = m_pic; break;
    default: return QDialog::eventFilter(watched, event);
    }
    toggled->click();
    m_tree->setFocus();
    return true;
}

QStringList BrowseFile::nameFilters() const
{
    return m_model->nameFilters();
}

QString BrowseFile::selectedPath() const
{
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : m_model->filePath(selected.first());
}

void BrowseFile::applyFilters()
{
    QStringList filters;
    if (m_7c->isChecked())
        filters << QStringLiteral("*.7c");
    if (m_cat->isChecked())
        filters << QStringLiteral("*.cat");
    if (m_dis->isChecked())
        filters << QStringLiteral("*.dis");
    if (m_pic->isChecked())
        filters << QStringLiteral("*.pic");
    m_model->setNameFilterDisables(false);
    m_model->setNameFilters(filters);
}

void BrowseFile::on_pushButton_ok_clicked()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    if (MessageBoxHook::question(this, tr("Browse File"), tr("Press OK to load %1").arg(path),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    const FileSegment::Result loaded = m_segment.load(path);
    if (loaded != FileSegment::Loaded)
        MessageBoxHook::critical(this, tr("Error"), FileSegment::errorText(loaded));
    close();
}

void BrowseFile::on_pushButton_pic_clicked(bool)
{
    applyFilters();
}

void BrowseFile::on_pushButton_dis_clicked(bool)
{
    applyFilters();
}

void BrowseFile::on_pushButton_cat_clicked(bool)
{
    applyFilters();
}

void BrowseFile::on_pushButton_7c_clicked(bool)
{
    applyFilters();
}

void BrowseFile::on_btnHexview_clicked()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    auto *viewer = new HexViewer;
    viewer->viewFile(path);
    viewer->exec();
}
