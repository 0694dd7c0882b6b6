// The pop tips gameplay shows, with the sizes they are shown at, kept in one place so the
// interface can be checked against every one of them.
#pragma once

namespace rw::game::TipTexts {

inline constexpr const char* kSpeedUpForAWhile = "SPEED UP!!\n<size=60%>(for a while)</size>";
inline constexpr const char* kSpeedDownForAWhile = "SPEED DOWN!!\n<size=60%>(for a while)</size>";
inline constexpr float kSpeedGateSize = 120.0f;
inline constexpr const char* kSizeUp = "SIZE UP!!!";
inline constexpr const char* kSizeDown = "SIZE DOWN!!!";
inline constexpr float kSizeGateSize = 150.0f;
inline constexpr const char* kSpeedRecovery = "SPEED RECOVERY!!";
inline constexpr float kSpeedRecoverySize = 120.0f;
inline constexpr const char* kRungSpeedUp = "SPEED UP!!!";
inline constexpr const char* kRungSpeedDown = "SPEED DOWN!!!";
inline constexpr float kRungSpeedSize = 150.0f;
// Shown at the character's evolutionTextSize, whose default this is.
inline constexpr float kNoticeSize = 180.0f;
inline constexpr const char* kEvolution = "EVOLUTION!!!";
inline constexpr const char* kDegenerate = "DEGENERATE...";

struct Tip {
  const char* text;
  float size;
};

inline constexpr Tip kAll[] = {
    {kSpeedUpForAWhile, kSpeedGateSize},
    {kSpeedDownForAWhile, kSpeedGateSize},
    {kSizeUp, kSizeGateSize},
    {kSizeDown, kSizeGateSize},
    {kSpeedRecovery, kSpeedRecoverySize},
    {kRungSpeedUp, kRungSpeedSize},
    {kRungSpeedDown, kRungSpeedSize},
    {kEvolution, kNoticeSize},
    {kDegenerate, kNoticeSize},
};

}  // namespace rw::game::TipTexts
