#ifndef DROPLISTBUTTON_H
#define DROPLISTBUTTON_H

#include <QPushButton>

#include <memory>

class KList;
class ListWidget;
class QModelIndex;

// A push button that opens a touch list as a popup below or above itself.
// Inside a KList it shows the selector's text of the popup's current row.
class DropListButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DropListButton(QWidget *parent = nullptr);
    ~DropListButton() override;

    ListWidget *list() const { return m_list.get(); }
    bool isDropDown() const { return m_dropDown; }
    void setDropDown(bool down);
    bool isListShown() const { return m_shown; }
    void setListText(const QString &text, int row);

public slots:
    // Opens the popup, or closes it when it is open.
    void showList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void listPress(const QModelIndex &index);

private:
    KList *owningList() const;
    void hideList();

    std::unique_ptr<ListWidget> m_list;
    bool m_dropDown = true;
    bool m_shown = false;
};

#endif // DROPLISTBUTTON_H
