// MMOV and FG: many tags at once, read and written with one request per
// link, the requests of all links outstanding together.
#include "macroexec.h"

#include "communicatorinterface.h"
#include "macrofunctiongenerator.h"
#include "macrowritedata.h"
#include "tagsystem.h"

#include <QDebug>
#include <QMap>
#include <QSet>

// One operand on its way through MMOV or FG. For a constant the link, link id and command keep
// their defaults; an empty value means that it is still to be read.
struct MacroExec::Operand
{
    MacroOperand given;
    CommunicatorInterface *link = nullptr;
    int linkId = -1;
    CommunicatorCommand command;
    QByteArray value;
};

// Appends one entry per operand, constants included, so a position in the result equals the
// position in the macro's operand list. The callers pair and pick operands by that position.
bool MacroExec::resolveOperands(const QList<MacroOperand> &operands, QList<Operand> &resolved)
{
    for (const MacroOperand &given : operands) {
        Operand operand;
        operand.given = given;
        if (given.isTag() && !resolve(given.tagId, operand.link, operand.linkId, operand.command))
            return false;
        resolved.append(operand);
    }
    return true;
}

bool MacroExec::readOperands(QList<Operand> &resolved, const QList<int> &positions)
{
    // Both maps grow in step: the i-th command of a link belongs to the i-th position noted for
    // it, which is how the answers find their operands again.
    QMap<int, QList<int>> byLink;
    MacroLinkRequests::LinkCommands commands;
    for (const int position : positions) {
        Operand &operand = resolved[position];
        // Constants need no read, and a value that is already filled in is kept.
        if (!operand.given.isTag() || !operand.value.isEmpty())
            continue;
        if (isInternalMemory(operand.linkId))
            operand.value = operand.link->read(operand.command, false);
        else if (readCacheEnabled(operand.linkId))
            operand.value = operand.link->readCache(operand.command);
        // The internal memory has no second way to be read, so an empty answer is final. An empty
        // answer from the read cache only means that the operand joins its link's request below.
        if (operand.value.isEmpty() && isInternalMemory(operand.linkId)) {
            m_errNo = MacroError::ReadFailed;
            return false;
        }
        if (operand.value.isEmpty()) {
            byLink[operand.linkId].append(position);
            commands[operand.linkId].append(operand.command);
        }
    }
    MacroLinkRequests::LinkValues values;
    if (!m_requests.multiRead(commands, values)) {
        m_errNo = MacroError::ReadFailed;
        return false;
    }
    for (auto group = byLink.cbegin(); group != byLink.cend(); ++group) {
        // Relies on a successful multiRead giving each link one value per command, in the order of
        // the commands.
        for (int i = 0; i < group->size(); ++i)
            resolved[group->at(i)].value = values.value(group.key()).at(i);
    }
    return true;
}

bool MacroExec::multiMov(const QList<MacroOperand> &operands)
{
    QList<Operand> resolved;
    if (!resolveOperands(operands, resolved))
        return false;
    QList<int> sources;
    // Operands come as source and destination in turn. With five operands the pairs are 0/1 and
    // 2/3, and operand 4 is resolved but not moved.
    for (int position = 0; position + 1 < resolved.size(); position += 2) {
        Operand &source = resolved[position];
        const Operand &destination = resolved.at(position + 1);
        if (!destination.given.isTag()) {
            m_errNo = MacroError::NoLinkOrCommand;
            return false;
        }
        if (!source.given.isTag()) {
            // The constant is converted to the destination's data type, so its bytes can be
            // written there as they are.
            source.value = MacroWriteData::doubleToByteArray(destination.command.dataType, source.given.constant);
            if (source.value.isEmpty()) {
                m_errNo = MacroError::NoLinkOrCommand;
                return false;
            }
        }
        // Constant sources are listed too; readOperands passes over them.
        sources.append(position);
    }
    if (!readOperands(resolved, sources))
        return false;

    // Every source is read before the first destination is written.
    MacroLinkRequests::LinkCommands commands;
    MacroLinkRequests::LinkValues data;
    // Links whose read cache is on; their written values are read back so that the cache does not
    // keep the old ones.
    QSet<int> readBack;
    for (int position = 1; position < resolved.size(); position += 2) {
        const Operand &destination = resolved.at(position);
        const QByteArray &value = resolved.at(position - 1).value;
        if (isInternalMemory(destination.linkId)) {
            // These writes happen at once, before the device requests go out. If a later write
            // fails, they stay done.
            if (!destination.link->write(destination.command, value)) {
                m_errNo = MacroError::WriteFailed;
                return false;
            }
            continue;
        }
        commands[destination.linkId].append(destination.command);
        data[destination.linkId].append(value);
        if (readCacheEnabled(destination.linkId))
            readBack.insert(destination.linkId);
    }
    if (!m_requests.multiWrite(commands, data, readBack)) {
        m_errNo = MacroError::WriteFailed;
        return false;
    }
    return true;
}

double MacroExec::functionGenerator(const QList<MacroOperand> &operands)
{
    QList<Operand> resolved;
    QList<int> all;
    for (int position = 0; position < operands.size(); ++position)
        all.append(position);
    // The 0 returned here is also a possible curve value; only the error number set by the failed
    // step tells them apart.
    if (!resolveOperands(operands, resolved) || !readOperands(resolved, all))
        return 0;
    QList<double> numbers;
    TagSystem *tags = TagSystem::instance();
    for (const Operand &operand : qAsConst(resolved)) {
        if (!operand.given.isTag())
            numbers.append(operand.given.constant);
        else
            numbers.append(tags ? tags->byteArrayToVarThreadSafe(operand.given.tagId, operand.value).toDouble() : 0);
    }
    if (numbers.size() < 2)
        return 0;
    // The points come first, then x, then the unused operand. Operands 0, 0, 10, 100, 5, 1 lose
    // the 1, give x = 5 and leave the points (0, 0) and (10, 100), so y is 50.
    numbers.removeLast();  // an operand the curve does not use
    const double x = numbers.takeLast();
    double y = 0;
    switch (MacroFunctionGenerator::valueAt(numbers, x, y)) {
    // Decreasing x values are only logged and leave the error number alone, while an end segment
    // of no width sets it. Too few points give 0 silently.
    case MacroFunctionGenerator::Result::Decreasing:
        qDebug() << "FG: the x values of the points must not decrease";
        break;
    case MacroFunctionGenerator::Result::EqualX:
        m_errNo = MacroError::InvalidArgument;
        break;
    default:
        break;
    }
    return y;
}
