/*
 * Keeps the folders and the version text in one process-wide State and checks names before joining
 * them to a folder. AssetFile and JoinSafe answer an empty string for what they refuse, so callers
 * must test for it before opening a file.
 */
#include "data/AppPaths.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>

namespace glintwork {

namespace fs = std::filesystem;

namespace {
struct State {
    std::string dataFolder;
    bool dataFolderSet = false;
    std::string assetsFolder = GLINT_ASSETS_DIR;
    std::string version = GLINT_VERSION;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

// The fallback is marked as set, so its error is logged once; a later SetDataFolder still replaces
// it.
const std::string& AppPaths::DataFolder() {
    auto& s = S();
    if (!s.dataFolderSet) {
        // The app always sets it; a folder of its own keeps a forgotten call from writing into
        // whatever the working folder is.
        s.dataFolder = (fs::temp_directory_path() / "glint-unset-data-folder").string();
        s.dataFolderSet = true;
        glint::Log::ErrorF("no data folder was set; using {}", s.dataFolder);
    }
    return s.dataFolder;
}

std::string AppPaths::CacheFolder() {
    return DataFolder() + "/cache";
}

void AppPaths::SetDataFolder(std::string folder) {
    S().dataFolder = std::move(folder);
    S().dataFolderSet = true;
}

const std::string& AppPaths::AssetsFolder() {
    return S().assetsFolder;
}
void AppPaths::SetAssetsFolder(std::string folder) {
    S().assetsFolder = std::move(folder);
}

std::string AppPaths::AssetFile(std::string_view key) {
    constexpr std::string_view prefix = "Assets/";
    // substr stops at the end of a short key, so such a key just fails the comparison.
    if (key.substr(0, prefix.size()) != prefix)
        return {};
    fs::path rel(std::string(key.substr(prefix.size())));
    // Compared part by part, so "a/../b" is refused but "a..b" passes. A rooted rest, as in
    // "Assets//x.png", is refused because joining it would drop the assets folder.
    for (const auto& part : rel)
        if (part == ".." || part.is_absolute() || part == "/")
            return {};
    return (fs::path(AssetsFolder()) / rel).string();
}

const std::string& AppPaths::AppVersion() {
    return S().version;
}
void AppPaths::SetAppVersion(std::string version) {
    S().version = std::move(version);
}

bool AppPaths::IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // Both kinds of slash are refused on every platform.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string AppPaths::JoinSafe(const std::string& folder, std::string_view name, std::string_view extension) {
    if (!IsSafeFileName(name)) {
        glint::Log::WarningF("refused file name \"{}\": it could leave {}", name, folder);
        return {};
    }
    return (fs::path(folder) / (std::string(name) + std::string(extension))).string();
}

bool AppPaths::EnsureFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Asks for the outcome instead of reading the first error: a folder that already existed is a
    // success, a plain file of that name is not.
    if (fs::is_directory(folder, ec))
        return true;
    glint::Log::ErrorF("cannot create folder {}", folder);
    return false;
}

}  // namespace glintwork
