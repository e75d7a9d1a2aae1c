#include "quenithportal2.h"

#include "apppaths.h"
#include "messageboxhook.h"
#include "packagefile.h"
#include "packageinstall.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QuenithPortal2::FileQuestion &fileQuestion()
{
    static QuenithPortal2::FileQuestion installed;
    return installed;
}

QString askForPackage()
{
    if (fileQuestion())
        return fileQuestion()();
    return QFileDialog::getOpenFileName(nullptr, QuenithPortal2::tr("Open WXN file"), QString(),
                                        QuenithPortal2::tr("WXN files ( *.wxn )"));
}

// The operator's text for a package that was not installed.
QString failureText(const PackageInstall::Outcome &outcome)
{
    switch (outcome.status) {
    case PackageInstall::Status::SwapFailed:
        return QStringLiteral("Wipe out compile folder failed.");
    case PackageInstall::Status::Damaged:
        return QStringLiteral("The package is damaged (%1); the old project is kept.").arg(outcome.message);
    case PackageInstall::Status::UnsafeArchive:
        return QStringLiteral("The package is refused (%1); the old project is kept.").arg(outcome.message);
    case PackageInstall::Status::UnpackFailed:
        return QStringLiteral("The package did not unpack; the old project is kept.");
    case PackageInstall::Status::TemporaryFile:
        return QStringLiteral("Open File Error");
    case PackageInstall::Status::Installed:
        break;
    }
    return {};
}

} // namespace

QuenithPortal2::QuenithPortal2(QWidget *parent)
    : QMainWindow(parent)
{
    Q_INIT_RESOURCE(portal);
    setWindowIcon(QIcon(QStringLiteral(":/oem/portal.png")));
    auto *install = new QPushButton(tr("Install WXN"));
    setCentralWidget(install);
    connect(install, &QPushButton::clicked, this, &QuenithPortal2::slotInstallWXN);
}

void QuenithPortal2::setFileQuestion(FileQuestion question)
{
    fileQuestion() = std::move(question);
}

QString QuenithPortal2::sevenZipProgram()
{
    const QFileInfo beside(AppPaths::filePath(QStringLiteral("7za")));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStringLiteral("7zz");
}

void QuenithPortal2::slotInstallWXN()
{
    const QString path = askForPackage();
    if (path.isEmpty())
        return;
    QProgressDialog progress(tr("Install WXN files..."), tr("Install WXN"), 0, 5, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setValue(0);

    QString error;
    const std::optional<PackageFile> package = PackageFile::load(path, &error);
    progress.setValue(1);
    if (!package) {
        MessageBoxHook::warning(this, QStringLiteral("Warning"), QStringLiteral("Open File Error: %1").arg(error));
        return;
    }
    progress.setValue(2);
    SevenZipExtraction sevenZip(sevenZipProgram());
    const PackageInstall::Outcome outcome =
        PackageInstall::install(*package, AppPaths::applicationDir(), PackageInstall::Mode::ReplaceEntries,
                                PackageInstall::Reach::project(), sevenZip);
    progress.setValue(4);
    if (!outcome.installed())
        MessageBoxHook::warning(this, QStringLiteral("Warning"), failureText(outcome));
    progress.setValue(5);
}
