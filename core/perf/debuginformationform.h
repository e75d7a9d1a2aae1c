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
    // A page of its own, for a dialog that shows it among others.
    explicit DebugInformationForm(QWidget *parent = nullptr);
    ~DebugInformationForm() override;

public slots:
    void on_performButton_clicked();
    void on_clearButton_clicked();
    void on_backButton_clicked();

private:
    std::unique_ptr<DebugInformationFormUi> m_ui;
};

#endif // DEBUGINFORMATIONFORM_H
