#pragma once
// The device's debug system properties (keys such as "debug.app.abtest"; the app names its own
// under AppIdentity::propertyPrefix). On the desktop they come from, in this order of precedence:
//   1. values set in code or from the command line (Set),
//   2. the environment, the key upper-cased with '.' turned into '_' (DEBUG_APP_ABTEST),
//   3. a properties file of "key=value" lines ('#' starts a comment line).
// An unset property reads as "". Safe from any thread.

#include <map>
#include <mutex>
#include <string>

namespace glint {

class SystemProperties {
public:
    static SystemProperties& Instance();

    std::string Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value);
    // Replaces the file values. A missing file is no properties; a malformed line is logged and
    // skipped. Returns false when the file exists but cannot be read.
    bool LoadFile(const std::string& path);
    // Drops set and file values (tests).
    void Clear();

    // "debug.app.abtest" -> "DEBUG_APP_ABTEST".
    static std::string EnvName(const std::string& key);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> overrides_;
    std::map<std::string, std::string> fileValues_;
};

}  // namespace glint
