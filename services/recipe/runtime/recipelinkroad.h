#ifndef RECIPELINKROAD_H
#define RECIPELINKROAD_H

#include "recipedeviceroad.h"

#include <QMap>

#include <map>
#include <memory>

class CommunicatorInterface;
class LineSyncClient;

// The transfers' road from a thread of their own. Reads go to the device
// at once, on the calling thread. Writes go to their link's poll thread by
// the line protocol and wait for the device's answer, so that a refused or
// unanswered write is known (and the value read back reaches the screens).
// A link that lends no socket end (the panel's own memories) is written
// directly: its writes complete within the call.
//
// Socket ends are borrowed on first use and given back when the road goes;
// one road serves one transfer, in one thread. The links must outlive it.
class RecipeLinkRoad : public RecipeDeviceRoad
{
public:
    explicit RecipeLinkRoad(const QMap<int, CommunicatorInterface *> &links);
    ~RecipeLinkRoad() override;

    RecipeLinkRoad(const RecipeLinkRoad &) = delete;
    RecipeLinkRoad &operator=(const RecipeLinkRoad &) = delete;

    QByteArray read(const CommunicatorCommand &command, int linkId) override;
    bool write(const CommunicatorCommand &command, int linkId, const QByteArray &bytes) override;
    // The device's reason for refusing the address, or that of its station
    // not answering.
    QString whyNotWritten(const CommunicatorCommand &command, int linkId) override;

private:
    struct Borrowed
    {
        int socketEnd = -1;
        std::unique_ptr<LineSyncClient> client;
    };

    // Null when the link lends no end.
    LineSyncClient *clientOf(int linkId);

    QMap<int, CommunicatorInterface *> m_links;
    std::map<int, Borrowed> m_borrowed;
};

#endif // RECIPELINKROAD_H
