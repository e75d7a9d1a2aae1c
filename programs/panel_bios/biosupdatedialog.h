#ifndef BIOSUPDATEDIALOG_H
#define BIOSUPDATEDIALOG_H

#include <QDialog>

#include <functional>

class QTableWidget;

// Lists the BIOS images (".mo" in any case) under the transfer folder, one
// to a row, for the operator to choose one.
class BIOSUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    // How the dialog is run modally: exec() unless replaced (tests answer
    // without an operator). Gives the dialog's result code.
    using Runner = std::function<int(BIOSUpdateDialog &)>;

    explicit BIOSUpdateDialog(const QString &unused = QString());

    // The full path of the first selected row; null without a selection.
    QString selectedFile() const;
    QTableWidget *imageTable() const { return images; }

    int run();
    static void setRunner(Runner runner);

private:
    QTableWidget *images;
};

#endif // BIOSUPDATEDIALOG_H
