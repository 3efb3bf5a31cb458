#pragma once
// Filters over record properties, named as the record class declares them ("_id" for the id):
//
//   Field("Visible") == true && Field("Category") != "large" && !Field("Category").BeginsWith("theme")
//
// Every value is bound as an SQL parameter. Equality and inequality treat null as a value
// ("Name != x" keeps rows whose Name is null), BeginsWith is an exact, case-sensitive byte prefix
// test that is false on null, and comparisons of a float property compare as 32-bit floats.
// Names and value kinds are checked against the record class when the query runs.

#include "engine/storage/Record.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace glint {

// A literal of a filter.
class QueryValue {
public:
    using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, ObjectId>;

    QueryValue(std::nullptr_t) {}
    template <class V, class D = std::decay_t<V>,
              class = std::enable_if_t<std::is_arithmetic_v<D> || std::is_convertible_v<const V&, std::string_view>>>
    QueryValue(const V& v) {
        if constexpr (std::is_same_v<D, bool>)
            value = v;
        else if constexpr (std::is_integral_v<D>)
            value = static_cast<int64_t>(v);
        else if constexpr (std::is_floating_point_v<D>)
            value = static_cast<double>(v);
        else
            value = std::string(std::string_view(v));
    }
    QueryValue(Bytes b) : value(std::move(b)) {}
    QueryValue(ObjectId id) : value(id) {}

    Variant value;
};

class Filter {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    struct Node {
        enum class Kind { All, Compare, Prefix, IsNull, NotNull, And, Or, Not } kind = Kind::All;
        std::string field;
        Op op = Op::Eq;
        QueryValue value{nullptr};
        std::vector<std::shared_ptr<const Node>> kids;
    };

    // Matches every record.
    Filter() : node_(std::make_shared<Node>()) {}
    explicit Filter(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
    const Node& node() const { return *node_; }
    bool MatchesAll() const { return node_->kind == Node::Kind::All; }

    friend Filter operator&&(const Filter& a, const Filter& b);
    friend Filter operator||(const Filter& a, const Filter& b);
    friend Filter operator!(const Filter& a);

private:
    std::shared_ptr<const Node> node_;
};

class Field {
public:
    explicit Field(std::string name) : name_(std::move(name)) {}

    Filter operator==(QueryValue v) const { return Compare(Filter::Op::Eq, std::move(v)); }
    Filter operator!=(QueryValue v) const { return Compare(Filter::Op::Ne, std::move(v)); }
    Filter operator<(QueryValue v) const { return Compare(Filter::Op::Lt, std::move(v)); }
    Filter operator<=(QueryValue v) const { return Compare(Filter::Op::Le, std::move(v)); }
    Filter operator>(QueryValue v) const { return Compare(Filter::Op::Gt, std::move(v)); }
    Filter operator>=(QueryValue v) const { return Compare(Filter::Op::Ge, std::move(v)); }
    // Text properties only; false on null.
    Filter BeginsWith(std::string prefix) const;
    // Nullable text and bytes only.
    Filter IsNull() const;
    Filter IsNotNull() const;

private:
    Filter Compare(Filter::Op op, QueryValue v) const;
    std::string name_;
};

}  // namespace glint
