#ifndef DEBUGINFORMATIONFORM_H
#define DEBUGINFORMATIONFORM_H

#include <QWidget>

#include <memory>

struct DebugInformationFormUi;

// A diagnostics page that shows the recorded performance snaps on request.
class DebugInformationForm : public QWidget
{
    Q_OBJECT

public:
    static DebugInformationForm *instance();
    ~DebugInformationForm() override;

public slots:
    void on_performButton_clicked();
    void on_clearButton_clicked();
    void on_backButton_clicked();

private:
    DebugInformationForm();

    std::unique_ptr<DebugInformationFormUi> m_ui;
};

#endif // DEBUGINFORMATIONFORM_H
