#pragma once

// The coin packs of the shop, in the shop's order (row 0 first). Every pack
// but the smallest also removes ads for good.
struct CoinPack {
    int coins;
    float price;  // dollars, shown and reported to analytics
    bool removesAds;
    const char* productId;
};

inline constexpr int kCoinPackCount = 6;
inline constexpr CoinPack kCoinPacks[kCoinPackCount] = {
    {100, 0.99f, false, "pay_gems100"},   {550, 4.99f, true, "pay_gems550"},
    {1200, 9.99f, true, "pay_gems1200"},  {2500, 19.99f, true, "pay_gems2500"},
    {5800, 39.99f, true, "pay_gems5800"}, {16000, 99.99f, true, "pay_gems16000"},
};
