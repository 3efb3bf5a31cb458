#pragma once
// Connects the catalogue and the profile to subsystem 1's analytics front and advert pacing,
// which cannot name these types themselves.

#include "core/sdk/Neighbours.h"

namespace glintwork {

class Pic;

// What the analytics front reads of a picture.
PicFacts ToPicFacts(const Pic& pic);

// Registers the wallet analytics, the interstitial pacing and the profile facts; call once at
// start, after the services exist.
void RegisterCoreBridges();

}  // namespace glintwork
