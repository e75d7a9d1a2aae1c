#ifndef PACKAGEINSTALL_H
#define PACKAGEINSTALL_H

#include <QList>
#include <QString>

#include <optional>

class PackageFile;

// One entry of an archive as its listing tells it.
struct ArchiveMember
{
    // The kinds after HardLink are those a package has no use for.
    enum Kind { Regular, Directory, SymbolicLink, HardLink, CharacterDevice, BlockDevice, Fifo, Socket, OtherKind };

    QString name;
    Kind kind = Regular;
    // What a link points at: a path for a symbolic link, another member's
    // name for a hard link; empty otherwise.
    QString linkTarget;

    // The kind a listing's type letter ("-", "d", "p" ...) stands for.
    static Kind kindOfLetter(QChar letter);
    bool special() const { return kind > HardLink; }
    // What a special member is ("a FIFO").
    QString specialKind() const;
};

// How an archive is listed and unpacked: by tar, or by the two 7-Zip runs
// of the PC's package portal.
class ArchiveExtraction
{
public:
    virtual ~ArchiveExtraction();
    // The members, or nothing when the archive cannot be listed.
    virtual std::optional<QList<ArchiveMember>> list(const QString &archivePath) = 0;
    // Unpacks the whole archive into `folder`; true only when every run
    // ended by itself with status 0.
    virtual bool extract(const QString &archivePath, const QString &folder) = 0;
};

// tar through the command runner: "-tzvf" to list, "-zxvf" to unpack,
// each waited for at most 30 s; what it makes belongs to the user it runs
// as, never to the owners the archive names.
class TarExtraction : public ArchiveExtraction
{
public:
    static constexpr int TimeoutMs = 30000;

    std::optional<QList<ArchiveMember>> list(const QString &archivePath) override;
    bool extract(const QString &archivePath, const QString &folder) override;

    // One line of "tar -tv" output (GNU form, numeric owners), or nothing
    // when it is not one.
    static std::optional<ArchiveMember> parseListingLine(const QString &line);
};

// The package portal's two 7-Zip runs: "x" of the gzip stream, which
// yields the tar archive it names, then "x" of that archive with "-y".
// The first run happens when the archive is listed (so the tar archive's
// own members are what is checked), the second when it is extracted.
class SevenZipExtraction : public ArchiveExtraction
{
public:
    explicit SevenZipExtraction(const QString &program);
    ~SevenZipExtraction() override;

    std::optional<QList<ArchiveMember>> list(const QString &archivePath) override;
    bool extract(const QString &archivePath, const QString &folder) override;

    // The members of a "7zz l -slt -ba" listing, or nothing when it holds none.
    static std::optional<QList<ArchiveMember>> parseListing(const QString &listing);

private:
    bool run(const QStringList &arguments);

    QString m_program;
    QString m_innerFolder;
    QString m_innerArchive;
};

// Installs the archive of a package into a folder so that a damaged or
// failing package leaves the folder as it was: the header's length and
// checksum are held against the bytes after it, the archive is listed and
// refused when a member could land outside the folder, and it is unpacked
// into a staging folder beside the target that is swapped in only when the
// unpacking succeeded. Whatever unpacks it, the tree swapped in holds only
// files, folders and the links its reach allows, owned by the installing
// user with the runtime's own modes: 0755 folders and executables, 0644
// other files, no set-user or set-group bit.
namespace PackageInstall {

enum class Status {
    Installed,
    // The length or checksum field does not match the archive.
    Damaged,
    // The archive could not be written to a temporary file.
    TemporaryFile,
    // The archive cannot be listed, or a member is absolute, climbs out
    // with "..", lies outside the archive's reach, is a link leading out
    // (alone or through other links), or is neither a file, a folder nor a
    // link (a device node, a FIFO ...); or the unpacked tree holds such an
    // entry or one that cannot be made the installing user's.
    UnsafeArchive,
    // The unpacking failed, overran or was killed.
    UnpackFailed,
    // The unpacked tree could not be put in place; the old one stays.
    SwapFailed,
};

enum class Mode {
    // Each top-level entry of the archive replaces the entry of the same
    // name in the folder, whole; the folder's other entries stay.
    ReplaceEntries,
    // The archive's files replace those of the same names in the folder
    // and all others stay; the folder is swapped whole.
    MergeIntoFolder,
};

// What an archive may write in the folder it is unpacked into.
struct Reach
{
    // The one top-level folder every member must lie in; empty when the
    // whole folder is open to the archive.
    QString onlyBelow;
    // Whether the archive may make symbolic links; each one must lead,
    // through the archive's other links, to a place within its reach.
    bool symbolicLinks = true;

    // A compiled project: its compile/ folder of plain files and folders.
    static Reach project();
    // A runtime or BIOS folder: anything inside the folder.
    static Reach wholeFolder();
};

struct Outcome
{
    Status status = Status::Installed;
    // Empty when installed; else what went wrong, for a diagnostic line or
    // a message box.
    QString message;

    bool installed() const { return status == Status::Installed; }
};

// Empty when the header's length and checksum fit the archive; else the
// name of the field that differs and both values.
QString payloadMismatch(const PackageFile &package);

// The first member that could write outside `reach`, make a link that
// leads out of it, or is special, as a message naming it; empty when there
// is none. Each
// name is followed through the links made before it, and each link's
// target through every link of the archive, as they stand once unpacked.
QString unsafeMember(const QList<ArchiveMember> &members, const Reach &reach);

Outcome install(const PackageFile &package, const QString &folder, Mode mode, const Reach &reach,
                ArchiveExtraction &extraction);

// Removes `path` and everything below it, folders first, hidden entries
// included, links themselves and not what they point at. Stops at the
// first entry that cannot be removed and leaves the rest; true when
// nothing of it is left.
bool removeFolderRecursively(const QString &path);

} // namespace PackageInstall

#endif // PACKAGEINSTALL_H
