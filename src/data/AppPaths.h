#pragma once
// Where the catalogue keeps its files: the app's data folder (snapshots, the database, imported
// photos), the folder that asset keys ("Assets/...") resolve into, and the app's version text.
// The app sets them at start-up; tests point them at temporary folders.

#include <string>
#include <string_view>

namespace glintwork {

class AppPaths {
public:
    // The app's persistent data folder, set by the app at start (until then a temporary folder,
    // with a logged error).
    static const std::string& DataFolder();
    static void SetDataFolder(std::string folder);

    // The app's cache folder (the data folder's "cache"): files that may go at any time, such as
    // the share captures. Not created here.
    static std::string CacheFolder();

    // The folder holding what asset keys name: "Assets/ImageAssets/x.png" is
    // AssetsFolder() + "/ImageAssets/x.png".
    static const std::string& AssetsFolder();
    static void SetAssetsFolder(std::string folder);
    // The file an asset key names; "" for a key that is not under "Assets/" or would leave it.
    static std::string AssetFile(std::string_view key);

    // The running app's version ("1.2.3").
    static const std::string& AppVersion();
    static void SetAppVersion(std::string version);

    // A record's name may become one file name inside a folder: not empty, not "." or "..",
    // and without path separators or NUL.
    static bool IsSafeFileName(std::string_view name);
    // folder joined with name + extension; "" (and a logged warning) for a name that could
    // leave the folder.
    static std::string JoinSafe(const std::string& folder, std::string_view name, std::string_view extension);
    // Creates the folder when missing; false when it cannot (logged).
    static bool EnsureFolder(const std::string& folder);
};

}  // namespace glintwork
