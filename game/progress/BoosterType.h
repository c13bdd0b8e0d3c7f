#pragma once

// The four in-game boosters of the booster bar and the three pre-level bonus
// boosters, numbered from 1 as the store keys and the dialogs index them. A
// value outside the list may arrive (a count asked for type 0); the progress
// store answers it with 0 and changes nothing.
enum class BoosterType : int { Hammer = 1, Line = 2, Bomb = 3, Color = 4 };
enum class BonusBoosterType : int { Line = 1, Bomb = 2, Color = 3 };

inline constexpr int kBoosterTypeCount = 4;
inline constexpr int kBonusBoosterTypeCount = 3;
