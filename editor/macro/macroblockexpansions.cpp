// The instructions that move, fill and re-order device data. The command
// lists of block moves and fills are made here once and handed to the
// run-time functions as carry entries.
#include "macrocompiletools.h"
#include "macroexpansionsupport.h"
#include "macrotagdirectory.h"

namespace {

using Tools = MacroCompileTools;
using namespace MacroExpansion;

constexpr int MaxBlockCount = 4000;
// The indirect register's address is the prefix, the address tag's value
// written in this base, and a postfix, which the macro language never gives.
constexpr int AddressBase = 10;
const QString NoPostfix;

// The tag's command, for a tag reference whose tag has one.
bool validTag(const QString &argument, CommunicatorCommand &command)
{
    const int id = Tools::paramTagId(argument);
    return id >= 0 && Tools::tagDirectory().commandOf(id, command);
}

// The element count of BMOV and FILL, their third argument; false with the
// message set when it is no constant from 1 to 4000.
bool blockCount(const QString &argument, int &count)
{
    bool ok = false;
    count = argument.toInt(&ok, 10);
    if (!ok)
        return refused(Tools::tr("Parameter 3 should be constant"));
    if (count < 1 || count > MaxBlockCount)
        return refused(Tools::tr("Parameter 3 must be less than %1 and greater than zero").arg(MaxBlockCount));
    return true;
}

// The commands that cover `count` elements from the tag's address: a bit
// command is stretched over them, anything else goes by its dictionary's
// blocks. False when the elements do not fit in the address range.
bool commandList(const QString &argument, const CommunicatorCommand &command, int count,
                 QList<CommunicatorCommand> &commands)
{
    if (command.dataType != CommunicatorCommand::BitType)
        return Tools::tagDirectory().blockCommands(Tools::paramTagId(argument), count, commands);
    CommunicatorCommand stretched = command;
    stretched.length = count;
    commands = {stretched};
    return true;
}

int appendCommandList(int count, const QList<CommunicatorCommand> &commands)
{
    return Tools::appendCarryEntry(Tools::commandListEntry(count, commands));
}

// The text between the first and the last single quote; empty when there
// is none.
QString quotedPrefix(const QString &argument)
{
    const int first = argument.indexOf(QLatin1Char('\''));
    const int last = argument.lastIndexOf(QLatin1Char('\''));
    return first >= 0 && last > first ? argument.mid(first + 1, last - first - 1) : QString();
}

// The register prefix of IWR and IRD given by a tag: its address up to the
// number. False with the message set for a tag without a command.
bool prefixOfTag(const QString &argument, const QString &invalidMessage, QString &prefix)
{
    CommunicatorCommand command;
    if (!validTag(argument, command))
        return refused(invalidMessage);
    prefix = Tools::addressPrefix(command.address);
    return true;
}

// MOVB and BMOVB: the source and the destination are tags, resolved by the
// run-time function from their quoted references; the bit numbers are
// taken as they stand.
QString bitMove(const char *function, const QStringList &arguments)
{
    if (!isTagReference(arguments.value(0)))
        return failed(Tools::tr("Parameter 1 should be a Tag"));
    if (!isTagReference(arguments.value(2)))
        return failed(Tools::tr("Parameter 3 should be a Tag"));
    QStringList emitted;
    for (int k = 0; k < arguments.size(); ++k)
        emitted << (k == 0 || k == 2 ? quoted(arguments.at(k)) : arguments.at(k));
    return QStringLiteral("_%1(%2)").arg(QLatin1String(function), emitted.join(QStringLiteral(", ")));
}

} // namespace

QList<QVariant> MacroCompileTools::commandListEntry(int count, const QList<CommunicatorCommand> &commands)
{
    QList<QVariant> entry{count};
    for (const CommunicatorCommand &command : commands)
        entry << command.address << QVariant(qulonglong(command.length));
    return entry;
}

QString MacroCompileTools::BmovExpand(const QStringList &arguments)
{
    int count = 0;
    if (!blockCount(arguments.value(2), count))
        return QString();

    CommunicatorCommand source;
    QList<CommunicatorCommand> sourceCommands;
    if (!validTag(arguments.value(0), source))
        return failed(tr("Parameter 1 should be a Tag"));
    if (!commandList(arguments.at(0), source, count, sourceCommands))
        return failed(tr("Can not make source command with length %1, please check address boundary").arg(count));
    const int sourceEntry = appendCommandList(count, sourceCommands);

    CommunicatorCommand destination;
    QList<CommunicatorCommand> destinationCommands;
    if (!validTag(arguments.value(1), destination))
        return failed(tr("Parameter 2 should be a Tag"));
    if (!commandList(arguments.at(1), destination, count, destinationCommands))
        return failed(tr("Can not make destination command with length %1, please check address boundary").arg(count));
    if (source.dataType != destination.dataType)
        return failed(tr("Parameter 1 and 2 should be the same data type."));
    const int destinationEntry = appendCommandList(count, destinationCommands);
    return QStringLiteral("_BMOV(\"%1\", %2, \"%3\", %4)")
        .arg(arguments.at(0), QString::number(sourceEntry), arguments.at(1), QString::number(destinationEntry));
}

QString MacroCompileTools::FillExpand(const QStringList &arguments)
{
    const QString value = arguments.value(0);
    const QString target = arguments.value(1);
    if (!isTagReference(target))
        return failed(tr("Parameter 2 should be a Tag"));
    int count = 0;
    if (!blockCount(arguments.value(2), count))
        return QString();

    const bool fromTag = isTagReference(value);
    CommunicatorCommand source;
    if (fromTag && !validTag(value, source))
        return failed(tr("Parameter 1 fom Tag to command failed"));
    CommunicatorCommand destination;
    if (!validTag(target, destination))
        return failed(tr("Parameter 2 fom Tag to command failed"));
    if (fromTag && source.dataType != destination.dataType)
        return failed(tr("Parameter 1 and 2 should be the same data type."));

    QList<CommunicatorCommand> commands;
    if (!commandList(target, destination, count, commands))
        return failed(tr("Can not make command with length %1, please check address boundary").arg(count));
    const QString entry = QString::number(appendCommandList(count, commands));
    return fromTag ? QStringLiteral("_FILL(\"%1\", \"%2\", %3)").arg(value, target, entry)
                   : QStringLiteral("_CFILL(%1, \"%2\", %3)").arg(value, target, entry);
}

QString MacroCompileTools::MovbExpand(const QStringList &arguments)
{
    return bitMove("MOVB", arguments);
}

QString MacroCompileTools::BmovbExpand(const QStringList &arguments)
{
    return bitMove("BMOVB", arguments);
}

QString MacroCompileTools::SyncExpand(const QStringList &arguments)
{
    const int id = paramTagId(arguments.value(0));
    if (id < 0)
        return failed(tr("Parameter 1 should be a Tag"));
    return QStringLiteral("_SYNC(%1)").arg(id);
}

QString MacroCompileTools::SwapExpand(const QStringList &arguments)
{
    const QString value = arguments.value(0);
    int width = 32;  // an internal variable or an expression
    if (isIntegerConstant(value)) {
        width = 0;
    } else if (isTagReference(value)) {
        CommunicatorCommand command;
        if (!validTag(value, command))
            return failed(tr("Tag is invalid."));
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::ByteType:
            width = 0;
            break;
        case CommunicatorCommand::WordType:
            width = 16;
            break;
        case CommunicatorCommand::DWordType:
            width = 32;
            break;
        default:
            return failed(tr("Tag value swap is not supported"));
        }
    }
    return QStringLiteral("_SWAP(%1, %2)").arg(value, QString::number(width));
}

QString MacroCompileTools::IdwriteExpand(const QStringList &arguments)
{
    const QString value = arguments.value(0);
    const int addressTag = paramTagId(arguments.value(1));
    if (addressTag < 0)
        return failed(QStringLiteral("Parameter 2 should be a Tag"));  // shown untranslated
    const QString registerType = arguments.value(2);
    QString prefix;
    if (isTagReference(registerType)) {
        if (!prefixOfTag(registerType, tr("Parameter 3 should be a valid Tag"), prefix))
            return QString();
        return QStringLiteral("_IDWRITE_2(%1, %2, %3, \"%4\", \"%5\", %6)")
            .arg(QString::number(paramTagId(registerType)), QString::number(addressTag), value, prefix, NoPostfix,
                 QString::number(AddressBase));
    }
    prefix = quotedPrefix(registerType);
    if (prefix.isEmpty())
        return failed(tr("Prefix should be string wrapped."));
    return QStringLiteral("_IDWRITE(%1, %2, \"%3\", \"%4\", %5)")
        .arg(QString::number(addressTag), value, prefix, NoPostfix, QString::number(AddressBase));
}

QString MacroCompileTools::IdreadExpand(const QStringList &arguments)
{
    const int addressTag = paramTagId(arguments.value(0));
    if (addressTag < 0)
        return failed(QStringLiteral("Parameter 1 should be a Tag"));  // shown untranslated
    const QString registerType = arguments.value(1);
    QString prefix;
    if (isTagReference(registerType)) {
        if (!prefixOfTag(registerType, tr("Parameter 2 should be a valid Tag"), prefix))
            return QString();
        return QStringLiteral("_IDREAD_2(%1, %2,\"%3\", \"%4\", %5)")
            .arg(QString::number(paramTagId(registerType)), QString::number(addressTag), prefix, NoPostfix,
                 QString::number(AddressBase));
    }
    prefix = quotedPrefix(registerType);
    if (prefix.isEmpty())
        return failed(tr("Prefix should be string wrapped by '"));
    return QStringLiteral("_IDREAD(%1,\"%2\", \"%3\", %4)")
        .arg(QString::number(addressTag), prefix, NoPostfix, QString::number(AddressBase));
}
