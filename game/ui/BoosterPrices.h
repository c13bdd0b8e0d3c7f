#pragma once

#include "game/progress/BoosterType.h"

// What boosters cost in coins. They are sold three at a time, for three
// times the price of one.
namespace booster_prices {

inline constexpr int kBuyAmount = 3;
// By BoosterType − 1: hammer, line, bomb, colour.
inline constexpr int kBoosterPrices[kBoosterTypeCount] = {100, 150, 200, 250};
// By BonusBoosterType − 1: line, bomb, colour.
inline constexpr int kBonusBoosterPrices[kBonusBoosterTypeCount] = {100, 150, 200};

// The price of three; 0 for a type outside the list.
inline int costOf(BoosterType type) {
    const int i = static_cast<int>(type) - 1;
    return i >= 0 && i < kBoosterTypeCount ? kBuyAmount * kBoosterPrices[i] : 0;
}
inline int costOf(BonusBoosterType type) {
    const int i = static_cast<int>(type) - 1;
    return i >= 0 && i < kBonusBoosterTypeCount ? kBuyAmount * kBonusBoosterPrices[i] : 0;
}

}  // namespace booster_prices
