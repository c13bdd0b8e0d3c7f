#pragma once

#include <string>

// Buying coin packs: a purchase asked of the host is recorded as pending in
// the store, and a report of the host credits the pack's coins (and, for the
// packs that remove ads, the ad removal) only against a pending purchase of
// that pack. So a report the host repeats, or one for a purchase the game
// never started, credits nothing; a purchase started before a crash is still
// credited when the host delivers it at the next start-up. Game thread only.
class CoinPurchases {
public:
    // The store key counting the pending purchases of a pack.
    static std::string pendingKey(int row);
    // The row of the product id (exact match), or -1.
    static int findPack(const std::string& productId);

    // A buy button: records the purchase as pending and asks the host.
    static void buy(int row);
    static int pendingCount(int row);

    // A finished purchase reported by the host: credits it, through the open
    // coin shop when there is one, and reports it to analytics.
    static void onPurchaseReported(const std::string& productId);
    // Credits a pending purchase of `row`: coins, the ad removal with the
    // banner hidden, all flushed. False (one log line, nothing changed) for a
    // row out of range or with no purchase pending.
    static bool credit(int row);
};
