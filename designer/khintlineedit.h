#ifndef KHINTLINEEDIT_H
#define KHINTLINEEDIT_H

#include <QLineEdit>

// The line edit of a list filter (the tag list's, in the editor). Shift with
// Return or Enter asks the list's owner to modify the current item instead
// of ending the input; any other key is the line edit's.
class KHintLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KHintLineEdit(QWidget *parent = nullptr);

signals:
    void modifyCurrentTag();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif // KHINTLINEEDIT_H
