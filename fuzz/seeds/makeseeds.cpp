// hmi_fuzz_seeds CORPORA: writes sound inputs of the stream targets into
// CORPORA/<target>, each made by the writers the project compiler uses,
// so that fuzzing starts from files the panel really reads.
#include "apppaths.h"
#include "blockcommandwxndata.h"
#include "controlkinds.h"
#include "damagedscreens.h"
#include "fixtureproject.h"
#include "imagecompiler.h"
#include "kbrush.h"
#include "kcolor.h"
#include "kcompiledrecords.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "kgradient.h"
#include "kpen.h"
#include "ksetting.h"
#include "kwidgetfactory.h"
#include "paircommandtable.h"
#include "prioritytagsettingdatas.h"
#include "ptgtagproject.h"
#include "systemvariablesettings.h"
#include "tagscaletable.h"

#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Root of all output, set once by main from its argument before the first group of seeds runs. The
// group functions below build records in memory or compile projects into temporary folders, then
// hand the bytes to writeSeed, which resolves its paths against this folder. Each group returns
// false when one of its seeds fails, and main stops there.
QDir g_corpora;

bool writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    // Also succeeds when the folder already exists, so many seeds can share a target.
    if (!g_corpora.mkpath(target))
        return false;
    // WriteOnly truncates, so a second run replaces the seeds of the first. Two seeds with the
    // same name in one target would overwrite each other, so names must differ within a target.
    QFile file(g_corpora.filePath(target + QStringLiteral("/seed_") + name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An input of a target whose first byte picks what the rest is.
bool writeSeed(const QString &target, const QString &name, char kind, const QByteArray &bytes)
{
    // The count-and-fill constructor gives one byte even for kind 0: kind 3 before "abc" is stored
    // as 03 61 62 63.
    return writeSeed(target, name, QByteArray(1, kind) + bytes);
}

// A compiled file copied whole.
bool writeFileSeed(const QString &target, const QString &name, const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && writeSeed(target, name, file.readAll());
}

// The bytes of a file holding the record, as its writer leaves them.
template<typename Record>
QByteArray streamed(const Record &record, bool withHead = false)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    // The head must precede the record. Seeds that stand for a whole compiled file ask for it;
    // those fed to a reader of a bare record leave it out.
    if (withHead)
        KFileHead::writeFileHead(stream);
    stream << record;
    return bytes;
}

QByteArray fileHead()
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    KFileHead::writeFileHead(stream);
    return bytes;
}

bool projectSeeds()
{
    KCompiledScreenData screen;
    screen.number = 3;
    screen.text = QStringLiteral("Main");
    screen.firstRect = QRect(0, 0, 800, 480);
    screen.texts[2] = QStringLiteral("title");
    KControlExtraSettings extras;
    extras.observesTags = extras.emitsActions = true;
    KCompiledControlHead control;
    control.parentName = QStringLiteral("screen3");
    control.objectName = QStringLiteral("button1");
    control.className = QStringLiteral("KButton");
    control.containerIndex = 1;
    control.extraSettings = extras;
    KScreenInfoData info;
    info.first = 1;
    info.second = 2;
    info.table.insert(1, QStringLiteral("Main"));
    info.table.insert(7, QStringLiteral("Alarms"));
    // The number passed here is the byte in front of the record, so it has to agree with the
    // record type streamed beside it. The settings seed holds a default-constructed record; the
    // screen, extras, control and screeninfo seeds have fields filled in.
    return writeSeed("project_stream", "head", 0, fileHead())
           && writeSeed("project_stream", "screen", 1, streamed(screen))
           && writeSeed("project_stream", "extras", 2, streamed(extras))
           && writeSeed("project_stream", "control", 3, streamed(control))
           && writeSeed("project_stream", "screeninfo", 4, streamed(info))
           && writeSeed("project_stream", "settings", 5, streamed(SystemVariableSettings()));
}

bool linkTableSeeds()
{
    TagScaleTable scale;
    scale.addIntItem(QStringLiteral("HR1_2_1"), 4, 10, 5);
    // These four are maps streamed behind a file head, each with a single entry. Only the scale
    // table is given an item; the other values are default-constructed.
    return writeSeed("link_tables", "globalblock", 0, streamed(QMap<int, BlockCommandWXNData>{{1, BlockCommandWXNData()}}, true))
           && writeSeed("link_tables", "blockresult", 1, streamed(QMap<int, BlockCommandWXNData>{{2, BlockCommandWXNData()}}, true))
           && writeSeed("link_tables", "tagscale", 2, streamed(QMap<int, TagScaleTable>{{2, scale}}, true))
           && writeSeed("link_tables", "paircommand", 3, streamed(QMap<int, PairCommandTable>{{2, PairCommandTable()}}, true));
}

// Priority tag group settings as the editor writes them: a new one, and one
// with every kind of package, switch and assignment.
bool ptgSettingsSeeds()
{
    using Settings = PriorityTagSettingDatas;
    // Made before any setting is touched, and alive until both seeds are written. If it is not
    // valid, the group fails without writing anything.
    PtgTagProject project;
    if (!project.isValid())
        return false;
    const CommunicatorCommand word = wordCommand(QStringLiteral("HR10"));
    Settings settings;
    settings.setGlobalG2Interval(5000);
    settings.addGlobalCommands(Settings::GlobalG1, {word});
    // Pairs a real command with a default-constructed one, so the package also holds an empty
    // entry.
    settings.addScreenCommands(1, Settings::ScreenGlobalG2, {word, CommunicatorCommand()});
    settings.setScreenUsedGlobalPTGPackage(5, false);
    settings.setScreenG1Interval(5, 300);
    settings.addScreenCommands(5, Settings::ScreenG2, {word});
    settings.setScreenUsedGlobalPTGPackage(2, true);
    settings.setScreenTagPTG(5, PtgTagProject::Speed, Settings::ScreenG1);
    settings.setScreenTagPTG(3, PtgTagProject::Level, Settings::ScreenGlobalG2);
    settings.setScreenTagPTG(3, PtgTagProject::Running, Settings::NoPTG);
    settings.setGlobalTagPTG(PtgTagProject::Pressure, Settings::GlobalG1);
    return writeSeed("ptg_settings", "new", streamed(Settings())) && writeSeed("ptg_settings", "filled", streamed(settings));
}

KLinearGradient linearGradient()
{
    KLinearGradient gradient(0, 0, 10, 20);
    gradient.setColorAt(0, KColor(QColor(Qt::red)));
    gradient.setColorAt(1, KColor(QColor(Qt::blue)));
    return gradient;
}

bool themeSeeds()
{
    KBrush plain;
    plain.setKColor(KColor(QColor(Qt::green)));
    KBrush graded;
    // A named local because setKGradient takes an address. It lives until the last seed is
    // written, so the pointer stays good whether or not the brush keeps it.
    const KLinearGradient gradient = linearGradient();
    graded.setKGradient(&gradient);
    KPen pen;
    // The pen carries the graded brush, so its seed has a gradient nested two levels down.
    pen.setKBrush(graded);
    KRadialGradient radial(5, 5, 4, 6, 6);
    radial.setColorAt(0.5, KColor(QColor(Qt::yellow)));
    KConicalGradient conical;
    conical.setColorAt(0.25, KColor(QColor(Qt::black)));
    // Kind 1 is used twice on purpose: a brush with a plain colour and one with a gradient are the
    // same record type with different contents.
    return writeSeed("theme_stream", "pen", 0, streamed(pen))
           && writeSeed("theme_stream", "brush", 1, streamed(plain))
           && writeSeed("theme_stream", "gradientbrush", 1, streamed(graded))
           && writeSeed("theme_stream", "linear", 2, streamed(gradient))
           && writeSeed("theme_stream", "radial", 3, streamed(radial))
           && writeSeed("theme_stream", "conical", 4, streamed(conical));
}

// The image pool compiled in a folder of its own, with three lookups of
// indexes it holds in front.
bool imagePoolSeed()
{
    QTemporaryDir appDir;
    // The application folder is a process-wide setting, and the pool's file name is asked for only
    // after it is set.
    AppPaths::setApplicationDir(appDir.path());
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    KBrush brush;
    brush.setKColor(KColor(QColor(Qt::magenta)));
    ImageCompiler compiler;
    compiler.addItem(1, QByteArray("payload"));
    compiler.addItem(2, brush);
    compiler.addItem(3, image);
    QFile pool(KCompileFile::pixmapFileName(true));
    // The pool is opened only once save has succeeded. If either step fails, readAll yields
    // nothing and `written` keeps the seed from being stored.
    const bool written = compiler.save() && pool.open(QIODevice::ReadOnly);
    const QByteArray bytes = pool.readAll();
    // Reached on success and failure alike, so the setting does not go on naming a folder that
    // appDir deletes on return.
    AppPaths::setApplicationDir(QString());
    // The kind argument serves as the first of the three lookups: 1, then 02 and 03, the same
    // indexes the payload, the brush and the image were added under.
    return written && writeSeed("image_pool", "pool", 1, QByteArray("\x02\x03", 2) + bytes);
}

// The compiled screens a panel reads: each screen of the sample project,
// and a screen of one control for every control class this build has, as
// the fixture builder compiles them.
bool compiledScreenSeeds()
{
    QTemporaryDir appDir;
    QString error;
    const bool sample = FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), appDir.path(),
                                                          {{"MODBUS_PORT", "1502"}}, &error);
    // Has to come before screensPath, which takes no folder of its own.
    AppPaths::setApplicationDir(appDir.path());
    const QDir screens = KCompileFile::screensPath(true);
    bool written = sample;
    for (const QString &name : screens.entryList(QDir::Files)) {
        // Only files whose whole name is a number are taken: "12" is copied, "12.bak" is passed
        // over without counting as a failure.
        bool number = false;
        name.toInt(&number);
        written = written && (!number || writeFileSeed("compiled_screen", "sample_" + name, screens.filePath(name)));
    }

    // Must run before the factory is asked for its kinds below.
    ControlKinds::registerAll();
    QTemporaryDir controlsDir;
    QJsonArray controlScreens;
    QStringList kinds;
    for (const QString &kind : KWidgetFactory::kindKeys()) {
        // Screen roots come with the sample's themed screens.
        if (!KWidgetFactory::hasKind(kind) || kind == QLatin1String("HDesignerWidget"))
            continue;
        // Appended before the screen is made, so the list's size is the screen's id: the first
        // kind kept gets id 1, the second 2. Skipped kinds leave no gap, which lets the loop below
        // find kinds.at(i) in screen i + 1.
        kinds << kind;
        const QJsonObject control{{"class", kind}, {"name", "control"}, {"geometry", QJsonArray{10, 10, 160, 60}}};
        controlScreens.append(QJsonObject{{"id", kinds.size()}, {"name", kind}, {"width", 200}, {"height", 100},
                                          {"controls", QJsonArray{control}}});
    }
    written = written && FixtureProject::build(QJsonObject{{"screens", controlScreens}}, controlsDir.path(), &error);
    AppPaths::setApplicationDir(controlsDir.path());
    // Testing `written` in the condition stops at the first failed copy and leaves it false for
    // the return.
    for (int i = 0; written && i < kinds.size(); ++i)
        written = writeFileSeed("compiled_screen", "control_" + kinds.at(i), KCompileFile::screenFileName(i + 1));
    AppPaths::setApplicationDir(QString());
    if (!written)
        std::fprintf(stderr, "compiled screens: %s\n", qPrintable(error));
    return written;
}

// Screens that crashed, hung or ate the memory of the panel before their
// records were bounded, kept in the corpus's regressions.
bool compiledScreenRegressions()
{
    // Creates both levels at once. These files go in under their map keys, without the "seed_"
    // prefix of writeSeed.
    if (!g_corpora.mkpath("compiled_screen/regressions"))
        return false;
    QString error;
    const QMap<QString, QByteArray> screens = DamagedScreens::all(QStringLiteral(HMI_SAMPLE_PROJECT), &error);
    for (auto screen = screens.begin(); screen != screens.end(); ++screen) {
        QFile file(g_corpora.filePath("compiled_screen/regressions/" + screen.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(screen.value()) != screen.value().size())
            return false;
    }
    // An empty map is how a failure to make the screens shows here, so it fails the group instead
    // of passing with nothing written.
    if (screens.isEmpty())
        std::fprintf(stderr, "damaged screens: %s\n", qPrintable(error));
    return !screens.isEmpty();
}

// Lowest byte first, cut to `size` bytes: 0x1234 in 2 bytes gives 34 12. The size must not exceed
// 8, as a 64-bit value cannot be shifted by 64 or more.
QByteArray littleEndian(qint64 value, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// The compiled files of the optional services as the fixture builder
// writes them for the sample project, each behind the byte that picks it.
bool serviceFileSeeds()
{
    QTemporaryDir appDir;
    QString error;
    const bool sample = FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), appDir.path(),
                                                          {{"MODBUS_PORT", "1502"}}, &error);
    if (!sample) {
        std::fprintf(stderr, "service files: %s\n", qPrintable(error));
        return false;
    }
    const QDir compile(QDir(appDir.path()).filePath(QStringLiteral("compile")));
    // In the order the target picks them.
    const QStringList files{"restapisetting", "datalogger", "dataloggertrigger", "schedule",
                            "triggers", "alarmdefinitions", "animations"};
    // The position in the list becomes the leading byte: restapisetting gets 0, schedule 3,
    // animations 6. Inserting a name in the middle shifts the byte of every name after it.
    for (int kind = 0; kind < files.size(); ++kind) {
        QFile file(compile.filePath(files.at(kind)));
        if (!file.open(QIODevice::ReadOnly) || !writeSeed("service_file", files.at(kind), char(kind), file.readAll())) {
            std::fprintf(stderr, "service files: no %s in the sample\n", qPrintable(files.at(kind)));
            return false;
        }
    }
    return true;
}

// The stored state of the alarms and the data logger, the settings record,
// the kept-data names and the replies of REST, MQTT and the file server,
// in the layouts their writers leave.
bool storedStateSeeds()
{
    QByteArray history;
    {
        QDataStream out(&history, QIODevice::WriteOnly);
        // Set before the first write, because the encoding of a QDateTime depends on the stream
        // version. This stream also writes its integers high byte first, unlike the littleEndian
        // fields put in front of it.
        out.setVersion(QDataStream::Qt_4_8);
        const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
        out << qint32(0) << at << QStringLiteral("Activated") << qint32(1) << at.addSecs(5)
            << QStringLiteral("Deactivated");
    }
    const QByteArray historyInfo = littleEndian(1, 4) + littleEndian(2, 4) + littleEndian(0, 4);

    // A head for 2 alarms, then each alarm's row, count, acknowledgement, key and time.
    QByteArray persist = littleEndian(1, 4) + littleEndian(2, 4) + QByteArray(16, '\0');
    // Each row takes 24 bytes: 4 + 4 + 1, 3 of padding that bring the key to offset 12, then 4 and
    // 8. With the 24-byte head, two alarms make 72 bytes. The time is in milliseconds and needs
    // all 8 bytes; the data logger records below store the same moment in seconds.
    for (int row = 0; row < 2; ++row)
        persist += littleEndian(row, 4) + littleEndian(3 + row, 4) + QByteArray(1, char(row)) + QByteArray(3, '\0')
                   + littleEndian(0x1234 + row, 4) + littleEndian(1709647629000LL, 8);

    // One group of every tag (24-byte records), 8 in the ring: the head as
    // the region stores it, 2 records in FRAM, 3 in the ring file.
    const auto record = [](int seconds) {
        // The fields add up to the 24 bytes: 4 + 4 + 2 + 4 + 6 + 4. The text needs its explicit
        // length, or it would end at the first zero byte. record(3) holds 3 in the short field and
        // 30 in the next.
        return littleEndian(1709647629 + seconds, 4) + littleEndian(0, 4) + littleEndian(seconds, 2)
               + littleEndian(seconds * 10, 4) + QByteArray("AB\0\0\0\0", 6) + littleEndian(0, 4);
    };
    // Comes to 152 bytes, the size the blank seed below counts on. The length 12 takes in the 11
    // characters of the name and the literal's closing zero.
    QByteArray framHead = littleEndian(0, 4) + QByteArray("velka_gold9", 12) + littleEndian(1, 4)
                          + littleEndian(137, 4) + littleEndian(2, 4) + QByteArray(15 * 4, '\0')
                          + littleEndian(5, 4) + QByteArray(15 * 4, '\0');
    // A 100-byte head; the three records bring the ring to 172 bytes, so its length is sent as 00
    // AC.
    QByteArray ring = littleEndian(0, 4) + littleEndian(3, 4) + littleEndian(3, 4) + QByteArray(88, '\0');
    for (int i = 0; i < 3; ++i)
        ring += record(i);
    // The target takes the ring file's length high byte first.
    const QByteArray ringLength{char(ring.size() >> 8), char(ring.size())};
    // The order is two choice bytes, the FRAM head, the ring's length, the ring, and last the two
    // FRAM records, which continue the numbering after the ring's 0 to 2.
    const QByteArray dataLog = QByteArray("\x0f\x08", 2) + framHead + ringLength + ring + record(3) + record(4);

    QByteArray settingsRecord(204, '\0');
    quint16 sum = 0;
    // Values start at offset 4, two bytes each, and the sum wraps at 16 bits. The record keeps its
    // 204 bytes as long as ValueCount is at most 100.
    for (int i = 0; i < KSetting::ValueCount; ++i) {
        const quint16 value = KSetting::defaultValue(i);
        sum = quint16(sum + value);
        settingsRecord.replace(4 + 2 * i, 2, littleEndian(value, 2));
    }
    settingsRecord.replace(2, 2, littleEndian(sum, 2));
    // Copied after the sum is stored, so it carries the same one. The sum covers the values only,
    // so the different mark in the first two bytes leaves it correct.
    const QByteArray spare = littleEndian(KSetting::SpareMark, 2) + settingsRecord.mid(2);

    QByteArray keptNames;
    {
        KDataStream stream(&keptNames, KDataStream::Write);
        stream << QStringList{QStringLiteral("recipe"), QStringLiteral("internalmemory")};
    }

    // Hides the function fileHead() within this one. It is 64 bytes long, the 00 40 put before it
    // in the seed, and its 5 equals the length of "hello" after it.
    const QByteArray fileHead = littleEndian(2, 4) + littleEndian(5, 4) + QByteArray(56, '\0');

    // The blank data log follows the layout of the recorded one with a ring length of 0 and
    // nothing after it. The blank settings seed is an empty file, which writeSeed accepts because
    // zero bytes written equals zero asked for.
    return writeSeed("alarm_history", "two", historyInfo + history)
           && writeSeed("alarm_persist", "two", char(2), persist)
           && writeSeed("datalog_store", "blank", QByteArray(2 + 152 + 2, '\0'))
           && writeSeed("datalog_store", "recorded", dataLog)
           && writeSeed("settings_record", "defaults", settingsRecord + spare)
           && writeSeed("settings_record", "blank", QByteArray())
           && writeSeed("reserve_setting", "kept", keptNames)
           && writeSeed("rest_reply", "object", 0, "{\"level\":\"7\",\"run\":true,\"speed\":1.5,\"skip\":[1]}")
           && writeSeed("rest_reply", "tags", 1, "{\"tags\":[{\"tagName\":\"Motor\",\"v\":\"7\"},{\"v\":1}]}")
           && writeSeed("file_client_frame", "file", 1, QByteArray("\x00\x40", 2) + fileHead + "hello");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first;
    // the tool then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the arguments are counted: it removes the options Qt itself understands from
    // argc and argv, so the check below sees only what is left.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: hmi_fuzz_seeds CORPORA\n");
        return 2;
    }
    g_corpora = QDir(QString::fromLocal8Bit(argv[1]));
    // The first group to fail ends the chain. Seeds already written stay in place, and the exit
    // code is 1, against 2 for wrong usage.
    if (!projectSeeds() || !linkTableSeeds() || !themeSeeds() || !imagePoolSeed() || !compiledScreenSeeds()
        || !compiledScreenRegressions() || !ptgSettingsSeeds() || !serviceFileSeeds() || !storedStateSeeds()) {
        std::fprintf(stderr, "hmi_fuzz_seeds: cannot write the seeds\n");
        return 1;
    }
    return 0;
}
