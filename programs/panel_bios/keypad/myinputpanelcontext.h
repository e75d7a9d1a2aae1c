#ifndef MYINPUTPANELCONTEXT_H
#define MYINPUTPANELCONTEXT_H

#include <QObject>
#include <QPointer>

class MyInputPanel;
class QLineEdit;

// Shows the numeric keypad next to a line edit that asks for a software
// input panel, and types the tapped keys into it. Installed as an event
// filter of the application, where it sees every widget's requests.
class MyInputPanelContext : public QObject
{
    Q_OBJECT

public:
    explicit MyInputPanelContext(QObject *parent = nullptr);
    ~MyInputPanelContext() override;

    QString identifierName() const { return QStringLiteral("MyInputPanelContext"); }
    QString language() const { return QStringLiteral("en_US"); }
    void reset() {}
    bool isComposing() const { return false; }
    bool filterEvent(const QEvent *event);

    MyInputPanel *panel() const { return inputPanel; }

public slots:
    void sendCharacter(QChar character);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePosition();

    MyInputPanel *inputPanel;
    QPointer<QLineEdit> lastLineEdit;
};

#endif // MYINPUTPANELCONTEXT_H
