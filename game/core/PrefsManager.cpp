/*
 * Maps saved values to fixed store keys, each with a default that stands in while the key is
 * absent. A getter and its setter must name the same key, or a value would be saved and never read
 * back. Apart from GetBestTime, values pass through unchecked in both directions, so range checks
 * belong to the callers. The key strings are the format of saved progress: after a renamed key,
 * existing saves read as the default.
 */
#include "game/core/PrefsManager.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/store/store.h"

namespace game {
namespace {

engine::Store& S() {
  return engine::Store::Get();
}

}  // namespace

// Level numbers are stored from 1, so a fresh store gives 1, which LevelIndex turns into index 0.
int PrefsManager::GetCurrentLevel() {
  return S().GetInt("LEVEL", 1);
}
void PrefsManager::SetCurrentLevel(int level) {
  S().SetInt("LEVEL", level);
}
int PrefsManager::GetLevelMode() {
  return S().GetInt("selectMode", 1);
}
void PrefsManager::SetLevelMode(int mode) {
  S().SetInt("selectMode", mode);
}
std::string PrefsManager::GetGameMode() {
  return S().GetString("Mode", "free");
}
void PrefsManager::SetGameMode(const std::string& mode) {
  S().SetString("Mode", mode);
}
// The three locking values are separate keys that each start at 1; raising one leaves the other
// two as they were.
int PrefsManager::GetLevelLocking() {
  return S().GetInt("UNLOCKLEVEL", 1);
}
void PrefsManager::SetLevelLocking(int level) {
  S().SetInt("UNLOCKLEVEL", level);
}
int PrefsManager::GetSnowLevelLocking() {
  return S().GetInt("UNLOCKLEVELSNOW", 1);
}
void PrefsManager::SetSnowLevelLocking(int level) {
  S().SetInt("UNLOCKLEVELSNOW", level);
}
int PrefsManager::GetDesertLevelLocking() {
  return S().GetInt("UNLOCKLEVELDESERT", 1);
}
void PrefsManager::SetDesertLevelLocking(int level) {
  S().SetInt("UNLOCKLEVELDESERT", level);
}
int PrefsManager::GetCoinsValue() {
  return S().GetInt("COINSEARNED", 0);
}
// Replaces the balance and does not add to it. AddToCoinBalance works on the same key and holds
// the sum within int, so additions belong there.
void PrefsManager::SetCoinsValue(int coins) {
  S().SetInt("COINSEARNED", coins);
}
int PrefsManager::GetSelectedPlayerValue() {
  return S().GetInt("SELECTEDPlayer", 0);
}
void PrefsManager::SetSelectedPlayerValue(int vehicle) {
  S().SetInt("SELECTEDPlayer", vehicle);
}
float PrefsManager::GetSound() {
  return S().GetFloat("sounds", 1.0f);
}
void PrefsManager::SetSound(float volume) {
  S().SetFloat("sounds", volume);
}
int PrefsManager::GetGameQuality() {
  return S().GetInt("Quality", 6);
}
void PrefsManager::SetGameQuality(int quality) {
  S().SetInt("Quality", quality);
}
int PrefsManager::GetControlls() {
  return S().GetInt("Controls", 0);
}
void PrefsManager::SetControlls(int controls) {
  S().SetInt("Controls", controls);
}
int PrefsManager::GetPrivacyPolicy() {
  return S().GetInt("policy", 0);
}
void PrefsManager::SetPrivacyPolicy(int accepted) {
  S().SetInt("policy", accepted);
}
// Reads 1 until something stores another value, unlike the policy flag above, which starts at 0.
int PrefsManager::GetComeFromSplash() {
  return S().GetInt("ComeFromSplash", 1);
}
void PrefsManager::SetComeFromSplash(int value) {
  S().SetInt("ComeFromSplash", value);
}

int PrefsManager::GetPlayerOneState() {
  return S().GetInt("playerOne", 0);
}
void PrefsManager::SetPlayerOneState(int state) {
  S().SetInt("playerOne", state);
}
int PrefsManager::GetPlayerTwoState() {
  return S().GetInt("playerTwo", 0);
}
void PrefsManager::SetPlayerTwoState(int state) {
  S().SetInt("playerTwo", state);
}
int PrefsManager::GetPlayerThreeState() {
  return S().GetInt("playerThree", 0);
}
void PrefsManager::SetPlayerThreeState(int state) {
  S().SetInt("playerThree", state);
}
int PrefsManager::GetPlayerFourState() {
  return S().GetInt("playerFour", 0);
}
void PrefsManager::SetPlayerFourState(int state) {
  S().SetInt("playerFour", state);
}
// Not a slip: vehicle five has never had a key of its own.
int PrefsManager::GetPlayerFiveState() {
  return S().GetInt("playerFour", 0);
}
// Also changes what GetPlayerFourState returns: storing 0 here locks both vehicles, storing 1
// unlocks both.
void PrefsManager::SetPlayerFiveState(int state) {
  S().SetInt("playerFour", state);
}
int PrefsManager::GetPlayerSixState() {
  return S().GetInt("playerSix", 0);
}
void PrefsManager::SetPlayerSixState(int state) {
  S().SetInt("playerSix", state);
}
int PrefsManager::GetPlayerSevenState() {
  return S().GetInt("playerSeven", 0);
}
void PrefsManager::SetPlayerSevenState(int state) {
  S().SetInt("playerSeven", state);
}
int PrefsManager::GetPlayerEightState() {
  return S().GetInt("playerEight", 0);
}
void PrefsManager::SetPlayerEightState(int state) {
  S().SetInt("playerEight", state);
}
int PrefsManager::GetPlayerNineState() {
  return S().GetInt("playerNine", 0);
}
void PrefsManager::SetPlayerNineState(int state) {
  S().SetInt("playerNine", state);
}
int PrefsManager::GetPlayerTenState() {
  return S().GetInt("playerTen", 0);
}
void PrefsManager::SetPlayerTenState(int state) {
  S().SetInt("playerTen", state);
}

namespace {
// The underscore keeps the two numbers apart: mode 1, level 12 gives "BestTime1_12" and mode 11,
// level 2 gives "BestTime11_2"; joined without it, both would end in 112.
std::string BestTimeKey(int mode, int level) {
  return "BestTime" + std::to_string(mode) + "_" + std::to_string(level);
}
}  // namespace

// A stored NaN, infinity, zero or negative number comes back as -1, so RecordLevelTime can test
// for an earlier record with a plain "before > 0".
float PrefsManager::GetBestTime(int mode, int level) {
  float t = S().GetFloat(BestTimeKey(mode, level), -1.0f);
  return std::isfinite(t) && t > 0 ? t : -1.0f;
}
// Writes without a check of its own; RecordLevelTime turns away unusable and slower times before
// it calls this.
void PrefsManager::SetBestTime(int mode, int level, float seconds) {
  S().SetFloat(BestTimeKey(mode, level), seconds);
}

HAULER_COMPONENT(PrefsManager) {}

}  // namespace game
