#ifndef DEBUGINFORMATIONDIALOG_H
#define DEBUGINFORMATIONDIALOG_H

#include <QDialog>

#include <memory>

struct DebugInformationDialogUi;

// The debug information dialog of the PC runtime: a "Performance" page with
// the recorded time snaps and a "Communicator" page, with OK and Cancel.
class DebugInformationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DebugInformationDialog(QWidget *parent = nullptr);
    ~DebugInformationDialog() override;

private:
    std::unique_ptr<DebugInformationDialogUi> m_ui;
};

#endif // DEBUGINFORMATIONDIALOG_H
