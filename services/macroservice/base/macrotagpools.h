#ifndef MACROTAGPOOLS_H
#define MACROTAGPOOLS_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace kmacro {

// Tag values a macro works on, by tag name. Not locked: a pool belongs to
// one thread.
class TagPool
{
public:
    virtual int readTag(const QString &name) = 0;
    virtual int writeTag(const QString &name, int value) = 0;

protected:
    ~TagPool() = default;
};

// The values of a macro service's tag globals, by tag id. The by-name
// operations do nothing.
class CommunicatorTagPool : public TagPool
{
public:
    int readTag(const QString &) override { return 0; }
    int writeTag(const QString &, int) override { return 0; }

    // Invalid when the id is not in the pool.
    QVariant readTagV(int id) const { return m_values.value(id); }
    bool writeTagV(int id, const QVariant &value);
    int removeTag(int id) { return m_values.remove(id); }
    void clear() { m_values.clear(); }
    QList<int> getTagids() const { return m_values.keys(); }
    void dumpMem() const;

private:
    QHash<int, QVariant> m_values;
};

// Integer values by tag name, 0 for a name never written.
class MemoryTagPool : public TagPool
{
public:
    int readTag(const QString &name) override { return m_values.value(name); }
    int writeTag(const QString &name, int value) override;
    void clear() { m_values.clear(); }
    void dumpMem() const;

private:
    QMap<QString, int> m_values;
};

} // namespace kmacro

#endif // MACROTAGPOOLS_H
