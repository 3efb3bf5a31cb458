#pragma once
// Facts of the Android system the frame recorder may need: the API level and the release texts of
// android.os.Build$VERSION. Off the device there is no such class: the level reads -1 and the
// texts "".

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glintwork {

// The Java class android.os.Build$VERSION. Every read may throw, as a failed Java call does.
class IBuildVersionClass {
public:
    virtual ~IBuildVersionClass() = default;
    virtual int GetStaticIntField(const std::string& name) = 0;
    // nullopt for a null field.
    virtual std::optional<std::string> GetStaticStringField(const std::string& name) = 0;
};

class AndroidCommon {
public:
    static constexpr int ICE_CREAM_SANDWICH = 14;
    static constexpr int ICE_CREAM_SANDWICH_MR1 = 15;
    static constexpr int JELLY_BEAN = 16;
    static constexpr int JELLY_BEAN_MR1 = 17;
    static constexpr int JELLY_BEAN_MR2 = 18;
    static constexpr int KITKAT = 19;
    static constexpr int KITKAT_WATCH = 20;
    static constexpr int LOLLIPOP = 21;
    static constexpr int LOLLIPOP_MR1 = 22;
    static constexpr int M = 23;
    static constexpr int N = 24;
    static constexpr int N_MR1 = 25;
    static constexpr int O = 26;
    static constexpr int O_MR1 = 27;
    static constexpr int P = 28;

    // Finds the class; asked once, on the first read. Empty (the default) or a null answer: no
    // class, as off the device.
    static void SetClassFinder(std::function<std::shared_ptr<IBuildVersionClass>()> finder);
    // Forgets the class and the cached level (tests).
    static void Reset();

    // The API level, cached once read; -1 while it cannot be read (tried again on the next call).
    static int SDK_INT();
    // "" when null or unreadable.
    static std::string RELEASE();
    static std::string BASE_OS();
    // API level 21 or above.
    static bool IsGtEqV21();
};

}  // namespace glintwork
