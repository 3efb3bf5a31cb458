/*
 * Builds filters as trees of nodes: Field makes the leaves, and the operators join them under new
 * And, Or and Not nodes. Existing nodes are shared between filters rather than copied, which works
 * because filters hold them as const. Nothing here checks a field name or value.
 */
#include "engine/storage/Query.h"

namespace glint {

Filter operator&&(const Filter& a, const Filter& b) {
    // A match-all side adds no condition, so the other filter comes back as it is; a loop can
    // start from Filter() and add terms with &&.
    if (a.MatchesAll())
        return b;
    if (b.MatchesAll())
        return a;
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::And;
    n->kids = {a.node_, b.node_};
    return Filter(n);
}

Filter operator||(const Filter& a, const Filter& b) {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::Or;
    n->kids = {a.node_, b.node_};
    return Filter(n);
}

Filter operator!(const Filter& a) {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::Not;
    n->kids = {a.node_};
    return Filter(n);
}

Filter Field::Compare(Filter::Op op, QueryValue v) const {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::Compare;
    n->field = name_;
    n->op = op;
    n->value = std::move(v);
    return Filter(n);
}

Filter Field::BeginsWith(std::string prefix) const {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::Prefix;
    n->field = name_;
    n->value = QueryValue(prefix);
    return Filter(n);
}

Filter Field::IsNull() const {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::IsNull;
    n->field = name_;
    return Filter(n);
}

Filter Field::IsNotNull() const {
    auto n = std::make_shared<Filter::Node>();
    n->kind = Filter::Node::Kind::NotNull;
    n->field = name_;
    return Filter(n);
}

}  // namespace glint
