#pragma once
// One row of the picture catalogue: a playable picture of any mode, an album header, an imported
// photo or a tutorial picture. Every mode keeps its saved progress in its picture's own row.
//
// Once stored, a Pic belongs to the database: change it only through Update, Unlock or
// Dao::Write. A picture counts as never opened while CreatedAt equals UpdatedAt; a finished one
// stores IndexBytes as the single byte 1.

#include "core/Utils.h"

#include "engine/storage/Record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintwork {

class Pic : public glint::Record {
public:
    static constexpr const char* CLASS_NAME = "Pic";
    static constexpr const char* ChapterPrefix = "chapter_drawpuzzle";

    // A block-puzzle piece: 5×5 flags, first index the row.
    using TetrisShape = Array2D<bool>;

    // Stored properties, in schema order ("_id" is the base's Id).
    glint::OptionalTextProperty Name{this, "Name"};
    glint::OptionalTextProperty Category{this, "Category"};
    glint::OptionalTextProperty ImageUri{this, "ImageUri"};
    glint::Int32Property Width{this, "Width"};
    glint::Int32Property Height{this, "Height"};
    glint::BoolProperty Visible{this, "Visible"};
    glint::OptionalBytesProperty IndexBytes{this, "IndexBytes"};
    glint::BoolProperty IsComplete{this, "IsComplete"};
    glint::BoolProperty IsNew{this, "IsNew"};
    glint::Int32Property Random{this, "Random"};
    glint::Int32Property AccessFlag{this, "AccessFlag"};
    glint::OptionalTextProperty SnapshotPath{this, "SnapshotPath"};
    glint::OptionalTextProperty PeelIndexes{this, "PeelIndexes"};
    glint::Int64Property CreatedAt{this, "CreatedAt"};
    glint::Int64Property UpdatedAt{this, "UpdatedAt"};
    glint::FloatProperty Progress{this, "Progress"};
    glint::BoolProperty ShowAtGallery{this, "ShowAtGallery"};
    glint::Int32Property GalleryBg{this, "GalleryBg"};
    glint::Int32Property GalleryFrame{this, "GalleryFrame"};
    glint::OptionalBytesProperty Steps{this, "Steps"};
    glint::BoolProperty IsPhoto{this, "IsPhoto"};
    glint::BoolProperty IsBonus{this, "IsBonus"};
    glint::BoolProperty IsTheme{this, "IsTheme"};
    glint::Int32Property TotalCount{this, "TotalCount"};
    glint::Int32Property CompleteCount{this, "CompleteCount"};
    glint::Int32Property AlbumPrice{this, "AlbumPrice"};
    glint::OptionalTextProperty PreviewUri{this, "PreviewUri"};
    glint::BoolProperty IsStitch{this, "IsStitch"};
    glint::Int32Property RewardCount{this, "RewardCount"};
    glint::OptionalBytesProperty ErrorSnapshot{this, "ErrorSnapshot"};
    glint::BoolProperty IsTetris{this, "IsTetris"};

    // Album background keys and their full-image names, tried in this order by ThemeImageUri.
    static const std::array<std::pair<const char*, const char*>, 10>& ThemeBackgrounds();

    // Null texts read as "".
    const std::string& NameText() const { return Text(Name); }
    const std::string& CategoryText() const { return Text(Category); }
    const std::string& ImageUriText() const { return Text(ImageUri); }

    // ---- derived properties
    float AspectRatio() const;
    bool IsFree() const;
    bool IsWatchAd() const;
    bool IsCustom() const;
    bool IsLarge() const;
    bool IsThemePic() const;
    bool IsThemeAlbum() const;
    // The album name of an album picture, else "na".
    std::string GetTheme() const;
    // The album row's category for an album picture (through the catalogue), else Category.
    std::string GetThemeCategory() const;
    bool IsTutorial() const;
    bool IsLevel() const;
    // The draw-puzzle chapter from 0 (chapter_drawpuzzle1 gives 0); 0 for other rows.
    int GetChapter() const;
    bool IsGalleryBgWallpaper() const;
    bool IsGalleryBgColor() const;
    bool HasSnapshot() const;
    bool HasPreview() const;
    bool IsTetrisEnd() const;
    int ThemePicPrice() const;
    int Price() const;
    // The argument does not change the price.
    int Price(bool) const { return Price(); }

    // ---- paths and keys
    // "" for a name that cannot be a file name (see AppPaths::IsSafeFileName).
    std::string Snapshot() const;
    std::string GallerySnapshot() const;
    std::string ImageUri2() const;
    std::string PreviewImageUri() const;
    std::string OldImageUri() const;
    std::string ThemeImageUri() const;
    std::string TranslateKey(std::string_view prefix) const;
    std::string TranslateTitle() const { return TranslateKey("theme_title"); }
    std::string TranslateContent() const { return TranslateKey("theme_content"); }

    // ---- changes, each in one write transaction
    // The caller's changes, then UpdatedAt = now, as one transaction; a throw undoes both.
    void Update(const std::function<void()>& action);
    void Unlock(bool bonus);
    void TouchIfNew();
    void CopyFrom(const Pic& other);

    // ---- block-puzzle pieces: 25 bytes per piece, byte k is cell [k / 5, k % 5]
    static glint::Bytes EncodeTetrisPieces(const std::vector<TetrisShape>& shapes);
    static std::vector<TetrisShape> DecodeTetrisPieces(const glint::Bytes& bytes);

private:
    static const std::string& Text(const glint::OptionalTextProperty& p) {
        static const std::string empty;
        return p.Get() ? *p.Get() : empty;
    }
    // Runs action in a write transaction of this record's database (the catalogue's when the
    // record is not stored yet).
    void RunWrite(const std::function<void()>& action);
};

}  // namespace glintwork
