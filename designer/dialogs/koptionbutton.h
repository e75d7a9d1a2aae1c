#ifndef KOPTIONBUTTON_H
#define KOPTIONBUTTON_H

#include <QIcon>
#include <QWidget>

class QPushButton;

// A button with a narrow arrow beside it: the main part acts as a button of
// its own, the arrow reports its clicks as optionClicked().
class KOptionButton : public QWidget
{
    Q_OBJECT

public:
    // The main part is a checkable push button showing the icon.
    KOptionButton(QWidget *parent, const QIcon &icon);
    // The main part is the given widget, placed as it is.
    KOptionButton(QWidget *mainWidget, QWidget *parent);

    QWidget *mainWidget() const { return m_main; }
    QPushButton *optionButton() const { return m_option; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return QWidget::isEnabled(); }
    bool isTriggled() const { return m_triggled; }
    void setTriggled(bool triggled) { m_triggled = triggled; }

signals:
    void clicked();
    void optionClicked();

private:
    void addOptionButton();

    QWidget *m_main;
    QPushButton *m_option = nullptr;
    bool m_triggled = false;
};

#endif // KOPTIONBUTTON_H
