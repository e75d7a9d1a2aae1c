#ifndef BROWSEFILE_H
#define BROWSEFILE_H

#include "filesegment.h"

#include <QDialog>

class QFileSystemModel;
class QPushButton;
class QTreeView;

// A modal dialog that browses the PC's files, filtered by the four panel
// file types (.PIC, .DIS, .CAT, .7C; the keys P, D, C and 7 toggle them),
// opens one in the hex viewer, or hands it (at most 128 KiB) to another
// process through the file segment.
class BrowseFile : public QDialog
{
    Q_OBJECT

public:
    // `root` is the folder the tree starts from, by default the whole
    // file system; `segmentKey` names the segment.
    explicit BrowseFile(QWidget *parent = nullptr, const QString &root = QString(),
                        const QString &segmentKey = QLatin1String(FileSegment::DefaultKey));
    ~BrowseFile() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The name filters now set, in the order the model gets them.
    QStringList nameFilters() const;
    // The path of the first selected entry; empty without a selection.
    QString selectedPath() const;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_pic_clicked(bool checked);
    void on_pushButton_dis_clicked(bool checked);
    void on_pushButton_cat_clicked(bool checked);
    void on_pushButton_7c_clicked(bool checked);
    void on_btnHexview_clicked();

private:
    void buildForm();
    void applyFilters();
    // Watches its own widgets only: the keys stay the other windows' own.
    void watchOwnWidgets();

    QFileSystemModel *m_model;
    FileSegment m_segment;
    QTreeView *m_tree = nullptr;
    QPushButton *m_pic = nullptr;
    QPushButton *m_dis = nullptr;
    QPushButton *m_cat = nullptr;
    QPushButton *m_7c = nullptr;
};

#endif // BROWSEFILE_H
