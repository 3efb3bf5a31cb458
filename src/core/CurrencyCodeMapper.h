#pragma once
// Currency symbols for price labels.

#include <map>
#include <string>
#include <string_view>

namespace glintwork {

class CurrencyCodeMapper {
public:
    // ISO 4217 code -> symbol: for every specific locale of the platform's data, its region's
    // currency and the symbol that locale writes for it; the first region seen for a code wins.
    static const std::map<std::string, std::string>& SymbolsByCode();
    // Throws std::out_of_range for a code that is not in the map.
    static std::string GetSymbol(const std::string& isoCode);
    // The localized price text without its spaces and digits: the currency sign together with
    // any separators ("$4.99" gives "$.").
    static std::string GetSymbol2(std::string_view localizedPrice);
    // A product price record's symbol (any record with a localizedPriceString text).
    template <class Product>
    static auto GetSymbol(const Product& product) -> decltype(product.localizedPriceString, std::string()) {
        return GetSymbol2(product.localizedPriceString);
    }
};

}  // namespace glintwork
