/*
 * Keeps two pairs of maps, id to name and id to connected tag id, one pair for recipe tags and one
 * for row tags. A reset refills a pair through the service; without it the callers get copies of
 * what is held. The row tags lean on the recipe tags: dropping stale ones and adding new ones both
 * look up the field's name in the recipe tag map, so setRecipeTagMap must have filled that map
 * first. Changes to the row tags are handed back to the service as whole maps.
 */
#include "recipetagmanager.h"

#include "recipeschema.h"
#include "recipeservice.h"
#include "recipestream.h"

namespace {

const QString RecipeTagPrefix = QStringLiteral("R>");
const QChar RowSeparator = QLatin1Char('I');

} // namespace

RecipeTagManager::RecipeTagManager(QObject *parent, RecipeService *service)
    : QObject(parent)
    , m_service(service)
{
}

QByteArray RecipeTagManager::exportRecipeTagMap()
{
    // importRecipeTagMap reads the two maps in this same order, so both sides must change
    // together.
    RecipeStream::Writer blob;
    blob << m_tagNames << m_tagConnections;
    return blob.bytes();
}

void RecipeTagManager::importRecipeTagMap(QByteArray &setting)
{
    RecipeStream::Reader in(setting);
    in >> m_tagNames >> m_tagConnections;
}

void RecipeTagManager::setRecipeTagMap(bool reset, QMap<int, QString> &rcpTagAddrs,
                                       QMap<int, int> &rcpTagConnectTagIDMap)
{
    if (reset) {
        m_tagNames.clear();
        m_tagConnections.clear();
        if (RecipeTables::isRuntimeMode()) {
            QByteArray setting = m_service->getRecipeTagMapStaticData();
            importRecipeTagMap(setting);
        } else {
            rebuildFromDefinitions();
        }
    }
    rcpTagAddrs = m_tagNames;
    rcpTagConnectTagIDMap = m_tagConnections;
}

void RecipeTagManager::rebuildFromDefinitions()
{
    // Adds to the maps without clearing them, which setRecipeTagMap does beforehand. The names
    // hold positions, not ids: the second field of the first group becomes "R>0_1", so reordering
    // the groups renames their tags.
    const QList<int> groups = m_service->getRecipeGroupIDList();
    const QMap<int, QMap<int, QVariant>> groupSettings = m_service->getRecipeGroupDataMapDataCache();
    for (int i = 0; i < groups.size(); ++i) {
        // QMap walks the fields in ascending id order, the field order.
        const QMap<int, QMap<int, QVariant>> fields = m_service->getRecipeFieldDataMapDataCache(groups.at(i));
        int j = 0;
        for (const QMap<int, QVariant> &field : fields) {
            const int tag = field.value(RcpTagIDIndex, 0).toInt();
            m_tagConnections[tag] = field.value(TagIDIndex, 0).toInt();
            m_tagNames[tag] = QStringLiteral("R>%1_%2").arg(i).arg(j++);
        }
        const int groupTag = groupSettings.value(groups.at(i)).value(RcpGrpTagIDIndex, 0).toInt();
        m_tagNames[groupTag] = QStringLiteral("R>%1").arg(i);
    }
}

void RecipeTagManager::setRecipeRowTagMap(bool reset, QMap<int, QString> &rcpRowTagAddrs,
                                          QMap<int, int> &rcpRowTagConnectTagIDMap)
{
    if (reset) {
        m_rowTagNames.clear();
        m_rowTagConnections.clear();
        m_service->setRecipeRowTagMap(m_rowTagNames, m_rowTagConnections);
        if (!RecipeTables::isRuntimeMode())
            dropStaleRowTags();
    }
    rcpRowTagAddrs = m_rowTagNames;
    rcpRowTagConnectTagIDMap = m_rowTagConnections;
}

// Row tags follow their field's current connection; those whose field is
// gone are removed, and the smaller map is stored.
void RecipeTagManager::dropStaleRowTags()
{
    m_rowTagConnections.clear();
    // The ids are collected first and removed after the walk, because erasing an entry during it
    // would invalidate the iterator.
    QList<int> stale;
    for (auto it = m_rowTagNames.cbegin(); it != m_rowTagNames.cend(); ++it) {
        const int fieldTag = recipeTagIdOf(fieldTagNameOf(it.value()));
        if (fieldTag < 0)
            stale.append(it.key());
        else
            m_rowTagConnections[it.key()] = m_tagConnections.value(fieldTag, 0);
    }
    for (int id : stale)
        m_rowTagNames.remove(id);
    if (!stale.isEmpty())
        m_service->modifyRecipeRowTagMap(m_rowTagNames, m_rowTagConnections);
}

void RecipeTagManager::addRecipeRowTag(QString rcpRowAddr, int &newid)
{
    newid = -1;
    if (!rcpRowAddr.startsWith(RecipeTagPrefix) || !rcpRowAddr.contains(RowSeparator))
        return;
    const int fieldTag = recipeTagIdOf(fieldTagNameOf(rcpRowAddr));
    if (fieldTag < 0)
        return;
    // Asking again for a known name returns the id it already has, and nothing is stored.
    const int held = m_rowTagNames.key(rcpRowAddr, -1);
    if (held >= 0) {
        newid = held;
        return;
    }
    // QMap keeps its keys sorted, so lastKey is the highest id: the first row tag gets 50001, and
    // after 50001 and 50004 the next one gets 50005.
    newid = m_rowTagNames.isEmpty() ? FirstRowTagId : m_rowTagNames.lastKey() + 1;
    m_rowTagNames.insert(newid, rcpRowAddr);
    m_rowTagConnections.insert(newid, m_tagConnections.value(fieldTag, 0));
    m_service->modifyRecipeRowTagMap(m_rowTagNames, m_rowTagConnections);
}

int RecipeTagManager::recipeTagIdOf(const QString &name) const
{
    return m_tagNames.key(name, -1);
}

QString RecipeTagManager::fieldTagNameOf(const QString &rowTagName)
{
    // "R>0_2I5" gives "R>0_2". Without a separator indexOf returns -1, and left(-1) returns the
    // whole name.
    return rowTagName.left(rowTagName.indexOf(RowSeparator));
}
