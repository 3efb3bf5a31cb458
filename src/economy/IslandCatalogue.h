#pragma once
// The island catalogue without assets: the configuration entries, the build order (display
// position -> configuration index) and every per-island answer the builder, the gallery and the
// holiday entrance ask for. IslandResourceManager owns one and adds the scene's assets.
//
//   IslandCatalogue cat;
//   cat.Load(configText, Utils::Now(), xmasStart, Utils::CurrentTimeMillis());
//   if (auto cohort = IslandCatalogue::CohortOf(preVersion)) cat.SetOldOrder(*cohort);
//   int cost = cat.GetDiamonds(currentIslandIdx, step);
//
// Every index argument is a display position; ReIdx turns it into a configuration index.

#include "core/DateTime.h"
#include "engine/core/Math.h"
#include "engine/storage/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glintwork {

// One entry of the configuration text.
struct IslandConfig {
    using Ints = std::optional<std::vector<int>>;

    std::vector<int> diamonds;  // part costs in build order; a step past the end costs the last
    Ints diamonds2, diamonds3;
    Ints animateIdx;  // its length is the part count
    Ints animateIdx2, animateIdx3;
    Ints sequence;  // step i builds child sequence[i]; none: child i
    Ints sequence2, sequence3;
    std::optional<std::vector<glint::Color>> bgColor;  // a gradient shown instead of the image
    std::optional<std::string> translateName;
    int bgIdx = 0;
    int shadow = 0;  // 0 black, else white
    int reward = 0;  // props paid on completion

    bool isSingle() const { return !animateIdx || animateIdx->size() < 2; }

    // Throws glint::JsonError on a missing required key, a fraction or a value of the wrong type.
    static IslandConfig FromConfigObject(const glint::JsonValue& obj);
    // Swaps in a cohort's alternative arrays where the entry has them.
    void UseOldAnimateIdx(int oldIndex);
};

// "#RRGGBB", "#RRGGBBAA", "#RGB" or "#RGBA"; none for anything else.
std::optional<glint::Color> ParseHtmlColor(std::string_view text);

class IslandCatalogue {
public:
    static constexpr int HALLOWEEN_IDX = 15;
    static constexpr int XMAS_IDX = 19;
    static constexpr int CONFIG_COUNT = 20;
    // Costs of the first five positions for the two oldest install cohorts.
    static constexpr int FIRST5_BASE = 800;
    static constexpr int FIRST5_STEP = 200;
    static constexpr int FIRST5_COUNT = 5;
    static inline const std::array<glint::Color, 2> MYSTERY_BG_COLOR = {
        glint::Color(0xBB / 255.f, 0xDC / 255.f, 0xE9 / 255.f), glint::Color(0x96 / 255.f, 0xBA / 255.f, 0xC8 / 255.f)};

    static const std::vector<int>& DefaultOrder();

    IslandCatalogue();

    // Reads the configuration text and picks this run's holiday. A faulty entry stops the reading
    // with the entries before it kept; the message is returned (empty when the text is whole).
    // xmasStart is the stored start (Unix ms, 0 = none) of the winter event.
    std::string Load(std::string_view configText, const DateTime& now, int64_t xmasStart = 0, int64_t nowMillis = 0);

    // After 1 December 00:00 of now's year. A winter event that began in December also keeps the
    // winter island current into January until its ten days end, so its diamonds stay usable.
    static bool CheckXMas(const DateTime& now, int64_t xmasStart = 0, int64_t nowMillis = 0);
    // The install cohort of a first-install version: "4.7.0" 0, "5.0.0" 1, "5.1.0" 2,
    // "5.2.0"/"5.2.1" 3; none keeps the default order.
    static std::optional<int> CohortOf(std::string_view preVersion);

    // Order, costs and build orders of an install cohort (the animator swap is the manager's).
    void SetOldOrder(int oldIdx);
    void AddPendingHoliday();
    // Moves holidayIdx to position 0 (inserted there when it was not in the order).
    void AddCompleteHolidayIslands(int holidayIdx);
    void SetHolidayComplete() { AddCompleteHolidayIslands(currentHolidayIdx); }

    int islandCount() const { return static_cast<int>(reIndex_.size()); }
    // A position past the end answers for the last island; a negative one for the first.
    int ReIdx(int index) const;
    // The configuration entry at a position, null when the configuration has no such entry.
    const IslandConfig* Config(int index) const;

    int GetParts(int index) const;
    int GetDiamonds(int index, int step) const;
    const std::vector<int>* GetSequence(int index) const;
    const std::vector<int>& GetAnimateIdx(int index) const;
    // "coming_soon" past the end; empty when the entry names none.
    std::string GetTranslateName(int index) const;
    // The mystery gradient outside the order; else the entry's colours, none without.
    std::optional<std::vector<glint::Color>> GetBgColor(int index) const;
    bool HasBgColor(int index) const;
    int GetShadow(int index) const;
    int GetReward(int index) const;
    int GetBgIdx(int index) const;

    const std::vector<IslandConfig>& islandConfigs() const { return configs_; }
    const std::vector<int>& reIndex() const { return reIndex_; }

    bool isFirst5Island = false;
    bool checkXMas = false;
    int currentHolidayIdx = HALLOWEEN_IDX;

private:
    std::vector<IslandConfig> configs_;
    std::vector<int> reIndex_;
};

}  // namespace glintwork
