/*
 * Works out what a catalogue row means from its stored fields, and changes those fields inside
 * database transactions. The kind of row is read mainly from Category: "theme_" plus a name marks
 * an album picture, the chapter prefix a level. Prices, album lookups and previews build on those
 * tests, while the path methods derive files and image paths from Name and ImageUri. The changing
 * methods all pass through RunWrite, which needs either a stored row or a live Dao. The last two
 * functions pack puzzle pieces into bytes and back.
 */
#include "data/Pic.h"

#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/UserAgent.h"

#include "engine/storage/Database.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace glintwork {

namespace fs = std::filesystem;

namespace {
// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // An empty search text would match at every position and the loop would not end.
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // The search goes on after the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        pos += to.size();
    }
}
}  // namespace

// No key is contained in another one, so the order does not decide the match; a new key should
// keep to that.
const std::array<std::pair<const char*, const char*>, 10>& Pic::ThemeBackgrounds() {
    static const std::array<std::pair<const char*, const char*>, 10> map = {{
        {"zhuti_xiezi_bg_small", "zhuti_xiezi_04"},
        {"zhuti_jianzhu_bg_small", "zhuti_jianzhu_05"},
        {"zhuti_huahui_bg_small", "zhuti_huahui_01"},
        {"zhuti_shoushi_bg_small", "zhuti_shoushi_01"},
        {"zhuti_yundong_bg_small", "zhuti_yundong_03"},
        {"zhuti_mao_bg_small", "zhuti_mao_01"},
        {"zhuti_richang_bg_small", "zhuti_richang_05"},
        {"zhuti_flower_bg_small", "zhuti_flower_05"},
        {"zhuti_mao2_bg_small", "zhuti_mao2_01"},
        {"zhuti_dog_bg_small", "zhuti_dog_01"},
    }};
    return map;
}

// ---------------------------------------------------------------- derived properties

float Pic::AspectRatio() const {
    return static_cast<float>(Width()) / static_cast<float>(Height());
}
bool Pic::IsFree() const {
    return AccessFlag() == Dao::PIC_FLAG_FREE;
}
bool Pic::IsWatchAd() const {
    return AccessFlag() == Dao::PIC_FLAG_AD || AccessFlag() == Dao::PIC_FLAG_AD2;
}
bool Pic::IsCustom() const {
    // A null Category is an empty optional and equals no text, so such a row is not custom.
    return Category() == std::optional<std::string>("custom");
}
bool Pic::IsLarge() const {
    return Category() == std::optional<std::string>("large");
}
bool Pic::IsThemePic() const {
    return Category() && StartsWith(*Category(), "theme_");
}
// The album's header row, not its pictures: Category is exactly "theme", or the IsTheme flag is
// set whatever Category says.
bool Pic::IsThemeAlbum() const {
    return Category() == std::optional<std::string>("theme") || IsTheme();
}

std::string Pic::GetTheme() const {
    if (!IsThemePic())
        return "na";
    // Six is the length of "theme_", so "theme_cat" gives "cat".
    return Category()->substr(6);
}

std::string Pic::GetThemeCategory() const {
    if (!IsThemePic())
        return CategoryText();
    if (GetTheme() == "na")
        return "na";
    // With no catalogue or no matching album row the answer is "na", not the picture's own
    // category.
    std::shared_ptr<Pic> album = Dao::instance ? Dao::instance->FindTheme(*this) : nullptr;
    return album ? album->CategoryText() : "na";
}

bool Pic::IsTutorial() const {
    return Name() && StartsWith(*Name(), "tutorial") && Category() == std::optional<std::string>("ex");
}

bool Pic::IsLevel() const {
    return Category() && StartsWith(*Category(), ChapterPrefix);
}

int Pic::GetChapter() const {
    if (!IsLevel())
        return 0;
    // The whole number after the prefix, so chapter 10 and above read right.
    std::string_view rest = std::string_view(*Category()).substr(std::string_view(ChapterPrefix).size());
    int n = 0;
    size_t digits = 0;
    for (char c : rest) {
        // Nine digits at most keep n within an int. Reading stops at the first other character, so
        // "12_a" gives 12.
        if (!std::isdigit(static_cast<unsigned char>(c)) || digits >= 9)
            break;
        n = n * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? 0 : n - 1;
}

bool Pic::IsGalleryBgWallpaper() const {
    return GalleryBg() > 0 && GalleryBg() < 10;
}
// Wallpapers take 1 to 9 and every other nonzero value is a colour, negative ones included; 0 is
// neither.
bool Pic::IsGalleryBgColor() const {
    return GalleryBg() != 0 && !IsGalleryBgWallpaper();
}

bool Pic::HasSnapshot() const {
    if (SnapshotPath() && !SnapshotPath()->empty())
        return true;
    // A block puzzle with progress counts even without a snapshot path, so true does not promise
    // that a path is set.
    return IsTetris() && Progress() > 0.f;
}

bool Pic::HasPreview() const {
    return PreviewUri().has_value() || (IsThemePic() && Dao::IsOldThemeHasPreview(*this));
}

bool Pic::IsTetrisEnd() const {
    return IsComplete() || RewardCount() > 0;
}

// Width alone sets the price: up to 50 costs 200, 51 to 99 costs 250, and 100 or more costs 300.
int Pic::ThemePicPrice() const {
    if (Width() >= 100)
        return 300;
    if (Width() <= 50)
        return 200;
    return 250;
}

int Pic::Price() const {
    return IsThemePic() ? ThemePicPrice() : UserAgent::coinsPerPicMax;
}

// ---------------------------------------------------------------- paths and keys

std::string Pic::Snapshot() const {
    // Snapshot, GallerySnapshot and ImageUri2 all use Name plus ".png", so only the folder keeps
    // the three images apart.
    return AppPaths::JoinSafe(AppPaths::DataFolder(), NameText(), ".png");
}

// Asking for the path also creates the folder, even when the caller only wants to delete the file.
std::string Pic::GallerySnapshot() const {
    std::string folder = (fs::path(AppPaths::DataFolder()) / "gallery").string();
    AppPaths::EnsureFolder(folder);
    return AppPaths::JoinSafe(folder, NameText(), ".png");
}

std::string Pic::ImageUri2() const {
    std::string folder = (fs::path(AppPaths::DataFolder()) / "custom").string();
    AppPaths::EnsureFolder(folder);
    return AppPaths::JoinSafe(folder, NameText(), ".png");
}

// A stored PreviewUri wins. Otherwise "a/old/b.png" becomes "a/old/preview/b.bytes" and ends as
// "a/preview/b.bytes".
std::string Pic::PreviewImageUri() const {
    if (PreviewUri())
        return *PreviewUri();
    const std::string& uri = ImageUriText();
    size_t slash = uri.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : uri.substr(0, slash);
    std::string file = slash == std::string::npos ? uri : uri.substr(slash + 1);
    // Only the file part is changed, so "png" in a folder name survives.
    ReplaceAll(file, "png", "bytes");
    std::string out = folder + "/preview/" + file;
    // This has to follow the join: the folder part has lost its last slash, so "a/old" alone would
    // not match "old/".
    ReplaceAll(out, "old/", "");
    return out;
}

// "a/b.png" gives "a/old/b.png", and a bare "b.png" gives "/old/b.png".
std::string Pic::OldImageUri() const {
    const std::string& uri = ImageUriText();
    size_t slash = uri.rfind('/');
    if (slash == std::string::npos)
        return "/old/" + uri;
    return uri.substr(0, slash) + "/old/" + uri.substr(slash + 1);
}

// "x/zhuti_mao_bg_small.png" gives "x/zhuti_mao_01.png"; a path without any of the keys comes back
// unchanged.
std::string Pic::ThemeImageUri() const {
    std::string uri = ImageUriText();
    for (const auto& [key, full] : ThemeBackgrounds()) {
        if (uri.find(key) != std::string::npos) {
            ReplaceAll(uri, key, full);
            return uri;
        }
    }
    return uri;
}

// A "zhuti_" name carries its own number, less one leading zero: "zhuti_05" gives the prefix plus
// "5", "zhuti_10" the prefix plus "10". Other names take their place in the catalogue's old
// themes, counted from 1.
std::string Pic::TranslateKey(std::string_view prefix) const {
    const std::string& name = NameText();
    if (StartsWith(name, "zhuti_")) {
        std::string rest = name.substr(6);
        if (!rest.empty() && rest[0] == '0')
            rest.erase(0, 1);
        return std::string(prefix) + rest;
    }
    return std::string(prefix) + std::to_string(Dao::OldThemeIndex(*this) + 1);
}

// ---------------------------------------------------------------- changes

void Pic::RunWrite(const std::function<void()>& action) {
    if (glint::Database* db = database()) {
        db->Write(action);
        return;
    }
    // The action has not run when this throws, so no field has changed.
    if (!Dao::instance)
        throw std::runtime_error("no catalogue to write the picture into");
    Dao::instance->Write(action);
}

void Pic::Update(const std::function<void()>& action) {
    RunWrite([&] {
        // TouchIfNew passes no action and wants only the new time.
        if (action)
            action();
        UpdatedAt = Utils::CurrentTimeMillis();
    });
}

void Pic::Unlock(bool bonus) {
    // A picture that is already free keeps its UpdatedAt. A bonus goes on, because its category
    // and creation time still have to change.
    if (AccessFlag() == Dao::PIC_FLAG_FREE && !bonus)
        return;
    RunWrite([&] {
        Visible = true;
        AccessFlag = Dao::PIC_FLAG_FREE;
        UpdatedAt = Utils::CurrentTimeMillis();
        // Both album tests read Category, so they must run before the bonus branch replaces it;
        // after that "theme_x" would no longer be recognised.
        if (IsThemeAlbum()) {
            Progress = 1.f;
            AlbumPrice = 0;
        }
        if (IsThemePic())
            Random = 3;
        if (bonus) {
            IsBonus = true;
            Category = std::string(Dao::UseNewAssetsNow() ? "daily" : "recommend");
            // Equal times make the bonus picture count as never opened.
            CreatedAt = UpdatedAt();
        }
    });
}

void Pic::TouchIfNew() {
    if (CreatedAt() == UpdatedAt())
        Update(nullptr);
}

// Copies the state of play and leaves Name, Category, the image and CreatedAt alone. It uses
// RunWrite because Update would replace the copied UpdatedAt with the current time.
void Pic::CopyFrom(const Pic& other) {
    RunWrite([&] {
        Visible = other.Visible();
        SnapshotPath = other.SnapshotPath();
        IsComplete = other.IsComplete();
        AccessFlag = other.AccessFlag();
        IndexBytes = other.IndexBytes();
        UpdatedAt = other.UpdatedAt();
        Progress = other.Progress();
        PeelIndexes = other.PeelIndexes();
        IsNew = other.IsNew();
        Steps = other.Steps();
        IsPhoto = other.IsPhoto();
    });
}

// ---------------------------------------------------------------- block-puzzle pieces

glint::Bytes Pic::EncodeTetrisPieces(const std::vector<TetrisShape>& shapes) {
    glint::Bytes out(25 * shapes.size(), 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const TetrisShape& s = shapes[i];
        for (int k = 0; k < 25; ++k) {
            int r = k / 5, c = k % 5;
            // The bounds are tested before the cell is read, so a smaller piece is padded with
            // zeros. Cell [2, 3] of piece 1 lands in byte 25 + 13 = 38.
            bool set = r < s.rows() && c < s.cols() && s(r, c);
            out[25 * i + k] = set ? 1 : 0;
        }
    }
    return out;
}

std::vector<Pic::TetrisShape> Pic::DecodeTetrisPieces(const glint::Bytes& bytes) {
    std::vector<TetrisShape> out;
    if (bytes.size() <= 24)
        return out;
    // Bytes after the last whole piece are ignored, so 60 bytes give 2 pieces. Each comes back as
    // 5×5, whatever size was encoded.
    size_t n = bytes.size() / 25;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        TetrisShape s(5, 5, false);
        for (int k = 0; k < 25; ++k)
            s(k / 5, k % 5) = bytes[25 * i + k] == 1;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace glintwork
