#pragma once
// Seeding and patching the catalogue: the classes nested in Dao for the older app's migration,
// the names of the marks each step leaves (CatalogueMark.h), and what the patch ladder asks of
// the shop.
//
// Every seeding path and patch step builds its rows in memory and stores them in one write
// transaction together with its mark; a step whose mark is present adds nothing. Album steps
// mark each album they add, so an album is never added twice whichever step or text names it.

#include "data/Dao.h"
#include "data/Services.h"

#include <functional>
#include <string>
#include <string_view>

namespace glintwork {

// One picture of an older app: "name;category;width;height;access;complete;progress;state".
struct Dao::MigrateData {
    std::string name;
    std::string category;
    int width = 0;
    int height = 0;
    int accessFlag = 0;
    bool isComplete = false;
    float progress = 0.f;
    std::string indexBytesString;  // Base64

    // Throws std::runtime_error "migrate error length:{0} s:{1}" for fewer than 8 fields.
    static MigrateData FromLine(std::string_view line);
    bool Same(const Pic& pic) const;
    // On a record being built, before it is stored.
    void CopyTo(Pic& pic, bool isCustom) const;
};

// How many pictures of an old category are free, video-unlocked, or of access value 2.
struct Dao::Counts {
    int free = 0;
    int ad = 0;
    int ad2 = 0;
    int Total() const { return free + ad + ad2; }
    static Counts FromCategory(std::string_view category);
};

// The coin value of the diamond styles the player owns (ShopScene.GetOwnDiamondsValue); the
// shop page registers it. With none registered the version fix refunds nothing.
class IOwnedStylesValue {
public:
    virtual ~IOwnedStylesValue() = default;
    virtual int GetOwnDiamondsValue() = 0;
};

struct CatalogueServices {
    static inline ServiceSlot<IOwnedStylesValue> ownedStyles;
    // RemoteControl.Init: reloads the advertisement pacing after the old-app migration wrote
    // its preferences.
    static inline std::function<void()> remoteControlInit;
};

namespace marks {
inline constexpr const char* SEED_CLASSIC = "seed:classic";
inline constexpr const char* SEED_DRAW_PUZZLE = "seed:drawpuzzle";
inline constexpr const char* SEED_OLD = "seed:old";
inline constexpr const char* SEED_LEVELS = "seed:levels";
inline constexpr const char* SEED_STITCH = "seed:stitch";
inline constexpr const char* PATCH_LARGE = "patch:large";
inline constexpr const char* PATCH_PHOTOS = "patch:photos";
inline constexpr const char* PATCH_TETRIS = "patch:tetris";
inline constexpr const char* FIX_REDRAWN_ALBUMS = "fix:2.5.0";
// An old theme album of InitThemes, by its name.
inline std::string OldAlbum(std::string_view name) {
    return "oldAlbum:" + std::string(name);
}
// An album of the new catalogue (PatchThemes, PatchPixelThemes), by its name.
inline std::string Album(std::string_view name) {
    return "album:" + std::string(name);
}
}  // namespace marks

}  // namespace glintwork
