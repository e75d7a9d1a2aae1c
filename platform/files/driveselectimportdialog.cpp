/*
 * Builds the import dialog, in which the chosen device decides the folder shown in a file tree. A
 * change of the device row or a mount change reported by KDevice leads to constructTreeWidget(),
 * which replaces the file model and disables OK. A click on an entry then enables OK if it is a
 * file. The caller reads the path with getSelectedFile() while the dialog, which owns the model,
 * still exists.
 */
#include "driveselectimportdialog.h"

#include "drivelist.h"
#include "kdevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

DriveSelectImportDialog::DriveSelectImportDialog(QWidget *parent)
    : QDialog(parent)
    , m_devices(new QComboBox(this))
    , m_tree(new QTreeView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("DriveSelectImportDialog"));
    setWindowTitle(tr("Import File"));
    resize(438, 276);
    m_devices->setObjectName(QStringLiteral("comboBoxDevice"));
    m_devices->setMinimumSize(100, 41);
    m_devices->setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    m_tree->setIconSize(QSize(30, 30));
    m_tree->setIndentation(50);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));

    auto *layout = new QVBoxLayout(this);
    auto *deviceRow = new QHBoxLayout;
    deviceRow->addWidget(m_devices, 4);
    layout->addLayout(deviceRow);
    layout->addWidget(m_tree);
    layout->addWidget(m_buttons);

    QPushButton *ok = m_buttons->button(QDialogButtonBox::Ok);
    QPushButton *cancel = m_buttons->button(QDialogButtonBox::Cancel);
    ok->setEnabled(false);
    connect(m_devices, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DriveSelectImportDialog::on_comboBoxDevice_currentIndexChanged);
    refreshDevice();
    // Setting an index that is already current emits nothing. The step through -1, which the
    // handler ignores, makes the move to 0 a real change.
    m_devices->setCurrentIndex(-1);
    m_devices->setCurrentIndex(0);
    connect(m_tree, &QTreeView::clicked, this, &DriveSelectImportDialog::selectedNode);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    auto *beep = new PressBeepFilter(this);
    // Mouse presses inside a tree view arrive at its viewport, so the filter sits there and not on
    // the tree.
    for (QWidget *widget : {m_tree->viewport(), static_cast<QWidget *>(m_devices), static_cast<QWidget *>(ok),
                            static_cast<QWidget *>(cancel)})
        widget->installEventFilter(beep);
    ok->setFixedSize(75, 41);
    cancel->setFixedSize(75, 41);
    connect(KDevice::getInstance(), &KDevice::deviceMounted, this, &DriveSelectImportDialog::refreshDevice);
}

DriveSelectImportDialog::~DriveSelectImportDialog()
{
    // The model is made without a parent, so nothing else deletes it.
    delete m_model;
}

QString DriveSelectImportDialog::getSelectedFile() const
{
    const QModelIndex current = m_tree->currentIndex();
    // The current entry may be a folder too. That a file was clicked is checked in selectedNode(),
    // through the OK button.
    if (!m_model || !current.isValid())
        return QString();
    return m_model->filePath(current);
}

void DriveSelectImportDialog::refreshDevice()
{
    // The row number is kept, not the device. With row 2 chosen and the list shrunk to two
    // entries, the last row, 1, is taken.
    int index = qMax(0, m_devices->currentIndex());
    const int before = m_devices->currentIndex();
    DriveList::fill(m_devices);
    if (index >= m_devices->count())
        index = m_devices->count() - 1;
    {
        // Blocked so that the handler does not run from here; it is called by hand below when the
        // row differs from the one before.
        const QSignalBlocker blocker(m_devices);
        m_devices->setCurrentIndex(index);
    }
    if (index != before)
        on_comboBoxDevice_currentIndexChanged(index);
    const QString folder = m_devices->currentData().toString();
    // Done even when the row number has stayed, since the same row can now stand for another
    // device.
    if (!folder.isEmpty())
        constructTreeWidget(folder);
}

void DriveSelectImportDialog::on_comboBoxDevice_currentIndexChanged(int currentIndex)
{
    if (currentIndex < 0)
        return;
    const QString folder = m_devices->itemData(currentIndex).toString();
    if (!folder.isEmpty())
        constructTreeWidget(folder);
}

void DriveSelectImportDialog::constructTreeWidget(QString folder)
{
    if (folder == DriveList::flashFolder()) {
        folder += QStringLiteral("/KExport_Data");
        // mkdir() makes the last folder only, so its parent must exist. For a folder that is
        // already there it changes nothing, and its result is not needed.
        QDir().mkdir(folder);
    }
    // The view lets go of the old model before that is deleted.
    m_tree->setModel(nullptr);
    delete m_model;
    m_model = new QFileSystemModel;
    m_model->setRootPath(folder);
    m_tree->setModel(m_model);
    // Comes after setModel(), which resets the root index. Without it the tree would start at the
    // top of the file system.
    m_tree->setRootIndex(m_model->index(folder));
    // Leaves column 0, the name; size, type and date are hidden.
    for (int column = 1; column <= 3; ++column)
        m_tree->hideColumn(column);
    // The earlier selection went with the old model.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void DriveSelectImportDialog::selectedNode(const QModelIndex &currentIndex)
{
    // Without a model the path is empty, which is no file, so OK is disabled.
    const QFileInfo entry(m_model ? m_model->filePath(currentIndex) : QString());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(entry.isFile());
}
