/*
 * Finds currency symbols in two independent ways. One looks an ISO code up in a table built once
 * from ICU's locale data; the other strips a formatted price down to what is not a digit, and
 * needs no table. Text passes through ICU's UTF-16 strings and leaves as UTF-8.
 */
#include "core/CurrencyCodeMapper.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace glintwork {

namespace {
std::map<std::string, std::string> BuildTable() {
    std::map<std::string, std::string> out;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& loc = locales[i];
        // Only specific locales name a region.
        if (loc.getCountry()[0] == '\0')
            continue;
        UErrorCode status = U_ZERO_ERROR;
        // Three letters and the terminating zero, which ucurr_getName needs because it takes no
        // length.
        UChar code[4] = {};
        int32_t len = ucurr_forLocale(loc.getName(), code, 4, &status);
        if (U_FAILURE(status) || len != 3)
            continue;
        std::string iso;
        icu::UnicodeString(code, len).toUTF8String(iso);
        // A code is stored only after its symbol was found, so a locale that fails below leaves
        // the code open for a later one.
        if (out.count(iso))
            continue;
        // ICU calls return at once when the status passed in already holds a failure, so each
        // lookup starts with a fresh one.
        status = U_ZERO_ERROR;
        UBool isChoice = false;
        int32_t symLen = 0;
        const UChar* sym = ucurr_getName(code, loc.getName(), UCURR_SYMBOL_NAME, &isChoice, &symLen, &status);
        if (U_FAILURE(status) || !sym)
            continue;
        std::string symbol;
        icu::UnicodeString(sym, symLen).toUTF8String(symbol);
        out.emplace(iso, symbol);
    }
    return out;
}
}  // namespace

const std::map<std::string, std::string>& CurrencyCodeMapper::SymbolsByCode() {
    // Built on the first call and kept for the whole run, so references to it stay valid; the walk
    // over the locales happens once.
    static const std::map<std::string, std::string> table = BuildTable();
    return table;
}

std::string CurrencyCodeMapper::GetSymbol(const std::string& isoCode) {
    const auto& t = SymbolsByCode();
    auto it = t.find(isoCode);
    if (it == t.end())
        throw std::out_of_range("unknown currency code " + isoCode);
    return it->second;
}

std::string CurrencyCodeMapper::GetSymbol2(std::string_view localizedPrice) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(localizedPrice.data(), static_cast<int32_t>(localizedPrice.size())));
    // Removes the plain space U+0020 only. Other white space goes only at the ends, so a no-break
    // space inside "4,99 €" stays between the comma and the sign.
    s.findAndReplace(" ", "");
    // Trim white space at both ends, then drop every decimal digit of any script.
    int32_t b = 0, e = s.length();
    while (b < e && u_isUWhiteSpace(s.char32At(b)))
        b = s.moveIndex32(b, 1);
    while (e > b && u_isUWhiteSpace(s.char32At(s.moveIndex32(e, -1))))
        e = s.moveIndex32(e, -1);
    icu::UnicodeString out;
    // Steps by code point, since a character outside the basic plane takes two UTF-16 units and
    // must not be split.
    for (int32_t i = b; i < e; i = s.moveIndex32(i, 1)) {
        UChar32 c = s.char32At(i);
        if (!u_isdigit(c))
            out.append(c);
    }
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace glintwork
