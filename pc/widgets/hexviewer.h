#ifndef HEXVIEWER_H
#define HEXVIEWER_H

#include <QDialog>

#include <memory>

class BinFileReader;
class BinViewWidget;

// A modal dialog that shows any file as addresses, byte values and
// characters, 4 or 8 bytes a line, with paging buttons.
class HexViewer : public QDialog
{
    Q_OBJECT

public:
    explicit HexViewer(QWidget *parent = nullptr);
    ~HexViewer() override;

    // False, after an error box, when the file cannot be opened.
    bool viewFile(const QString &path);
    BinViewWidget *view() const { return m_view; }

public slots:
    void widgetChangeDWRow();
    void widgetChangeDoubleDWRow();
    void widgetUp();
    void widgetDown();

private:
    std::unique_ptr<BinFileReader> m_reader;
    BinViewWidget *m_view;
};

#endif // HEXVIEWER_H
