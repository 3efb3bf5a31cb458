/*
 * Fills a plain ItemInfo from a Pic's getters; operates, isWatchAd and the two timestamps are not
 * read from the Pic and keep their defaults.
 */
#include "modes/diamond/ItemInfo.h"

#include "data/Pic.h"

namespace glintwork {

ItemInfo ItemInfo::FromPic(const Pic& pic) {
    ItemInfo info;
    info.name = pic.NameText();
    info.category = pic.CategoryText();
    info.imageUri = pic.ImageUriText();
    info.width = pic.Width();
    info.height = pic.Height();
    // An empty array counts as no saved state, so a set indexBytes holds at least one byte.
    if (const auto& bytes = pic.IndexBytes(); bytes && !bytes->empty())
        info.indexBytes = *bytes;
    info.isComplete = pic.IsComplete();
    info.progress = pic.Progress();
    return info;
}

}  // namespace glintwork
