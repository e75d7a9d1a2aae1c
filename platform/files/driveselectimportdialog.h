#ifndef DRIVESELECTIMPORTDIALOG_H
#define DRIVESELECTIMPORTDIALOG_H

#include <QDialog>
#include <QModelIndex>

class QComboBox;
class QDialogButtonBox;
class QFileSystemModel;
class QTreeView;

// Lets the operator pick a file to import: a storage device (following the
// devices live) and a tree of its files. OK is enabled only on a file.
// Run modally: 1 for OK, 0 for Cancel.
class DriveSelectImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DriveSelectImportDialog(QWidget *parent = nullptr);
    ~DriveSelectImportDialog() override;

    // The path of the tree's current entry; empty when none is current.
    QString getSelectedFile() const;

private slots:
    void refreshDevice();
    void on_comboBoxDevice_currentIndexChanged(int currentIndex);
    void selectedNode(const QModelIndex &currentIndex);

private:
    void constructTreeWidget(QString folder);

    QComboBox *m_devices;
    QTreeView *m_tree;
    QDialogButtonBox *m_buttons;
    QFileSystemModel *m_model = nullptr;
};

#endif // DRIVESELECTIMPORTDIALOG_H
