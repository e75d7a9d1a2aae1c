#ifndef ETHERNETSETTINGDIALOG_H
#define ETHERNETSETTINGDIALOG_H

#include <QDialog>
#include <QList>

#include <functional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;

// The panel's IP address, netmask and gateway set digit by digit on a
// keypad: three tabs of four three-digit displays. The cursor (`selectPos`,
// 0 to 11) is octet selectPos / 3, digit selectPos % 3 of the current tab;
// a digit that would make its octet larger than 255 is refused. Tab goes
// to the next octet, backspace to the first digit of this one (nothing is
// erased). OK stores the three addresses in the settings memory, shows them
// in "S>IP_Address", tells the operator and reboots; Cancel stores nothing.
// On a panel too low for the keypad the pages scroll and OK and Cancel stay
// in view.
class EthernetSettingDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page { IpPage = 0, NetmaskPage = 1, GatewayPage = 2 };

    explicit EthernetSettingDialog(QWidget *parent = nullptr);

    int selectPos() const { return m_selectPos; }
    // The display of octet `octet` (0 to 3) of a page.
    QLineEdit *display(int page, int octet) const { return m_displays.at(page).at(octet); }

    // Sizes the dialog to fit `room`: as laid out when the whole keypad
    // fits, else the pages scroll. The constructor fits it to the panel.
    void fitInto(const QSize &room);

public slots:
    void applySetting();
    void reject_makeSound();
    void tabIndexChanged(int index);
    void handleSelectedPos();

signals:
    void selectChanged();

private:
    void buildPage(int page, const QString &prefix, const QString &title, const QList<int> &octets);
    void enterDigit(int page, int digit);
    void moveToOctetStart(int page, int octet);
    QList<int> numbers(int page) const;
    void makeBeep();
    void setPageMinimum(const std::function<QSize(QScrollArea *)> &minimum);

    QTabWidget *m_tabs;
    QList<QScrollArea *> m_pages;
    QList<QList<QLineEdit *>> m_displays;
    int m_selectPos = 0;
};

#endif // ETHERNETSETTINGDIALOG_H
