/*
 * Opens a compiled project's SQLite database under a fixed connection name and runs two tag
 * dialogs, an address picker and an add-tags panel, whose results go to a text stream. The project
 * is to be opened before pickAddress, which looks the link up through TagSystem's database;
 * addTags asks for no project. Both can schedule a timer that saves the active modal dialog and
 * closes it, which ends the modal loop they wait in.
 */
#include "tagdialogs.h"

#include "addmultipletagspanel.h"
#include "labeldatabase.h"
#include "simpleaddresspicker.h"
#include "tagsystem.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The key the project's services find it by, and its database connection.
const char projectKey[] = "1";

// A negative id means that no link was found.
struct Link
{
    int id = -1;
    QString model;
};

// A missing tag system, a failed query and an unknown name all give the default Link. Of several
// links with the same display name, the first row returned is taken.
Link findLink(const QString &name)
{
    Link link;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return link;
    QSqlQuery query(tags->database());
    query.prepare(QStringLiteral("SELECT LINKID, PLC_MODEL FROM LINK WHERE DISPLAYNAME=?"));
    query.addBindValue(name);
    if (query.exec() && query.next())
        link = {query.value(0).toInt(), query.value(1).toString()};
    return link;
}

// With a file name, saves the modal dialog once shown and cancels it.
void shootModalWhenShown(const QString &file, int &status)
{
    if (file.isEmpty())
        return;
    // The modal dialog is not up yet when this is called, so it is looked up when the timer fires,
    // and qApp serves as the context.
    QTimer::singleShot(300, qApp, [file, &status] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->grab().save(file, "PNG")) {
            QTextStream(stderr) << "hmi_pc_dialogs: cannot write " << file << '\n';
            status = 1;
        }
        // Closing a QDialog rejects it, so addTags prints no settings after a screenshot.
        if (dialog)
            dialog->close();
    });
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

namespace TagDialogs {

bool openProject(const QString &folder, QString *error)
{
    const QString database = QDir(folder).filePath(QStringLiteral("compile/database/database"));
    if (!QFileInfo(database).isFile()) {
        *error = QStringLiteral("no compiled project in %1 (%2 is missing)").arg(folder, database);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(projectKey));
    db.setDatabaseName(database);
    // Connect options take effect on open, so they are set before it.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(database, db.lastError().text());
        return false;
    }
    // Worker threads (the macro editor's compile thread) read the tag
    // database through connections of their own, cloned from this one.
    QSqlDatabase worker = QSqlDatabase::cloneDatabase(db, QStringLiteral("WXR_compileing"));
    // The clone takes over the file name and options, read-only included, but has to be opened by
    // itself.
    if (!worker.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(database, worker.lastError().text());
        return false;
    }
    // Set last, so a failed open leaves the property untouched. The key "1" is stored as the
    // unsigned number 1.
    qApp->setProperty("currentProject", QVariant::fromValue(QString::fromLatin1(projectKey).toULongLong()));
    return true;
}

int pickAddress(const QString &folder, const QString &linkName, int dataType, const QString &address,
                const QString &screenshot, QTextStream &out, QString *error)
{
    const Link link = findLink(linkName);
    if (link.id < 0) {
        *error = QStringLiteral("the project has no link %1").arg(linkName);
        return 2;
    }
    const QString dictionaryFile = QDir(folder).filePath(QStringLiteral("database/drivers"));
    QString why;
    // Declared before the picker, which gets a bare pointer to it, so the dictionary is destroyed
    // after the picker.
    const std::unique_ptr<label::LabelInterface> dictionary = label::readLabelFile(dictionaryFile, link.model, why);
    if (!dictionary) {
        *error = QStringLiteral("no dictionary of %1 in %2: %3").arg(link.model, dictionaryFile, why);
        return 2;
    }

    SimpleAddressPicker picker(dictionary.get(), link.id, dataType, 0, TagSystem::dataTypeList());
    picker.setWindowTitle(linkName);
    picker.setAddress(address);
    QObject::connect(&picker, &SimpleAddressPicker::editFinished,
                     [&] { out << picker.fullAddressString() << '\n'; });
    picker.show();
    int status = 0;
    // Scheduled before the click, which does not return until the modal dialog closes.
    shootModalWhenShown(screenshot, status);
    // Runs the dialog modally, as a click on "..." does.
    picker.findChild<QPushButton *>(QStringLiteral("detailPushButton"))->click();
    return status;
}

int addTags(const QString &screenshot, QTextStream &out)
{
    QDialog dialog;
    auto *panel = new AddMultipleTagsPanel;
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    // The layout belongs to the dialog, so adding the widgets makes the dialog their parent and
    // owner.
    layout->addWidget(panel);
    layout->addWidget(buttons);
    dialog.setWindowTitle(panel->windowTitle());

    int status = 0;
    shootModalWhenShown(screenshot, status);
    if (dialog.exec() != QDialog::Accepted)
        return status;
    // The total is read straight from the panel's spin box, which is found by its object name and
    // so has to keep it.
    out << "prefix " << panel->prefix() << '\n'
        << "suffix " << panel->suffix() << '\n'
        << "sequential " << yesNo(panel->isSequential()) << '\n'
        << "digits " << panel->numberOfDigits() << '\n'
        << "start " << panel->startAt() << '\n'
        << "sameAsPLCAddress " << yesNo(panel->isSameAsPLCAddress()) << '\n'
        << "increment " << panel->addressIncrement() << '\n'
        << "total " << panel->findChild<QSpinBox *>(QStringLiteral("totalTagsSpinBox"))->value() << '\n';
    return status;
}

} // namespace TagDialogs
