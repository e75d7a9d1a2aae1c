/*
 * Installs a package's archive so that the target folder's own entries change only in the last
 * step. install() compares the payload with the header, writes the archive to a temporary file,
 * has an ArchiveExtraction list it and lets unsafeMember() judge the names and links before
 * unpacking. The files then go to a staging folder, get their owners and modes, and are renamed
 * into place, with renames undone on failure. Both extraction classes reduce their tool's output
 * to ArchiveMember values; the SevenZipExtraction object that listed an archive must also extract
 * it.
 */
#include "packageinstall.h"

#include "commandrunner.h"
#include "kpackageheader.h"
#include "packagefile.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArchiveExtraction::~ArchiveExtraction() = default;

// Takes the first letter of an ls-style mode such as "drwxr-xr-x". Unknown letters, and characters
// outside Latin-1, become OtherKind rather than a plain file.
ArchiveMember::Kind ArchiveMember::kindOfLetter(QChar letter)
{
    switch (letter.toLatin1()) {
    case '-': return Regular;
    case 'd': return Directory;
    case 'l': return SymbolicLink;
    case 'h': return HardLink;
    case 'c': return CharacterDevice;
    case 'b': return BlockDevice;
    case 'p': return Fifo;
    case 's': return Socket;
    default: return OtherKind;
    }
}

// The text completes the sentence "member X is ..." in unsafeMember(). It is empty for files,
// folders and links.
QString ArchiveMember::specialKind() const
{
    switch (kind) {
    case CharacterDevice: return QStringLiteral("a character device");
    case BlockDevice: return QStringLiteral("a block device");
    case Fifo: return QStringLiteral("a FIFO");
    case Socket: return QStringLiteral("a socket");
    case OtherKind: return QStringLiteral("of a kind no package holds");
    default: return {};
    }
}

std::optional<ArchiveMember> TarExtraction::parseListingLine(const QString &line)
{
    // "lrwxrwxrwx 0/0 0 2026-12-19 22:00 compile/link -> ../target"
    static const QRegularExpression form(
        QStringLiteral("^(\\S)\\S*\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s(.+)$"));
    // Five columns are skipped and then exactly one space, so further leading spaces stay part of
    // the name. The sample line gives the letter "l" and the rest "compile/link -> ../target",
    // which splitAt() cuts into name and target.
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    ArchiveMember member;
    QString rest = match.captured(2);
    const QChar kind = match.captured(1).at(0);
    const auto splitAt = [&rest, &member](const QString &separator) {
        const int at = rest.indexOf(separator);
        if (at < 0)
            return false;
        member.linkTarget = rest.mid(at + separator.size());
        rest.truncate(at);
        return true;
    };
    // Links are sorted out first because their target has to be cut off the name. The words " link
    // to " mark a hard link even when the letter is that of another kind, and a link without its
    // separator makes the line unreadable.
    if (kind == QLatin1Char('l')) {
        member.kind = ArchiveMember::SymbolicLink;
        if (!splitAt(QStringLiteral(" -> ")))
            return std::nullopt;
    } else if (kind == QLatin1Char('h') || rest.contains(QLatin1String(" link to "))) {
        member.kind = ArchiveMember::HardLink;
        if (!splitAt(QStringLiteral(" link to ")))
            return std::nullopt;
    } else if (kind == QLatin1Char('d')) {
        member.kind = ArchiveMember::Directory;
    } else if (kind != QLatin1Char('-')) {
        member.kind = ArchiveMember::kindOfLetter(kind);
    }
    member.name = rest;
    return member;
}

std::optional<QList<ArchiveMember>> TarExtraction::list(const QString &archivePath)
{
    // Numeric owners keep the columns free of spaces that a user name could contain. Output
    // channels are asked for separately because one line that does not parse refuses the whole
    // archive.
    const CommandRunner::Result result = CommandRunner::instance()->run(
        QStringLiteral("tar"), {QStringLiteral("--numeric-owner"), QStringLiteral("-tzvf"), archivePath}, TimeoutMs,
        CommandRunner::Channels::Separate);
    if (!result.finished || result.exitCode != 0)
        return std::nullopt;
    QList<ArchiveMember> members;
    const QStringList lines = QString::fromLocal8Bit(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const std::optional<ArchiveMember> member = parseListingLine(line);
        if (!member)
            return std::nullopt;
        members.append(*member);
    }
    return members;
}

// Even when run as root, tar is told not to restore the owners and modes stored in the archive;
// settleOwnersAndModes() sets the final ones later. The folder must exist already, since -C only
// changes into it.
bool TarExtraction::extract(const QString &archivePath, const QString &folder)
{
    const CommandRunner::Result result = CommandRunner::instance()->run(
        QStringLiteral("tar"),
        {QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions"), QStringLiteral("-zxvf"), archivePath,
         QStringLiteral("-C"), folder},
        TimeoutMs);
    if (!result.finished || result.exitCode != 0)
        qDebug() << "tar -zxvf" << archivePath << "ended" << result.finished << result.exitCode;
    return result.finished && result.exitCode == 0;
}

SevenZipExtraction::SevenZipExtraction(const QString &program)
    : m_program(program)
{
}

// The inner folder has to outlive list(), because extract() reads the archive from it, so it is
// removed only here.
SevenZipExtraction::~SevenZipExtraction()
{
    if (!m_innerFolder.isEmpty())
        PackageInstall::removeFolderRecursively(m_innerFolder);
}

bool SevenZipExtraction::run(const QStringList &arguments)
{
    const CommandRunner::Result result =
        CommandRunner::instance()->run(m_program, arguments, -1, CommandRunner::Channels::Separate);
    if (!result.finished || result.exitCode != 0)
        qDebug() << m_program << arguments << "ended" << result.finished << result.exitCode;
    return result.finished && result.exitCode == 0;
}

namespace {

// Folder and hard link are decided before the mode is read, as a hard link can carry the mode of
// the file it names. An entry without a mode counts as a regular file.
ArchiveMember::Kind kindOf(const QString &mode, bool folder, bool hardLink)
{
    if (folder)
        return ArchiveMember::Directory;
    if (hardLink)
        return ArchiveMember::HardLink;
    if (mode.startsWith(QLatin1Char('l')))
        return ArchiveMember::SymbolicLink;
    return mode.isEmpty() ? ArchiveMember::Regular : ArchiveMember::kindOfLetter(mode.at(0));
}

} // namespace

// Expects blocks of "key = value" lines with a blank line between them and no carriage returns.
// "Path = compile/a" is cut at the first " = ", so a value may contain that text itself. Blocks
// without a Path are passed over, and a listing with no members counts as a failure, unlike in
// TarExtraction::list().
std::optional<QList<ArchiveMember>> SevenZipExtraction::parseListing(const QString &listing)
{
    QList<ArchiveMember> members;
    const QStringList blocks = listing.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        QMap<QString, QString> fields;
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            const int at = line.indexOf(QLatin1String(" = "));
            if (at > 0)
                fields.insert(line.left(at), line.mid(at + 3));
        }
        if (!fields.contains(QStringLiteral("Path")))
            continue;
        ArchiveMember member;
        member.name = fields.value(QStringLiteral("Path"));
        const QString hardLink = fields.value(QStringLiteral("Hard Link"));
        member.kind = kindOf(fields.value(QStringLiteral("Mode")),
                              fields.value(QStringLiteral("Folder")) == QLatin1String("+"), !hardLink.isEmpty());
        if (member.kind == ArchiveMember::HardLink)
            member.linkTarget = hardLink;
        else if (member.kind == ArchiveMember::SymbolicLink)
            member.linkTarget = fields.value(QStringLiteral("Symbolic Link"));
        members.append(member);
    }
    if (members.isEmpty())
        return std::nullopt;
    return members;
}

// Works in two steps because the program opens one layer at a time: the first run takes the tar
// out of its compression, the second lists that tar. Use one object per archive, since it
// remembers a single inner folder.
std::optional<QList<ArchiveMember>> SevenZipExtraction::list(const QString &archivePath)
{
    QTemporaryDir inner(QDir::tempPath() + QStringLiteral("/package-XXXXXX"));
    if (!inner.isValid())
        return std::nullopt;
    // The folder must survive this function for extract(); the destructor takes over its removal
    // as soon as m_innerFolder is set, also when a later step fails.
    inner.setAutoRemove(false);
    m_innerFolder = inner.path();
    if (!run({QStringLiteral("x"), archivePath, QStringLiteral("-o") + m_innerFolder, QStringLiteral("-y")}))
        return std::nullopt;
    const QStringList unpacked = QDir(m_innerFolder).entryList(QDir::Files | QDir::Hidden);
    // The compression layer must hold exactly one file, or it would be unclear which one is the
    // archive to check.
    if (unpacked.size() != 1)
        return std::nullopt;
    m_innerArchive = m_innerFolder + QLatin1Char('/') + unpacked.first();
    const CommandRunner::Result listing = CommandRunner::instance()->run(
        m_program, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), m_innerArchive}, -1,
        CommandRunner::Channels::Separate);
    if (!listing.finished || listing.exitCode != 0)
        return std::nullopt;
    return parseListing(QString::fromUtf8(listing.output).remove(QLatin1Char('\r')));
}

// Ignores the archive path and unpacks the inner archive that list() left behind, so what is
// written is what was listed. Without an earlier list() it returns false.
bool SevenZipExtraction::extract(const QString &, const QString &folder)
{
    return !m_innerArchive.isEmpty() &&
           run({QStringLiteral("x"), m_innerArchive, QStringLiteral("-o") + folder, QStringLiteral("-y")});
}

namespace PackageInstall {

namespace {

// Compares whole components: "a/../b" counts as climbing although it stays inside, while "a..b" is
// an ordinary name.
bool climbs(const QString &name)
{
    return name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// The links an archive makes, followed as the kernel follows them once
// they are unpacked, so that a chain of links is judged as a whole.
class ArchiveTree
{
public:
    // Links followed for one path before it is taken as a loop.
    static constexpr int MaxLinks = 40;

    // The name is cleaned so that "./compile/a" is stored as "compile/a", the form in which
    // resolve() looks links up.
    void addLink(const QString &name, const QString &target) { m_links.insert(QDir::cleanPath(name), target); }
    bool isLink(const QString &name) const { return m_links.contains(name); }

    // `path`, relative to the folder unpacked into, with every link in it
    // followed (the last one too when `followLast`), as its components;
    // nothing when it is absolute, leaves the folder or loops.
    std::optional<QStringList> resolve(const QString &path, bool followLast) const
    {
        if (path.startsWith(QLatin1Char('/')))
            return std::nullopt;
        QStringList pending = path.split(QLatin1Char('/'));
        QStringList reached;
        int followed = 0;
        // With a link compile/lib -> ../data, the path compile/lib/x reaches compile/lib, drops
        // "lib" and puts "..", "data" in front of "x", which ends at data/x. Unread components
        // stay in `pending`, so links inside a target are followed too.
        while (!pending.isEmpty()) {
            const QString part = pending.takeFirst();
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (reached.isEmpty())
                    return std::nullopt;
                reached.removeLast();
                continue;
            }
            reached.append(part);
            const auto link = m_links.constFind(reached.join(QLatin1Char('/')));
            if (link == m_links.constEnd() || (pending.isEmpty() && !followLast))
                continue;
            if (++followed > MaxLinks || link->startsWith(QLatin1Char('/')))
                return std::nullopt;
            // A relative target starts from the folder that holds the link, so the link's own name
            // has to go first.
            reached.removeLast();
            pending = link->split(QLatin1Char('/')) + pending;
        }
        return reached;
    }

private:
    QHash<QString, QString> m_links;
};

// Only the first component counts, and it must match in full: with "compile" as the limit,
// compile2/x is outside, and so is the unpack folder itself.
bool withinReach(const QStringList &components, const Reach &reach)
{
    return reach.onlyBelow.isEmpty() || (!components.isEmpty() && components.first() == reach.onlyBelow);
}

Outcome failure(Status status, const QString &message)
{
    qDebug() << "package not installed:" << message;
    return {status, message};
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Links are tested first because isDir() follows them and would copy what they point to.
// symLinkTarget() gives an absolute path, so a copied link into the old folder names the installed
// place again after the swap. QFile::copy() does not overwrite, so `to` should start empty.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : entriesOf(from)) {
        const QFileInfo entry(from + QLatin1Char('/') + name);
        const QString target = to + QLatin1Char('/') + name;
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target))
                return false;
        } else if (entry.isDir()) {
            if (!copyTree(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Moves each top-level entry of `staging` over the one of the same name in
// `folder`, the old ones into `replaced`; undoes every move made when one
// fails.
bool swapEntries(const QString &staging, const QString &folder, const QString &replaced)
{
    QDir dir;
    QList<QPair<QString, bool>> placed; // name, whether an old entry was moved aside
    // The new entry has to be removed before the old one can take its name back. Entries that had
    // no predecessor are just removed.
    const auto undo = [&] {
        for (const auto &entry : placed) {
            const QString current = folder + QLatin1Char('/') + entry.first;
            removeFolderRecursively(current);
            if (entry.second)
                dir.rename(replaced + QLatin1Char('/') + entry.first, current);
        }
    };
    for (const QString &name : entriesOf(staging)) {
        const QString current = folder + QLatin1Char('/') + name;
        const QFileInfo existing(current);
        // exists() looks through a link and is false for a dangling one, which still occupies the
        // name and must be moved aside.
        const bool hadOne = existing.exists() || existing.isSymLink();
        if (hadOne && !dir.rename(current, replaced + QLatin1Char('/') + name)) {
            undo();
            return false;
        }
        if (!dir.rename(staging + QLatin1Char('/') + name, current)) {
            // This entry is not yet in `placed`, so undo() would miss it and its old version is
            // put back here.
            if (hadOne)
                dir.rename(replaced + QLatin1Char('/') + name, current);
            undo();
            return false;
        }
        placed.append({name, hadOne});
    }
    return true;
}

// Folders and files with any execute bit get 0755, other files 0644. Thus 0600 becomes 0644 and
// 04711 becomes 0755, which also drops set-user-ID, set-group-ID and sticky bits.
mode_t runtimeMode(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return 0755;
    return status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH) ? 0755 : 0644;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Gives the entry `name` of the folder `parent`, and everything below it,
// the installing user as owner and the runtime's own mode, never following
// a link (the staging folder is the installer's own, so nothing else
// changes it meanwhile); the first entry that is neither a file, a folder
// nor a link, or that cannot be settled, as a message naming it as `shown`.
QString settleEntry(int parent, const QByteArray &name, const QString &shown)
{
    struct stat status;
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral("cannot look at %1: %2").arg(shown, systemError());
    const bool link = S_ISLNK(status.st_mode);
    if (!link && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        return QStringLiteral("unpacked %1 is neither a file nor a folder").arg(shown);
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
        ::fchownat(parent, name.constData(), ::geteuid(), ::getegid(), AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral("cannot make %1 the installer's own: %2").arg(shown, systemError());
    // A link is finished once its owner is set: fchmodat() with no flags would follow it and
    // change the mode of its target.
    if (link)
        return {};
    // The mode is set before the folder is opened, so that one packed without read or search
    // permission can still be listed by its owner.
    if (::fchmodat(parent, name.constData(), runtimeMode(status), 0) != 0)
        return QStringLiteral("cannot set the mode of %1: %2").arg(shown, systemError());
    if (!S_ISDIR(status.st_mode))
        return {};
    const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *entries = folder < 0 ? nullptr : ::fdopendir(folder);
    if (!entries) {
        // fdopendir() takes over the descriptor when it succeeds, and closedir() then closes it;
        // only after a failure is it still ours to close.
        if (folder >= 0)
            ::close(folder);
        return QStringLiteral("cannot list %1: %2").arg(shown, systemError());
    }
    QString unfit;
    const QString prefix = shown == QLatin1String(".") ? QString() : shown + QLatin1Char('/');
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray child(entry->d_name);
        if (child == "." || child == "..")
            continue;
        unfit = settleEntry(::dirfd(entries), child, prefix + QFile::decodeName(child));
        if (!unfit.isEmpty())
            break;
    }
    ::closedir(entries);
    return unfit;
}

QString settleOwnersAndModes(const QString &folder)
{
    return settleEntry(AT_FDCWD, QFile::encodeName(folder), QStringLiteral("."));
}

// For /opt/app and "unpack" this gives /opt/.app.unpack-XXXXXX, a hidden sibling whose last
// letters QTemporaryDir fills in. A trailing slash on `folder` would leave fileName() empty, so
// pass it without one.
QString besideName(const QString &folder, const QString &what)
{
    const QFileInfo info(folder);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + what +
           QStringLiteral("-XXXXXX");
}

} // namespace

// Compares the length first, which needs no reading, and then adds up the checksum piece by piece
// so that a large archive never has to be in memory whole. An empty result means that both agree.
QString payloadMismatch(const PackageFile &package)
{
    if (package.length() != package.archiveSize())
        return QStringLiteral("length: the header gives %1 bytes, the package holds %2")
            .arg(package.length())
            .arg(package.archiveSize());
    quint32 sum = 0;
    QString error;
    if (!package.readArchive(
            [&sum](const QByteArray &piece) {
                sum += KPackageHeader::calculateChecksum(piece);
                return true;
            },
            &error))
        return QStringLiteral("the archive cannot be read: %1").arg(error);
    if (package.checksum() != sum)
        return QStringLiteral("checksum: the header gives %1, the bytes sum to %2").arg(package.checksum()).arg(sum);
    return {};
}

Reach Reach::project()
{
    return {QStringLiteral("compile"), false};
}

Reach Reach::wholeFolder()
{
    return {};
}

// Returns the first objection, or an empty text. Two trees are needed: `unpacked` knows every
// symbolic link from the start and shows where a link leads in the end, while `sofar` grows in
// archive order and shows where a member is written at its turn.
QString unsafeMember(const QList<ArchiveMember> &members, const Reach &reach)
{
    ArchiveTree unpacked;
    for (const ArchiveMember &member : members) {
        if (member.kind == ArchiveMember::SymbolicLink)
            unpacked.addLink(member.name, member.linkTarget);
    }
    const QString outside = reach.onlyBelow.isEmpty() ? QStringLiteral("the folder")
                                                      : QStringLiteral("%1/").arg(reach.onlyBelow);
    ArchiveTree sofar;
    for (const ArchiveMember &member : members) {
        if (member.special())
            return QStringLiteral("member %1 is %2: a package holds files and folders only")
                .arg(member.name, member.specialKind());
        if (member.name.startsWith(QLatin1Char('/')))
            return QStringLiteral("absolute member %1").arg(member.name);
        // Tested on the raw name, because cleanPath() would fold "a/../b" into "b" and hide the
        // step up.
        if (climbs(member.name))
            return QStringLiteral("member %1 climbs out of the folder").arg(member.name);
        const QString name = QDir::cleanPath(member.name);
        // Archives often open with an entry "./" for the folder itself, which has no component to
        // compare with the reach.
        const bool topFolder = name == QLatin1String(".") && member.kind == ArchiveMember::Directory;
        if (!topFolder && !withinReach(name.split(QLatin1Char('/')), reach))
            return QStringLiteral("member %1 lies outside %2").arg(member.name, outside);
        if (member.kind == ArchiveMember::SymbolicLink && !reach.symbolicLinks)
            return QStringLiteral("link %1 -> %2: this package holds no links").arg(member.name, member.linkTarget);
        // Where tar writes it: through the links it made before.
        const bool isLink = member.kind == ArchiveMember::SymbolicLink;
        // A symbolic link is created under its own name, so its last component is not followed;
        // for other members it is. After a link a -> b, the member a/x is written to b/x, and that
        // is the place judged.
        const std::optional<QStringList> written = sofar.resolve(name, !isLink);
        if (!topFolder && (!written || !withinReach(*written, reach)))
            return QStringLiteral("member %1 is written through a link outside %2").arg(member.name, outside);
        if (member.kind == ArchiveMember::HardLink) {
            // A hard link's target is counted from the unpack folder, not from the link's own
            // folder, and names the entry itself, so a link at its end is not followed but refused
            // below.
            const std::optional<QStringList> target = sofar.resolve(member.linkTarget, false);
            if (climbs(member.linkTarget) || !target || !withinReach(*target, reach))
                return QStringLiteral("hard link %1 leads out to %2").arg(member.name, member.linkTarget);
            // It would be a second copy of the link, read from another folder.
            if (sofar.isLink(target->join(QLatin1Char('/'))))
                return QStringLiteral("hard link %1 to the link %2").arg(member.name, member.linkTarget);
        }
        if (isLink) {
            // A relative target starts from the folder the link is made in.
            const QStringList from = written->mid(0, written->size() - 1);
            // Starts from where the link really lands, not from its listed name: compile/x/l ->
            // ../y is resolved as compile/x/../y, which is compile/y. All links of the archive
            // take part, since later ones can redirect this target.
            const std::optional<QStringList> target =
                member.linkTarget.startsWith(QLatin1Char('/'))
                    ? std::nullopt
                    : unpacked.resolve((from + QStringList{member.linkTarget}).join(QLatin1Char('/')), true);
            if (!target || !withinReach(*target, reach))
                return QStringLiteral("link %1 leads out to %2").arg(member.name, member.linkTarget);
            sofar.addLink(member.name, member.linkTarget);
        }
    }
    return {};
}

// Each stage returns its own Status. The order matters: nothing is unpacked before the listing is
// accepted, and the existing entries are not touched before the staged files are complete.
Outcome install(const PackageFile &package, const QString &folder, Mode mode, const Reach &reach,
                ArchiveExtraction &extraction)
{
    const QString damage = payloadMismatch(package);
    if (!damage.isEmpty())
        return failure(Status::Damaged, QStringLiteral("damaged package, %1").arg(damage));

    QTemporaryFile archiveFile(QDir::tempPath() + QStringLiteral("/package-XXXXXX.tar.gz"));
    QString readError;
    // The chain stops at the first failure. flush() belongs to it because buffered bytes can still
    // fail to reach the disk after write() has reported success.
    const bool copied = archiveFile.open() &&
                        package.readArchive(
                            [&archiveFile](const QByteArray &piece) { return archiveFile.write(piece) == piece.size(); },
                            &readError) &&
                        archiveFile.flush();
    if (!copied)
        return failure(Status::TemporaryFile, QStringLiteral("cannot write the archive: %1")
                                                  .arg(readError.isEmpty() ? archiveFile.errorString() : readError));
    // Closing keeps the file, which lasts until archiveFile goes out of scope, so the extraction
    // tool can open it by path in both later steps.
    archiveFile.close();
    const QString archivePath = QFileInfo(archiveFile).absoluteFilePath();

    const std::optional<QList<ArchiveMember>> members = extraction.list(archivePath);
    if (!members)
        return failure(Status::UnsafeArchive, QStringLiteral("the archive cannot be listed"));
    const QString unsafe = unsafeMember(*members, reach);
    if (!unsafe.isEmpty())
        return failure(Status::UnsafeArchive, unsafe);

    if (!QFileInfo(folder).isDir())
        return failure(Status::SwapFailed, QStringLiteral("%1 is not a folder").arg(folder));
    // Beside the target, on the same file system, so that the swap is a rename.
    QTemporaryDir staging(mode == Mode::ReplaceEntries ? folder + QStringLiteral("/.unpack-XXXXXX")
                                                       : besideName(folder, QStringLiteral("unpack")));
    // When entries are replaced, both folders lie inside the target. In a merge the target itself
    // is renamed, so they must lie beside it.
    QTemporaryDir replaced(mode == Mode::ReplaceEntries ? folder + QStringLiteral("/.replaced-XXXXXX")
                                                        : besideName(folder, QStringLiteral("replaced")));
    if (!staging.isValid() || !replaced.isValid())
        return failure(Status::SwapFailed, QStringLiteral("cannot make a staging folder beside %1").arg(folder));
    // cleanUp() must therefore run on each way out from here. After a merge the staging path is
    // already gone, which removeFolderRecursively() accepts as done.
    staging.setAutoRemove(false);
    replaced.setAutoRemove(false);
    const auto cleanUp = [&] {
        removeFolderRecursively(staging.path());
        removeFolderRecursively(replaced.path());
    };

    // A merge swaps the whole folder, so the present files are copied in first and the archive is
    // unpacked over them; otherwise files the package does not hold would vanish.
    if (mode == Mode::MergeIntoFolder && !copyTree(folder, staging.path())) {
        cleanUp();
        return failure(Status::SwapFailed, QStringLiteral("cannot copy %1 for staging").arg(folder));
    }
    if (!extraction.extract(archivePath, staging.path())) {
        cleanUp();
        return failure(Status::UnpackFailed, QStringLiteral("the archive did not unpack"));
    }
    const QString unfit = settleOwnersAndModes(staging.path());
    if (!unfit.isEmpty()) {
        cleanUp();
        return failure(Status::UnsafeArchive, unfit);
    }

    bool swapped = false;
    if (mode == Mode::ReplaceEntries) {
        swapped = swapEntries(staging.path(), folder, replaced.path());
    } else {
        // The `replaced` folder already exists and a rename needs a free name, so the old folder
        // goes below it. If the second rename fails, the old one is moved back.
        const QString old = replaced.path() + QStringLiteral("/old");
        swapped = QDir().rename(folder, old);
        if (swapped && !QDir().rename(staging.path(), folder)) {
            QDir().rename(old, folder);
            swapped = false;
        }
    }
    // Deletes the old version too, so it must wait until the swap has succeeded or been undone.
    cleanUp();
    if (!swapped)
        return failure(Status::SwapFailed, QStringLiteral("cannot put the unpacked files in %1").arg(folder));
    return {};
}

// A path that does not exist counts as removed. A link is deleted itself and never entered, so
// what it points to stays. The first entry that cannot be removed ends the work, leaving the rest
// in place.
bool removeFolderRecursively(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink()) {
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot,
                                                         QDir::DirsFirst);
        for (const QString &name : entries) {
            if (!removeFolderRecursively(path + QLatin1Char('/') + name))
                return false;
        }
        return QDir().rmdir(path);
    }
    return QFile::remove(path);
}

} // namespace PackageInstall
