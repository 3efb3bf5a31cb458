/*
 * Collects helpers that share little state: lenient number parsing, text templates and property
 * lists, colour and transform arithmetic, child lookup, and device checks. ToInt and ToFloat both
 * build on ScanNumber, which reduces a text to a sign, digits and a power of ten before either
 * converts it. The device helpers ask the Android host first and fall back to the system or the
 * log when it is not available. Bad input mostly yields a fallback value, while a malformed
 * property line throws.
 */
#include "core/AndroidCpuInfo.h"
#include "core/AndroidMethods.h"
#include "core/Facade.h"
#include "core/Text.h"
#include "core/Utils.h"

#include "engine/core/FileUtil.h"

#include <unistd.h>
#include <charconv>
#include <cmath>

namespace glintwork::Utils {

using glint::Color;
using glint::GameObject;
using glint::Log;
using glint::Transform;
using glint::Vector3;

namespace {

// A number in any notation of the invariant culture: white space, parentheses, a sign before or
// after, the currency sign, thousands separators after a digit, a decimal point, an exponent.
// The value is digits × 10^exp10.
struct Scanned {
    bool negative = false;
    std::string digits;
    int64_t exp10 = 0;
};

// Reads from left to right and accepts the text only when every character is consumed.
// "(1,234.50)" gives the digits "123450", exp10 -2 and negative true; leading zeros stay in digits
// for the callers to handle.
std::optional<Scanned> ScanNumber(std::string_view in) {
    std::string t = text::Trim(in);
    std::string_view s = t;
    size_t pos = 0, n = s.size();
    Scanned out;
    bool sign = false, paren = false;
    auto skipCurrency = [&] {
        if (s.substr(pos, 2) == "\xC2\xA4")
            pos += 2;
    };
    // Takes at most one sign in the whole number: once sign is set, a second one stays unread and
    // the final length check refuses the text.
    auto takeSign = [&] {
        if (!sign && pos < n && (s[pos] == '+' || s[pos] == '-')) {
            sign = true;
            out.negative = s[pos] == '-';
            ++pos;
        }
    };
    if (pos < n && s[pos] == '(') {
        paren = true;
        ++pos;
    }
    // The currency sign may stand on either side of the sign, hence the two calls around takeSign;
    // the same pattern repeats after the digits.
    skipCurrency();
    takeSign();
    skipCurrency();
    bool anyDigit = false;
    // Commas are skipped once a digit has been seen, with no check on group sizes, so "1,2,3"
    // reads as 123.
    while (pos < n) {
        char c = s[pos];
        if (c >= '0' && c <= '9') {
            out.digits += c;
            anyDigit = true;
        } else if (c == ',' && anyDigit) {
        } else {
            break;
        }
        ++pos;
    }
    if (pos < n && s[pos] == '.') {
        ++pos;
        while (pos < n && s[pos] >= '0' && s[pos] <= '9') {
            out.digits += s[pos++];
            // Each decimal digit joins the same digit string and lowers the power by one, so no
            // fraction has to be held in floating point.
            --out.exp10;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (pos < n && (s[pos] == 'e' || s[pos] == 'E')) {
        // Looks ahead with its own index: an "e" without digits after it leaves pos where it was,
        // and the text is then refused as not fully read.
        size_t p = pos + 1;
        bool eneg = false;
        if (p < n && (s[p] == '+' || s[p] == '-'))
            eneg = s[p++] == '-';
        if (p < n && s[p] >= '0' && s[p] <= '9') {
            int64_t e = 0;
            while (p < n && s[p] >= '0' && s[p] <= '9') {
                // Stops the exponent from growing past six digits, so it cannot overflow, while
                // the remaining digits are still consumed.
                if (e < 100000)
                    e = e * 10 + (s[p] - '0');
                ++p;
            }
            out.exp10 += eneg ? -e : e;
            pos = p;
        }
    }
    skipCurrency();
    takeSign();
    skipCurrency();
    if (paren) {
        // Parentheses already mean negative, so they must be closed and may not be combined with a
        // sign.
        if (pos >= n || s[pos] != ')' || sign)
            return std::nullopt;
        ++pos;
        out.negative = true;
    }
    if (pos != n)
        return std::nullopt;
    return out;
}

// The device host's memory when one answers (the desktop's setting can play a small device),
// else the machine's.
int SystemMemoryMegabytes() {
    if (auto* host = AndroidMethods::host(); host && host->available())
        return static_cast<int>(host->GetRamSize());
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long size = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0)
        return -1;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace

// Works on the digit string so that no rounding occurs. "1.50e1" has the digits "150" and exp10
// -1; the dropped last digit is 0, which leaves 15. "1.5" would lose a 5, so it returns the
// fallback.
int ToInt(std::string_view s, int fallbackValue) {
    auto sc = ScanNumber(s);
    if (!sc)
        return fallbackValue;
    std::string d = sc->digits;
    if (sc->exp10 < 0) {
        size_t frac = static_cast<size_t>(-sc->exp10);
        // Pads on the left so that there are at least frac digits to cut: "5e-3" becomes "005",
        // whose non-zero digit then leads to the fallback.
        if (frac > d.size())
            d.insert(0, frac - d.size(), '0');
        for (size_t i = d.size() - frac; i < d.size(); ++i)
            if (d[i] != '0')
                return fallbackValue;
        d.resize(d.size() - frac);
    }
    size_t nz = d.find_first_not_of('0');
    d = nz == std::string::npos ? std::string() : d.substr(nz);
    // Zero is settled before the exponent is looked at, so "0e99" is 0 and not the fallback.
    if (d.empty())
        return 0;
    if (sc->exp10 > 0) {
        if (sc->exp10 > 10)
            return fallbackValue;
        d.append(static_cast<size_t>(sc->exp10), '0');
    }
    // An int has at most ten digits, and ten digits always fit a long long, so stoll cannot throw
    // here.
    if (d.size() > 10)
        return fallbackValue;
    long long v = std::stoll(d);
    // Negated before the range check, because -2147483648 is valid while 2147483648 is not.
    if (sc->negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return fallbackValue;
    return static_cast<int>(v);
}

// Unlike ToInt it has no fallback parameter: text that is not a number gives 0. The names for NaN
// and infinity are matched first, without regard to case, because ScanNumber accepts only digits.
float ToFloat(std::string_view s) {
    std::string t = text::ToLowerInvariant(text::Trim(s));
    if (t == "nan")
        return NAN;
    if (t == "infinity" || t == "+infinity")
        return INFINITY;
    if (t == "-infinity")
        return -INFINITY;
    auto sc = ScanNumber(s);
    if (!sc)
        return 0.f;
    // Rebuilds the number in the plain form from_chars reads, without separators, currency or
    // parentheses: "(1,234.50)" becomes "-123450e-2". The conversion does not depend on the
    // locale.
    std::string num = (sc->negative ? "-" : "") + sc->digits + "e" + std::to_string(sc->exp10);
    double v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return sc->negative ? -INFINITY : (sc->exp10 > 0 ? INFINITY : 0.f);
    if (r.ec != std::errc())
        return 0.f;
    return static_cast<float>(v);
}

bool IsNumber(const std::any& value) {
    const auto& t = value.type();
    // The types must match exactly, so bool, char and an empty any are not numbers. The long types
    // are listed beside the fixed-width ones because int64_t is an alias of only one of long and
    // long long.
    return t == typeid(int8_t) || t == typeid(uint8_t) || t == typeid(int16_t) || t == typeid(uint16_t) ||
           t == typeid(int32_t) || t == typeid(uint32_t) || t == typeid(int64_t) || t == typeid(uint64_t) ||
           t == typeid(long) || t == typeid(unsigned long) || t == typeid(long long) ||
           t == typeid(unsigned long long) || t == typeid(float) || t == typeid(double) || t == typeid(long double);
}

bool IsNumber(const nlohmann::ordered_json& value) {
    return value.is_number();
}
bool IsNumber(const nlohmann::json& value) {
    return value.is_number();
}

int IndexOf(const std::vector<std::string>& strings, std::string_view target) {
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i] == target)
            return static_cast<int>(i);
    return -1;
}

// "Win {0}" with number 5, colour "#FF0000" and prefix "x" becomes "Win
// <color=#FF0000>x5</color>". Each "{0}" is replaced, and the search resumes after it in the
// source text, so inserted text is never scanned again.
std::string ReplaceWithNumber(std::string_view s, int number, std::string_view colorHex, std::string_view prefix) {
    std::string piece = colorHex.empty() ? fmt::format("{}{}", prefix, number)
                                         : fmt::format("<color={}>{}{}</color>", colorHex, prefix, number);
    std::string out;
    size_t start = 0;
    for (size_t at; (at = s.find("{0}", start)) != std::string_view::npos; start = at + 3) {
        out.append(s.substr(start, at - start));
        out += piece;
    }
    out.append(s.substr(start));
    return out;
}

// A key that occurs twice keeps its later value. A line without "=" throws, so the caller never
// gets a partly filled map.
std::map<std::string, std::string> PropertyStringToDict(std::string_view textIn) {
    std::map<std::string, std::string> out;
    for (const auto& line : text::Split(textIn, '\n')) {
        auto kv = text::Split(line, '=');
        if (kv.size() < 2)
            throw FormatException("property line without '=': \"" + line + "\"");
        out[kv[0]] = kv[1];
    }
    return out;
}

std::string TranslateName(int missionType) {
    switch (missionType) {
        case 0:
            return "mission_pic";
        case 1:
            return "mission_useprop";
        case 2:
            return "watch_video";
        case 3:
            return "mission_gallery";
        case 4:
        case 5:
        case 6:
            return "mission_buy";
        case 7:
            return "mission_import";
        case 8:
            return "share";
        case 9:
            return "unlock_gallery_placement";
        default:
            return "";
    }
}

// A failure is only logged, so callers that write into the folder must still handle a failing
// write.
void EnsureDirCreate(const std::string& dir) {
    if (!glint::MakeDirs(dir))
        Log::WarningF("could not create the folder {}", dir);
}

float GetColorLuminance(const Color& c) {
    // Undoes the sRGB curve, since the weights below apply to linear light: 0.5 becomes about
    // 0.214. White therefore has luminance 1 and black 0; alpha plays no part.
    auto lin = [](float v) { return v < 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

Color RectifyColor(const Color& c) {
    return c.a < 0.1f ? Color(1, 1, 1, 1) : c;
}

// Moves the object so that the pivot, given in the same parent space as localPosition, stays put.
// With position 10, pivot 4 and a scale going from 2 to 1, the new position is 4 + 6 * 1 / 2 = 7.
void ScaleAround(Transform& target, Vector3 pivot, Vector3 newScale) {
    Vector3 old = target.localScale;
    Vector3 pos = target.localPosition;
    for (int i = 0; i < 3; ++i) {
        // An axis scaled to 0 has no position to keep; leave it rather than write NaN.
        if (old[i] != 0.f)
            pos[i] = pivot[i] + (pos[i] - pivot[i]) * newScale[i] / old[i];
    }
    target.localPosition = pos;
    target.localScale = newScale;
}

void ScaleAround(GameObject* target, Vector3 pivot, Vector3 newScale) {
    ScaleAround(target->transform(), pivot, newScale);
}

// Takes a factor on the current scale and not a final scale, so nothing is divided and an axis
// scaled to 0 needs no special case.
void ScaleAroundRelative(GameObject* target, Vector3 pivot, Vector3 scaleFactor) {
    Transform& t = target->transform();
    t.localPosition = (t.localPosition - pivot) * scaleFactor + pivot;
    t.localScale = t.localScale * scaleFactor;
}

// Copies local values, so both objects end up in the same place only when their parents'
// transforms agree.
void CopyTo(const Transform& source, Transform& target) {
    target.localPosition = source.localPosition;
    target.localScale = source.localScale;
    target.localRotation = source.localRotation;
}

Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, Vector3 angles) {
    return glint::QuaternionFromEuler(angles) * (point - pivot) + pivot;
}

void DestroyChildren(Transform& t) {
    GameObject* g = t.gameObject();
    // Goes from the last child to the first, so the indices still to be visited stay right even if
    // Destroy removes a child at once.
    for (int i = g->childCount() - 1; i >= 0; --i)
        GameObject::Destroy(g->GetChild(i));
}

std::vector<Transform*> GetAllChildren(const Transform& t) {
    std::vector<Transform*> out;
    for (auto& ch : t.gameObject()->children())
        out.push_back(&ch->transform());
    return out;
}

// Compares all direct children before any grandchild, so the nearer match wins.
Transform* FindRecursive(const Transform& t, std::string_view name) {
    const auto& kids = t.gameObject()->children();
    for (auto& ch : kids)
        if (ch->name() == name)
            return &ch->transform();
    for (auto& ch : kids) {
        if (ch->childCount() == 0)
            continue;
        for (auto& gc : ch->children())
            if (gc->name() == name)
                return &gc->transform();
        return nullptr;
    }
    return nullptr;
}

void PrintArray(const Array2D<bool>& grid) {
    std::string out;
    for (int i = 0; i < grid.rows(); ++i) {
        for (int j = 0; j < grid.rows(); ++j) {
            if (j >= grid.cols())
                throw std::runtime_error(fmt::format("arr wtf {}x{}", i, j));
            out += grid(i, j) ? " 1" : " 0";
        }
        out += '\n';
    }
    Log::Info(out);
}

bool IsLowEndDevice() {
    // The systemMemorySize hook takes precedence when set. A negative answer means unknown, and
    // the platform methods are asked instead.
    int m = systemMemorySize ? systemMemorySize() : SystemMemoryMegabytes();
    if (m < 0)
        m = static_cast<int>(std::nearbyint(static_cast<float>(Facade::platformMethods().GetRamSize())));
    if (m <= 2048)
        return true;
    std::unique_ptr<AndroidCpuInfo> info;
    // Enough memory is not sufficient: a device with a Cortex-A53 still counts as low-end. info is
    // read only after TryParse has succeeded.
    return AndroidCpuInfo::TryParse(info) && info->IsArmCortexA53();
}

// Keeps a failing action from unwinding into the caller. An empty action is covered as well, as
// calling it throws std::bad_function_call, which ends up as a warning.
void RunSafely(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        Log::Warning(std::string("RunSafely Exception:") + e.what());
    } catch (...) {
        Log::Warning("RunSafely Exception:unknown failure");
    }
}

void ShowToastMessage(const std::string& message) {
    if (AndroidMethods::IsCallable())
        AndroidMethods::host()->ShowToast(message);
    else
        Log::Info("toast " + message);
}

}  // namespace glintwork::Utils
