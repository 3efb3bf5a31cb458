#pragma once
// Catalogue seeding and patch tests: the data test scene with the shipped configuration texts
// loaded into the Dao, a runner for the Dao's tasks, and the shipped texts read independently
// (plain JSON) to know what the catalogue should hold.

#include "DataTestSupport.h"

#include "data/CatalogueMark.h"
#include "data/CatalogueTexts.h"
#include "data/DaoSeed.h"

#include "engine/core/FileUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace glintwork::testing {

using Json = nlohmann::ordered_json;

inline std::string ShippedText(const std::string& file) {
    auto text = glint::ReadTextFile((fs::path(GLINT_ASSETS_DIR) / "config" / file).string());
    EXPECT_TRUE(text) << file;
    return text.value_or("");
}
inline Json ShippedJson(const std::string& file) {
    return Json::parse(ShippedText(file));
}

class CatalogueTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        savedVersion = AppPaths::AppVersion();
        // A current app, above every version the fixes look for.
        AppPaths::SetAppVersion("4.0.0");
        CatalogueMark::beforeCommit = nullptr;
    }
    void TearDown() override {
        CatalogueMark::beforeCommit = nullptr;
        CatalogueServices::ownedStyles.Reset();
        AppPaths::SetAppVersion(savedVersion);
        DataTest::TearDown();
    }

    // The main scene with the build's texts, as the app starts.
    void Start(bool drawPuzzleStyle = false) {
        OpenScene();
        catalogue::LoadTexts(*dao);
        user->hasDrawPuzzle = drawPuzzleStyle;
    }
    void RestartApp(bool drawPuzzleStyle = false) {
        CloseScene();
        OpenPrefs();
        Utils::ResetClockState();
        Start(drawPuzzleStyle);
    }

    // Drives the frame loop until the task ends; rethrows its failure.
    template <class T>
    T Run(glint::Task<T> task) {
        for (int i = 0; i < 600 && !task.IsCompleted(); ++i)
            engine->Step();
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    // The task's failure message, or "" when it succeeded.
    template <class T>
    std::string Failure(glint::Task<T> task) {
        try {
            Run(std::move(task));
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    std::vector<std::shared_ptr<Pic>> AllPics() { return db().All<Pic>().ToList(); }
    size_t Count(const glint::Filter& f) { return db().All<Pic>().Where(f).Count(); }
    size_t CountCategory(const std::string& category) { return Count(glint::Field("Category") == category); }

    // Rows that share name and category: a catalogue added twice.
    std::vector<std::string> Duplicates() {
        std::set<std::pair<std::string, std::string>> seen;
        std::vector<std::string> out;
        for (const auto& p : AllPics())
            if (!seen.insert({p->NameText(), p->CategoryText()}).second)
                out.push_back(p->CategoryText() + "/" + p->NameText());
        return out;
    }

    // Makes the step that writes this mark fail inside its transaction.
    void FailAt(const std::string& mark) {
        CatalogueMark::beforeCommit = [mark](const std::string& m) {
            if (m == mark)
                throw std::runtime_error("injected failure at " + m);
        };
    }

    std::string savedVersion;
};

// What the shipped texts hold, counted straight from their JSON.
struct Shipped {
    Json config2 = ShippedJson("config2.json");
    Json patch = ShippedJson("patch.json");
    Json patchTheme = ShippedJson("patchTheme.json");
    Json photoConfig = ShippedJson("photoConfig.json");
    Json patch2 = ShippedJson("patch2.json");
    Json pixelTheme = ShippedJson("patchPixelTheme.json");
    Json pixelTheme2 = ShippedJson("patchPixelTheme2.json");
    Json levelConfig = ShippedJson("levelConfig.json");
    std::string tetris = ShippedText("tetrisConfig.txt");

    size_t TetrisCount() const { return static_cast<size_t>(std::count(tetris.begin(), tetris.end(), '\n')) + 1; }
    std::set<std::string> LargeNames() const {
        std::set<std::string> out;
        for (const auto& e : patch["add"]["large"])
            out.insert(e["name"].get<std::string>());
        return out;
    }
    // Albums of an album text (its catalogue member), and all their pictures.
    static size_t Albums(const Json& text, const char* member) {
        size_t n = 0;
        for (const auto& [k, list] : text[member].items())
            n += list.size();
        return n;
    }
    static size_t AlbumPictures(const Json& text, const char* member) {
        size_t n = 0;
        for (const auto& [k, list] : text[member].items())
            for (const auto& a : list)
                n += a["pics"].size();
        return n;
    }
    // photoConfig entries that are new pictures (not large ones taken over).
    size_t NewPhotoPictures() const {
        auto large = LargeNames();
        size_t n = 0;
        for (const auto& [k, list] : photoConfig.items())
            for (const auto& e : list)
                n += large.count(e["name"].get<std::string>()) ? 0 : 1;
        return n;
    }
    size_t OldAlbumPictures(size_t fromPosition) const {
        static const std::vector<std::string> old = {"xiezi", "jianzhu", "huahui", "shoushi", "yundong",
                                                     "mao",   "richang", "flower", "mao2",    "dog"};
        size_t n = 0;
        for (const auto& [k, list] : patchTheme["add"].items()) {
            auto it = std::find(old.begin(), old.end(), k);
            if (it != old.end() && static_cast<size_t>(it - old.begin()) >= fromPosition)
                n += list.size();
        }
        return n;
    }
};

}  // namespace glintwork::testing
