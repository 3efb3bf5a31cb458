#pragma once
// What a purchase's grant needs of the timed offers, registered by them. Nothing here saves: the
// grant step writes the bank, the ladder and its own record in one preference save, so a kill
// between the store's report and the reward dialog pays once.

#include "engine/core/ServiceSlot.h"

#include <string>

namespace glintwork {

class IGrantBank {
public:
    virtual ~IGrantBank() = default;
    // A product of one of the bank's tiers.
    virtual bool IsPiggySku(const std::string& sku) const = 0;
    // The coins the bank sells for that product now.
    virtual int PiggyCoins(const std::string& sku) const = 0;
    // The bank sold: emptied and the tier counted as bought, in memory.
    virtual void EmptyPiggy(const std::string& sku) = 0;
};

class IGrantLadder {
public:
    virtual ~IGrantLadder() = default;
    // The newcomer dialog is up.
    virtual bool IsShowing() const = 0;
    // A ladder pack was paid for: the step counts at once, in memory, so that the grant's save
    // carries it even when the app dies with the reward dialog up. Open dialog: its slide waits
    // for AnimateNoviceClaim; closed: no animation.
    virtual void NoviceBought(const std::string& sku, bool dialogOpen) = 0;
    // The reward dialog of a pack bought with the ladder open has closed: the slide of the step
    // NoviceBought counted, without counting it again.
    virtual void AnimateNoviceClaim(const std::string& sku) = 0;
};

struct GrantTargets {
    static inline glint::ServiceSlot<IGrantBank> bank;
    static inline glint::ServiceSlot<IGrantLadder> ladder;
};

}  // namespace glintwork
