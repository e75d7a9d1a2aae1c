#include "familyrefusals.h"

#include <QJsonObject>

#include <map>
#include <utility>
#include <vector>

namespace {

// A word tag at each address, named refused0, refused1 ... (on the row's
// first link, as FamilyBench places tags without a link); ids far beyond
// the rows' own.
FamilyRefusal refusedWords(const std::vector<const char *> &addresses)
{
    FamilyRefusal refusal;
    refusal.known = true;
    for (const char *address : addresses) {
        const QString name = QStringLiteral("refused%1").arg(refusal.tags.size());
        refusal.table.append(QJsonObject{{"id", 900 + refusal.tags.size()}, {"name", name}, {"type", 4}, {"address", QLatin1String(address)}});
        refusal.tags.append(name);
    }
    return refusal;
}

} // namespace

FamilyRefusal familyRefusal(const std::string &rowName)
{
    // No such area (ZZ0), a number beyond every area (D99999999), or the
    // family's own: MR-J4 alarm item 1, the FX3U adapter's timer contacts
    // and link relays.
    static const std::map<std::string, FamilyRefusal> refusals = {
        {"ComplinkAj71AndFx3u", refusedWords({"ZZ0"})},
        {"ComplinkAnAAndFx", refusedWords({"ZZ0"})},
        {"ComplinkFormat4AndFx3u", refusedWords({"ZZ0"})},
        {"FxLinesMitsubishi", refusedWords({"ZZ0"})},
        {"FxLinesWinmoDpcDpe", refusedWords({"ZZ0"})},
        {"FxLinesWinmoDpbDpf", refusedWords({"ZZ0"})},
        {"MelsecFxFx2n", refusedWords({"ZZ0"})},
        {"MelsecFxDpd", refusedWords({"ZZ0"})},
        {"OmronHostLinkCMode", refusedWords({"ZZ0"})},
        {"OmronHostLinkDpa", refusedWords({"ZZ0"})},
        {"OmronHostLinkFins", refusedWords({"ZZ0"})},
        {"OmronFins", refusedWords({"ZZ0"})},
        {"MelsecQ_mc_3e_binary_drv", refusedWords({"ZZ0"})},
        {"MelsecQ_mc_3e_ascii_drv", refusedWords({"ZZ0"})},
        {"MelsecQ_mc_3c_serial_drv", refusedWords({"ZZ0"})},
        {"MelsecEthernet_fx3u_eth_adapter_drv", refusedWords({"TS5", "W0"})},
        {"MelsecEthernet_fx5u_builtin_eth_drv", refusedWords({"D99999999"})},
        {"MelsecQSerial", refusedWords({"ZZ0"})},
        {"MrJ4", refusedWords({"ALM1"})},
        {"Df1", refusedWords({"ZZ0"})},
        {"KeyenceSerial", refusedWords({"ZZ0"})},
        {"Ppi", refusedWords({"D99999999"})},
        {"S5", refusedWords({"ZZ0"})},
        {"FrA700", refusedWords({"ZZ0"})},
        {"Koyo", refusedWords({"ZZ0"})},
        {"Ctc", refusedWords({"ZZ0"})},
        {"Sir", refusedWords({"ZZ0"})},
        {"Fenmar", refusedWords({"D99999999"})},
        {"Scale", refusedWords({"ZZ0"})},
        {"Panasonic", refusedWords({"ZZ0"})},
        {"Lust", refusedWords({"ZZ0"})},
        {"Teco", refusedWords({"D99999999"})},
        {"YamatakeSdc", refusedWords({"ZZ0"})},
        {"YamatakeNx", refusedWords({"D99999999"})},
    };
    const auto found = refusals.find(rowName);
    return found == refusals.end() ? FamilyRefusal{} : found->second;
}
