#ifndef DIALOGWRAPPER_H
#define DIALOGWRAPPER_H

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Lets the operator pick a file on the GUI thread for a caller on another
// thread (a link's poll thread), which waits for the choice. The wait also
// ends when `givenUp` holds (the link stops, the application ends): the
// caller then gets no path, and a dialog still open leaves its choice
// unused. The wrapper deletes itself once its dialog is done.
class dialogWrapper : public QObject
{
    Q_OBJECT

public:
    // Runs a file dialog and returns the chosen path, empty when cancelled.
    using Chooser = std::function<QString()>;
    using GiveUp = std::function<bool()>;

    // How often a waiting caller looks at `givenUp`.
    static constexpr int GiveUpCheckMs = 50;

    // The chosen path, empty when cancelled or given up. On the GUI thread
    // itself the dialog runs at once.
    static QString choose(const Chooser &chooser, const GiveUp &givenUp);

    // The file system service's drive-selection import dialog; no path
    // without a screen to show it on.
    static QString importDialog();

public slots:
    void showDialogSlot();

private:
    struct Choice;

    dialogWrapper(Chooser chooser, std::shared_ptr<Choice> choice);

    bool isAbandoned() const;
    static QString traced(const QString &path);

    Chooser m_chooser;
    std::shared_ptr<Choice> m_choice;
    // The selected file's path.
    QString m_path;
};

#endif // DIALOGWRAPPER_H
