// Every command line the README and docs/ mark as one to run, run as they
// show it against the sample project and a test slave: the lines after a
// "<!-- documented command; prints: TEXT -->" marker, indented as a code
// block, each ending well and the block printing TEXT. The test slave and
// fixture builder lines run as written, on a free port and a folder of the
// test's own; without them the block runs on the sample that scripts/demo
// writes ("build/demo"), on a slave of its own.
#include "hostrun.h"
#include "peerprocess.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct DocumentedCommand
{
    QString where;  // "docs/services.md:151"
    QString prints;
    QStringList lines;
};

QList<DocumentedCommand> documentedCommands(const QString &file)
{
    static const QRegularExpression marker(QStringLiteral("^( *)<!-- documented command; prints: (.+) -->$"));
    QList<DocumentedCommand> found;
    QFile text(QDir(QStringLiteral(HMI_SOURCE_DIR)).filePath(file));
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = marker.match(lines.at(index));
        if (!match.hasMatch())
            continue;
        DocumentedCommand command{QStringLiteral("%1:%2").arg(file).arg(index + 1), match.captured(2), {}};
        const QString code = match.captured(1) + QStringLiteral("    ");
        int next = index + 1;
        while (next < lines.size() && lines.at(next).trimmed().isEmpty())
            ++next;
        for (; next < lines.size() && lines.at(next).startsWith(code); ++next)
            command.lines << lines.at(next).trimmed();
        found << command;
    }
    return found;
}

QStringList documentationFiles()
{
    QStringList files{QStringLiteral("README.md")};
    for (const QString &page : QDir(QStringLiteral(HMI_SOURCE_DIR "/docs")).entryList({"*.md"}, QDir::Files))
        files << QStringLiteral("docs/") + page;
    return files;
}

QList<DocumentedCommand> everyDocumentedCommand()
{
    QList<DocumentedCommand> commands;
    for (const QString &file : documentationFiles())
        commands << documentedCommands(file);
    return commands;
}

// File to the number of lines that look like a marker, however they are
// written: one the strict form above misses is a command that never runs.
QMap<QString, int> markerLinesPerFile()
{
    QMap<QString, int> counts;
    for (const QString &file : documentationFiles()) {
        QFile text(QDir(QStringLiteral(HMI_SOURCE_DIR)).filePath(file));
        if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const int count = QString::fromUtf8(text.readAll()).count(QStringLiteral("documented command"),
                                                                  Qt::CaseInsensitive);
        if (count > 0)
            counts.insert(file, count);
    }
    return counts;
}

std::string described(const QMap<QString, int> &counts)
{
    QStringList files;
    for (auto file = counts.cbegin(); file != counts.cend(); ++file)
        files << QStringLiteral("%1: %2").arg(file.key()).arg(file.value());
    return files.join(QStringLiteral(", ")).toStdString();
}

QString program(const QString &word)
{
    return QFileInfo(word).fileName();
}

QString builtProgram(const QString &name)
{
    return QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(name);
}

// The value after `option` in `words`, replaced by `value`.
void replaceValue(QStringList &words, const QString &option, const QString &value)
{
    const int at = words.indexOf(option);
    if (at >= 0 && at + 1 < words.size())
        words[at + 1] = value;
}

// Runs one block: its slave and fixture lines first, then each host line.
class DocumentedRun
{
public:
    explicit DocumentedRun(const DocumentedCommand &command)
        : m_command(command)
    {
    }

    void run()
    {
        ASSERT_TRUE(m_folder.isValid());
        QString printed;
        for (const QString &line : m_command.lines) {
            QStringList words = QProcess::splitCommand(QString(line).remove(QRegularExpression(" &$")));
            ASSERT_FALSE(words.isEmpty());
            const QString name = program(words.takeFirst());
            if (name == QLatin1String("hmi_modbus_test_slave")) {
                startSlave(words);
            } else if (name == QLatin1String("hmi_make_fixture")) {
                makeFixture(words);
            } else {
                ASSERT_EQ(name, QStringLiteral("hmi_panel_host")) << qPrintable(line);
                printed += runHostLine(words);
            }
            if (::testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_TRUE(printed.contains(m_command.prints)) << qPrintable(m_command.prints) << "\nin\n"
                                                        << qPrintable(printed);
    }

private:
    void startSlave(QStringList words)
    {
        m_documentedPort = words.value(words.indexOf(QStringLiteral("--tcp")) + 1);
        replaceValue(words, QStringLiteral("--tcp"), QStringLiteral("{port}"));
        m_slave = std::make_unique<PeerProcess>(QStringLiteral(HMI_MODBUS_TEST_SLAVE), words);
        ASSERT_TRUE(m_slave->start()) << qPrintable(m_slave->lastError());
    }

    void makeFixture(QStringList words)
    {
        // DESCRIPTION OUTDIR [-D NAME=VALUE ...]
        ASSERT_GE(words.size(), 2);
        words[1] = m_folder.filePath(QStringLiteral("project"));
        if (m_slave)
            words.replaceInStrings(QRegularExpression(QStringLiteral("=%1$").arg(m_documentedPort)),
                                   QStringLiteral("=%1").arg(m_slave->port()));
        QProcess builder;
        builder.setWorkingDirectory(QStringLiteral(HMI_SOURCE_DIR));
        builder.start(builtProgram(QStringLiteral("hmi_make_fixture")), words);
        ASSERT_TRUE(builder.waitForFinished(60000));
        ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().constData();
        m_project = words.at(1);
    }

    QString runHostLine(QStringList words)
    {
        if (m_project.isEmpty())
            useTheDemosSample();
        if (::testing::Test::HasFatalFailure())
            return QString();
        replaceValue(words, QStringLiteral("--project"), m_project);
        const HostRun run = runHost(words, 60000);
        EXPECT_TRUE(run.finished) << qPrintable(words.join(' '));
        EXPECT_EQ(run.exitCode, 0) << qPrintable(words.join(' ')) << "\n" << qPrintable(run.err);
        return run.out.join(QLatin1Char('\n')) + QLatin1Char('\n') + run.err;
    }

    // The sample as scripts/demo writes it, on a slave of its own.
    void useTheDemosSample()
    {
        m_slave = std::make_unique<PeerProcess>(QStringLiteral(HMI_MODBUS_TEST_SLAVE),
                                                QStringList{"--tcp", "{port}"});
        ASSERT_TRUE(m_slave->start()) << qPrintable(m_slave->lastError());
        m_sample = std::make_unique<SampleProject>(m_slave->port());
        ASSERT_TRUE(m_sample->isValid()) << qPrintable(m_sample->error());
        m_project = m_sample->path();
    }

    const DocumentedCommand m_command;
    QTemporaryDir m_folder;
    std::unique_ptr<PeerProcess> m_slave;
    std::unique_ptr<SampleProject> m_sample;
    QString m_documentedPort;
    QString m_project;
};

} // namespace

TEST(DocumentedCommands, EveryMarkedCommandRunsAsTheDocsSay)
{
    const QList<DocumentedCommand> commands = everyDocumentedCommand();
    // The README's watch, the runtime page's write, the services page's
    // recipe, recipe index, schedule and alarm: a marker lost in an edit, or
    // one written so that it is not read, fails here.
    const QMap<QString, int> expected{
        {QStringLiteral("README.md"), 1}, {QStringLiteral("docs/runtime.md"), 1}, {QStringLiteral("docs/services.md"), 4}};
    QMap<QString, int> found;
    for (const DocumentedCommand &command : commands)
        ++found[command.where.section(QLatin1Char(':'), 0, 0)];
    ASSERT_EQ(described(markerLinesPerFile()), described(expected)) << "the docs' markers changed: update the table";
    ASSERT_EQ(described(found), described(expected)) << "a marker in the docs is not in the form the test reads";
    for (const DocumentedCommand &command : commands) {
        SCOPED_TRACE(qPrintable(command.where));
        EXPECT_FALSE(command.lines.isEmpty()) << "a marker with no command under it";
        DocumentedRun(command).run();
    }
}
