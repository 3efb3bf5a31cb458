#pragma once
// The rewards the reward dialog owes, kept in the preference store under "obtainPending" (a JSON
// list, oldest first) from the moment they are shown until they are credited, so that a reward
// is paid exactly once even when the process dies with the dialog open: whatever is left at the
// next start is credited then.
//
// Adding a grant saves the whole store, so preference writes a caller made before (its own
// "signDays", a purchase's order) land in the same atomic save as the grant:
//
//   prefs.SetInt("signDays", n);          // not saved yet
//   ModalObtain::instance->Show(...);     // the grant and "signDays" are saved together
//
// A credit is a few wallet operations; each one saves the store, and the grant's count of paid
// steps is written just before it, so each step and its mark reach the file in one save.

#include "modes/diamond/RewardGrant.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glintwork {

class ObtainLedger {
public:
    static constexpr const char* KEY = "obtainPending";

    // Everything owed, oldest first. A damaged entry is moved aside to "obtainPending.bad" (logged)
    // and reads as empty.
    static std::vector<ObtainGrant> Load();
    // Appends the grant with a new id and saves the store; returns the id.
    static int64_t Add(ObtainGrant grant);
    // Replaces the stored grant of that id (a changed rate) and saves.
    static void Update(const ObtainGrant& grant);
    static std::optional<ObtainGrant> Find(int64_t id);
    // Applies the grant's remaining steps to UserAgent and drops it. False, leaving it owed, when
    // there is no such grant or no profile to credit.
    static bool Credit(int64_t id);
    // Credits everything owed but the grants in keep (those on show); returns how many grants
    // were credited.
    static int SettleAll(const std::set<int64_t>& keep = {});
};

}  // namespace glintwork
