#ifndef QUENITHPORTAL2_H
#define QUENITHPORTAL2_H

#include <QMainWindow>

#include <functional>

// The package portal's window: one "Install WXN" button that installs a
// compiled project package into the compile folder of the application
// folder, through the two 7-Zip runs, keeping the old project whenever the
// package is damaged or does not unpack.
class QuenithPortal2 : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for the package to install; an empty answer installs nothing.
    // A file-open dialog unless replaced (tests answer without one).
    using FileQuestion = std::function<QString()>;

    explicit QuenithPortal2(QWidget *parent = nullptr);

    static void setFileQuestion(FileQuestion question);
    // The 7-Zip program: "7za" in the application folder, else "7zz" on
    // the path.
    static QString sevenZipProgram();

public slots:
    void slotInstallWXN();
};

#endif // QUENITHPORTAL2_H
