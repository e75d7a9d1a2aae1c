#ifndef CHOOSEGRAPHDIALOG_H
#define CHOOSEGRAPHDIALOG_H

#include "bordertype.h"

#include <QDialog>
#include <QIcon>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// Offers the border types as a list of pictures beside a selector of graph
// libraries, and a state number. "OK" and "Cancel" both close it; the
// opener tells them apart by wasAccepted() and reads the chosen row, the
// border kind it stands for and the state.
class ChooseGraphDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChooseGraphDialog(QWidget *parent = nullptr);

    // The picture of an entry, 120 by 80, with its caption below it.
    static QIcon imageConvert(const QString &path, const QString &caption);

    // The chosen row of the border type list; -1 when none is chosen.
    int chosenRow() const;
    // The border kind of the chosen row; false when the row stands for none.
    bool chosenBorderType(BorderType::BorderInfo &kind) const;
    int chosenState() const;
    bool wasAccepted() const { return m_accepted; }

    QComboBox *libraryBox() const { return m_library; }
    QStackedWidget *pages() const { return m_pages; }
    QListWidget *borderTypeList() const { return m_borderTypes; }
    QSpinBox *stateBox() const { return m_state; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QComboBox *m_library;
    QSpinBox *m_state;
    QStackedWidget *m_pages;
    QListWidget *m_borderTypes;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_accepted = false;
};

#endif // CHOOSEGRAPHDIALOG_H
