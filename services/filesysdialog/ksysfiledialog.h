#ifndef KSYSFILEDIALOG_H
#define KSYSFILEDIALOG_H

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPoint>
#include <QStringList>
#include <QStyle>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The operator's file manager on the panel: one folder at a time from a
// short set of root folders, with copy, paste, delete after a
// confirmation, the free space of the storage devices, and the import of
// a table file into three tags (leaving through sendData). Built for touch:
// 35 px rows, 40 px buttons, paging buttons instead of a scroll bar, a key
// click on every press. Made for one use by the "FileSystem_Dialog_Show"
// action; it deletes itself when closed. GUI thread only.
class KSysFileDialog : public QMdiSubWindow
{
    Q_OBJECT

public:
    enum KSysFileFlag {
        KSysFileOpen = 0x1,
        KSysFileCopy = 0x10,
        KSysFilePaste = 0x100,
        KSysFilePasteReplace = 0x1000,
        KSysFileDelete = 0x10000,
        KSysFileClose = 0x100000,
        KSysFileSize = 0x1000000,
        KSysFileImport = 0x10000000,
    };

    explicit KSysFileDialog(QWidget *parent = nullptr);

    void setRootFolder(const QStringList &roots) { m_roots = roots; }
    QStringList rootFolder() const { return m_roots; }
    void setImportTags(const int &dataTag, const int &totalLinesTag, const int &currentLineTag);
    // Adds the bits, unless the value shares a bit with the flags already set.
    void setFileFlags(KSysFileFlag flags);
    int fileFlags() const { return m_flags; }

    // Builds the dialog, places and shows it; returns at once.
    int exec();

    // "   .......(4KB)." for a size in kB.
    static QString fileSize(int kb);
    // The folder a root keyword stands for, and its entry text.
    struct Root
    {
        QString text;
        QString folder;
    };
    static QList<Root> rootsOf(const QStringList &keywords);

signals:
    void sendData(int tag, QByteArray byteArray);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void setDir(QString tmp = QString(), bool reload = false);
    void selectFile();
    void openFile();
    void copyFile();
    void pasteFile();
    void deleteFile();
    void openSizeDialog();
    void importFile();
    void upIndex();
    void downIndex();
    void bigUpIndex();
    void bigDownIndex();
    void updateImportStatus(QString description, QVariant value);

private:
    void init();
    void findFile();
    void showButtons();
    void moveList(int rows);
    // Pastes one entry into the current folder.
    // Pastes one clipboard entry; the errors of what could not be pasted.
    QStringList pasteEntry(const QString &source);
    QPushButton *makeButton(const QString &text);
    QPushButton *makeScrollButton(const QString &icon, QStyle::StandardPixmap fallback);

    QDir m_currentDir{QStringLiteral("--unknow--")};
    QStringList m_roots;
    QStringList m_selection;
    QStringList m_clipboard;
    QComboBox *m_pathSelector = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_paste = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_size = nullptr;
    QPushButton *m_import = nullptr;
    QListWidget *m_list = nullptr;
    QList<QFileInfo> m_entries;
    QWidget *m_pasteNotice = nullptr;
    QWidget *m_sizeWindow = nullptr;
    QLabel *m_usbFree = nullptr;
    QLabel *m_sdFree = nullptr;
    QLabel *m_hmiFree = nullptr;
    int m_pageStep = 10;
    bool m_built = false;
    QPoint m_position;
    int m_dataTag = -1;
    int m_totalLinesTag = -1;
    int m_currentLineTag = -1;
    bool m_pasteReplaces = false;
    QStringList m_hiddenNames;
    int m_flags = 0;
};

#endif // KSYSFILEDIALOG_H
