#ifndef COMMUNICATORINFOFORM_H
#define COMMUNICATORINFOFORM_H

#include <QWidget>

#include <memory>

struct CommunicatorInfoFormUi;

// The communicator page of the debug information dialog: a choice of link
// with a refresh button, the link's global and screen commands, and a
// command line. It is a layout only so far: the buttons do nothing and the
// tables stay empty.
class CommunicatorInfoForm : public QWidget
{
    Q_OBJECT

public:
    explicit CommunicatorInfoForm(QWidget *parent = nullptr);
    ~CommunicatorInfoForm() override;

private:
    std::unique_ptr<CommunicatorInfoFormUi> m_ui;
};

#endif // COMMUNICATORINFOFORM_H
