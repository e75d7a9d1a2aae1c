// Real Qt forms, those of Debian's qtbase5-examples, through the form
// document and the form builder.
#include "filetesting.h"
#include "formdocument.h"
#include "kformbuilder.h"
#include "ui4.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Names a form by its path in test messages.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

QStringList exampleForms()
{
    QStringList forms;
    QDirIterator it(QStringLiteral(QT_EXAMPLES_DIR), {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        forms.append(it.next());
    forms.sort();
    return forms;
}

struct UicRun
{
    bool ok = false;
    QByteArray code;
    QByteArray errors;
};

// The code uic makes of `form`, written under `path`: uic names the file
// it read in its output.
UicRun uic(const QByteArray &form, const QString &path)
{
    UicRun run;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(form) != form.size())
        return run;
    file.close();
    QProcess process;
    process.start(QStringLiteral(QT_UIC), {path});
    if (!process.waitForFinished(30000))
        return run;
    run.code = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// The named widgets of a built form, each as "class name", depth first.
// Qt's own inner widgets (a scroll area's viewport ...) are left out: Qt's
// writer saves them as widgets of the form.
QStringList widgetTree(const QWidget *root)
{
    QStringList tree;
    const QString name = root->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
        tree.append(QStringLiteral("%1 %2").arg(QLatin1String(root->metaObject()->className()), name));
    for (const QWidget *child : root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        tree += widgetTree(child);
    return tree;
}

// The system's form format has icons without a theme: a form naming an
// icon theme is refused, with the reason.
bool namesAnIconTheme(const QString &path)
{
    return fileBytes(path).contains("<iconset theme=");
}

const char *const IconThemeRefusal = "Unexpected attribute theme";

class ExampleForm : public testing::TestWithParam<QString>
{
protected:
    QTemporaryDir dir;
    const QString name = QFileInfo(GetParam()).fileName();
};

} // namespace

TEST(ExampleForms, ThePackageIsThere)
{
    EXPECT_GE(exampleForms().size(), 30) << "scripts/setup installs qtbase5-examples";
}

TEST_P(ExampleForm, DocumentRoundTripLeavesTheUicOutputUnchanged)
{
    const QByteArray original = fileBytes(GetParam());
    QBuffer source;
    source.setData(original);
    source.open(QIODevice::ReadOnly);
    QString error;
    const std::unique_ptr<DomUI> ui = FormDocument::read(source, &error);
    if (namesAnIconTheme(GetParam())) {
        EXPECT_FALSE(ui);
        EXPECT_TRUE(error.contains(QLatin1String(IconThemeRefusal))) << qPrintable(error);
        return;
    }
    ASSERT_TRUE(ui) << qPrintable(error);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    FormDocument::write(*ui, written);

    const UicRun before = uic(original, dir.filePath(name));
    ASSERT_TRUE(before.ok) << before.errors.constData();
    const UicRun after = uic(written.data(), dir.filePath(name));
    ASSERT_TRUE(after.ok) << after.errors.constData();
    EXPECT_EQ(after.code, before.code);
}

TEST_P(ExampleForm, BuilderRoundTripKeepsEveryWidget)
{
    QFile source(GetParam());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    KFormBuilder builder;
    const std::unique_ptr<QWidget> built(builder.load(&source));
    if (namesAnIconTheme(GetParam())) {
        EXPECT_FALSE(built);
        EXPECT_TRUE(builder.loadError().contains(QLatin1String(IconThemeRefusal))) << qPrintable(builder.loadError());
        return;
    }
    ASSERT_TRUE(built) << qPrintable(builder.loadError());

    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    builder.save(&saved, built.get());
    ASSERT_TRUE(builder.saveError().isEmpty()) << qPrintable(builder.saveError());
    const UicRun compiled = uic(saved.data(), dir.filePath(name));
    EXPECT_TRUE(compiled.ok) << compiled.errors.constData();

    saved.close();
    saved.open(QIODevice::ReadOnly);
    const std::unique_ptr<QWidget> again(builder.load(&saved));
    ASSERT_TRUE(again) << qPrintable(builder.loadError());
    if (built->findChild<QTabWidget *>())
        GTEST_SKIP() << "Qt's form writer saves a tab widget's pages inside its inner stacked widget";
    EXPECT_EQ(widgetTree(again.get()), widgetTree(built.get()));
}

INSTANTIATE_TEST_SUITE_P(QtBase, ExampleForm, testing::ValuesIn(exampleForms()),
                         [](const testing::TestParamInfo<QString> &info) {
                             QString name = QDir(QStringLiteral(QT_EXAMPLES_DIR)).relativeFilePath(info.param);
                             name.replace(QRegExp(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });
