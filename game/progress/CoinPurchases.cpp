/*
 * Records each coin purchase as pending before the host is asked for it, and credits coins only
 * against such a record. The pending counts live in the key-value store, one per pack, so they
 * outlast the running game. A report from the host is matched to a pack by product id, credited
 * through the open coin dialog or directly, and sent to analytics only if the credit succeeded.
 */
#include "game/progress/CoinPurchases.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/host/GGBridge.h"
#include "game/host/HostEntryPoints.h"
#include "game/progress/CoinPack.h"
#include "game/progress/GameData.h"
#include "game/ui/GetCoinDialog.h"

#include <climits>

namespace {

bool validRow(int row) {
    return row >= 0 && row < kCoinPackCount;
}

}  // namespace

std::string CoinPurchases::pendingKey(int row) {
    // The row must already be valid, as it is not checked here. Row 1 gives
    // "PendingPurchase_pay_gems550".
    return std::string("PendingPurchase_") + kCoinPacks[row].productId;
}

int CoinPurchases::findPack(const std::string& productId) {
    for (int row = 0; row < kCoinPackCount; ++row)
        if (productId == kCoinPacks[row].productId) return row;
    return -1;
}

int CoinPurchases::pendingCount(int row) {
    if (!validRow(row)) return 0;
    const int count = GameData::getInstance()->store->getIntegerForKey(pendingKey(row), 0);
    // A negative stored count is read as nothing pending, so it cannot lead to a credit.
    return count < 0 ? 0 : count;
}

void CoinPurchases::buy(int row) {
    if (!validRow(row)) {
        engine::Log::writef(engine::LogLevel::Warning, "CoinPurchases: no coin pack %d to buy",
                            row);
        return;
    }
    engine::KeyValueStore* store = GameData::getInstance()->store;
    const int pending = pendingCount(row);
    // Several purchases of one pack may be open at once, so this is a count and not a flag; at
    // INT_MAX it stays put, as adding would overflow.
    store->setIntegerForKey(pendingKey(row), pending == INT_MAX ? pending : pending + 1);
    // Flushed before asking: the host may deliver after a crash of the game.
    store->flush();
    GGBridge::buyProduct(kCoinPacks[row].productId);
}

bool CoinPurchases::credit(int row) {
    if (!validRow(row)) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "CoinPurchases: coin pack %d does not exist; nothing credited", row);
        return false;
    }
    const CoinPack& pack = kCoinPacks[row];
    const int pending = pendingCount(row);
    // Each credit uses up one pending purchase, so a second report for a single purchase finds 0
    // and adds nothing.
    if (pending <= 0) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "CoinPurchases: \"%s\" reported with no purchase pending; "
                            "nothing credited",
                            pack.productId);
        return false;
    }
    GameData* data = GameData::getInstance();
    data->store->setIntegerForKey(pendingKey(row), pending - 1);
    const int gold = data->getTotalGold();
    // The room left is compared before adding, because a signed overflow is undefined. With 50
    // below INT_MAX and a pack of 100, the total stops at INT_MAX.
    const int sum = gold > INT_MAX - pack.coins ? INT_MAX : gold + pack.coins;
    // The coins and the spent pending purchase go to the store in one flush.
    data->setTotalGold(sum);
    if (pack.removesAds) {
        data->setNoAds();
        GGBridge::hideBanner();
    }
    HostEntryPoints::publish();
    return true;
}

void CoinPurchases::onPurchaseReported(const std::string& productId) {
    const int row = findPack(productId);
    if (row < 0) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "CoinPurchases: unknown product \"%s\"; ignored", productId.c_str());
        return;
    }
    // Only one of the two paths runs, so a report is not credited twice; the dialog's answer
    // counts just as credit's does.
    const bool credited =
        GetCoinDialog::_instance ? GetCoinDialog::_instance->onPayFinish(row) : credit(row);
    if (!credited) return;
    const CoinPack& pack = kCoinPacks[row];
    GGBridge::sendUmengPayInfo(pack.price, static_cast<float>(pack.coins));
}
