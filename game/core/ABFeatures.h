// The names of this game's A/B feature switches, each equal to its own name.
#pragma once

struct ABFeatures {
  static constexpr const char* Ads_Banner = "Ads_Banner";
  static constexpr const char* Ads_Interstitials = "Ads_Interstitials";
  static constexpr const char* Ads_Rewarded = "Ads_Rewarded";
  static constexpr const char* Ads_Cross_Promotion = "Ads_Cross_Promotion";
  static constexpr const char* Revive_Once_Game_Over = "Revive_Once_Game_Over";
  static constexpr const char* Multiply_Currencies_Gauge_On_Victory = "Multiply_Currencies_Gauge_On_Victory";
};
