#ifndef RECIPEGLOBALTAGSOBSERVER_H
#define RECIPEGLOBALTAGSOBSERVER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <memory>

class RecipeRuntimeProcessor;

// Watches, on one link, the device tags that steer recipe groups: an index
// tag's value is the row of the group's current recipe, a row-offset tag's
// value the offset of the group's row tags. Each new value is applied once;
// the first one always.
class RecipeGlobalTagsObserver : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    explicit RecipeGlobalTagsObserver(RecipeRuntimeProcessor *processor);
    ~RecipeGlobalTagsObserver() override;

    // Group id -> tag id.
    void setRecipeIndexTagIDMaps(const QMap<int, int> &tags);
    void setRecipeRowOffsetIndexTagIDMaps(const QMap<int, int> &tags);

    void processIndexTagUpdate(const QString &address, const QByteArray &data);
    void processRowOffsetIndexTagUpdate(const QString &address, const QByteArray &data);

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return nullptr; }
    int numberOfCommunicateCommand() override { return m_index.tags.size() + m_offset.tags.size(); }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    CommunicatorCommand *commandAt(int index) override;

private:
    // One kind of steering tag: which groups it steers and what it last said.
    struct Steering
    {
        QMap<int, int> tagOfGroup;
        QMap<int, int> lastValue;
        QList<int> tags;
        QMap<int, std::shared_ptr<CommunicatorCommand>> commands;
    };

    static void setTags(Steering &steering, const QMap<int, int> &tags);
    CommunicatorCommand *commandOf(Steering &steering, int tag);
    // The groups whose value changed, with the new value.
    static QMap<int, int> changedGroups(Steering &steering, const QString &address, const QByteArray &data);

    RecipeRuntimeProcessor *m_processor;
    Steering m_index;
    Steering m_offset;
};

#endif // RECIPEGLOBALTAGSOBSERVER_H
