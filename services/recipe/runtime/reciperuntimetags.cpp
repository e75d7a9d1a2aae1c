// The recipe tags as the internal memory reads and writes them.
#include "reciperuntimeprocessor.h"

#include "communicatorcommand.h"
#include "recipeservice.h"
#include "recipetagaddress.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QMutexLocker>

namespace {

bool isTextRun(const CommunicatorCommand &command)
{
    return command.dataType == CommunicatorCommand::BlockType && command.length > 1;
}

} // namespace

QList<int> RecipeRuntimeProcessor::groupIds() const
{
    return m_service ? m_service->getRecipeGroupIDList() : QList<int>();
}

int RecipeRuntimeProcessor::currentRow(int group) const
{
    QMutexLocker locker(&m_stateMutex);
    return m_currentRows.value(group, 0);
}

int RecipeRuntimeProcessor::rowOffset(int group) const
{
    QMutexLocker locker(&m_stateMutex);
    return m_rowOffsets.value(group, 0);
}

bool RecipeRuntimeProcessor::resolve(const QString &address, int auxValue, Resolved &out) const
{
    using namespace RecipeTagAddress;
    if (!m_service || !address.startsWith(QLatin1String("R>")))
        return false;
    QString copy = address;
    copy.remove(QStringLiteral("R>"));
    if (copy.split(QLatin1Char('_')).size() != 2)
        return false;
    const QList<int> groups = groupIds();
    int position = -1;
    bool matched = false;
    if (copy.contains(Recipe_Row_Tag_Sysbol)) {
        int row = 0;
        recipeRowOffsetAddr2Indexs(address, position, row, out.field, matched);
        if (!matched || position >= groups.size())
            return false;
        out.group = groups.at(position);
        out.recipe = m_service->getRecipeIDByRecipeRowID(out.group, row + rowOffset(out.group));
        return out.recipe != -1;
    }
    recipeAddr2Indexs(address, position, out.field, matched);
    if (!matched || position >= groups.size())
        return false;
    out.group = groups.at(position);
    out.recipe = auxValue != -1 ? auxValue : m_service->getRecipeIDByRecipeRowID(out.group, currentRow(out.group));
    return true;
}

bool RecipeRuntimeProcessor::read(const CommunicatorCommand *cmd, QByteArray &data)
{
    Resolved at;
    if (!cmd || !resolve(cmd->address, cmd->auxValue, at))
        return false;
    if (isTextRun(*cmd))
        return readTextRun(at, cmd->length, data);
    QVariant value;
    const bool ok = m_service->getRecipeFieldValue(at.group, at.recipe, at.field, value);
    data = value.toByteArray();
    return ok;
}

// The fields from the addressed one on, joined and cut to the length; the
// group's last field ends the run early. False: more than one field.
bool RecipeRuntimeProcessor::readTextRun(const Resolved &at, int length, QByteArray &data) const
{
    QList<QVariant> values;
    if (!m_service->getRecipeVariantList(at.group, at.recipe, values))
        return false;
    for (int field = at.field; field < values.size(); ++field) {
        data.append(values.at(field).toByteArray());
        if (data.size() >= length) {
            data.truncate(length);
            break;
        }
    }
    return false;
}

bool RecipeRuntimeProcessor::write(const CommunicatorCommand *cmd, const QByteArray &data)
{
    if (!cmd)
        return false;
    QString address = cmd->address;
    const bool push = !address.contains(RecipeTagAddress::NoUpdateObserverMark);
    address.remove(RecipeTagAddress::NoUpdateObserverMark);
    Resolved at;
    if (!resolve(address, cmd->auxValue, at))
        return false;
    // What is replaced is what was there: no other writer comes between.
    const RecipeDataCache::Lock lock = m_service->dataCache()->lock();
    if (isTextRun(*cmd))
        return writeTextRun(at, cmd->length, data, push);
    QVariant current;
    if (m_service->getRecipeFieldValue(at.group, at.recipe, at.field, current) && current.toByteArray() == data)
        return true;
    return storeFieldValue(at.group, at.recipe, at.field, current.toByteArray(), data, push);
}

// A write that leaves the screens alone is a dialog's keypad entry: the
// dialog is told what it replaced, so that its Cancel can take it back.
bool RecipeRuntimeProcessor::storeFieldValue(int group, int recipe, int field, const QByteArray &before,
                                             const QByteArray &after, bool push)
{
    if (!m_service->updateRecipeFieldValue(group, recipe, field, after, push))
        return false;
    if (!push)
        emit recipeValueEntered(group, recipe, field, before, after);
    return true;
}

// Spreads the bytes over the fields from the addressed one on, each field
// taking its tag's size. The run ends at the group's last field and at a
// field of no size: a run may not loop without end.
bool RecipeRuntimeProcessor::writeTextRun(const Resolved &at, int length, const QByteArray &data, bool push)
{
    const QList<int> tags = m_service->getRecipeConnectTagIDList(at.group);
    QList<QVariant> values;
    TagSystem *tagSystem = TagSystem::instance();
    if (!tagSystem || !m_service->getRecipeVariantList(at.group, at.recipe, values))
        return false;
    int remaining = length;
    for (int field = at.field; remaining > 0; ++field) {
        if (field >= values.size() || field >= tags.size())
            return false;
        const int tag = tags.at(field);
        const int size = tagSystem->getDataTypeByID(tag) == TagDataType::Ascii ? tagSystem->getScaleByID(tag)
                                                                               : tagSystem->getDataSizeByID(tag);
        if (size <= 0)
            return false;
        QByteArray current = values.at(field).toByteArray().leftJustified(size, '\0', true);
        QByteArray piece = data.mid(length - remaining, size);
        piece.append(current.mid(piece.size()));
        if (piece != current && !storeFieldValue(at.group, at.recipe, field, values.at(field).toByteArray(), piece, push))
            return false;
        remaining -= size;
    }
    return true;
}

void RecipeRuntimeProcessor::setDirty(int group, int recipe, bool dirty)
{
    QMutexLocker locker(&m_stateMutex);
    m_dirty.insert(QStringLiteral("%1_%2").arg(group).arg(recipe), dirty);
}

bool RecipeRuntimeProcessor::isDirty(int group, int recipe) const
{
    QMutexLocker locker(&m_stateMutex);
    return m_dirty.value(QStringLiteral("%1_%2").arg(group).arg(recipe), true);
}
