/*
 * Keeps the list of owed rewards as JSON text under one preference key and pays them out. Nothing
 * is cached: each operation reads the list into a Book, and a change writes the whole Book back.
 * WriteBook touches only the preferences in memory and SaveStore saves them, which lets Credit set
 * a progress mark ahead of the wallet change it belongs to.
 */
#include "economy/ObtainLedger.h"

#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace glintwork {

using glint::Log;
using glint::Preferences;
using nlohmann::json;

namespace {

Preferences& Prefs() {
    return Preferences::Current();
}

void SaveStore() {
    if (!Prefs().Save())
        Log::Error("rewards: the preference store could not be saved");
}

json ToJson(const ObtainGrant& g) {
    return json{{"id", g.id},
                {"type", static_cast<int>(g.type)},
                {"count", g.count},
                {"count2", g.count2},
                {"count3", g.count3},
                {"reason", g.reason},
                {"rate", g.rate},
                {"trackTutorial", g.trackTutorial},
                {"paidSteps", g.paidSteps}};
}

ObtainGrant FromJson(const json& j) {
    ObtainGrant g;
    // The id, type and count are required: at() throws when one is absent, and ReadBook then sets
    // the whole book aside. The other fields fall back to defaults.
    g.id = j.at("id").get<int64_t>();
    // A kind this build does not know credits nothing (PlanCredit) but stays readable.
    g.type = static_cast<ObtainType>(j.at("type").get<int>());
    g.count = j.at("count").get<int>();
    g.count2 = j.value("count2", 0);
    g.count3 = j.value("count3", 0);
    g.reason = j.value("reason", std::string());
    g.rate = j.value("rate", 1);
    g.trackTutorial = j.value("trackTutorial", false);
    g.paidSteps = j.value("paidSteps", 0);
    return g;
}

struct Book {
    int64_t next = 1;
    std::vector<ObtainGrant> grants;
};

Book ReadBook() {
    Book book;
    auto& p = Prefs();
    if (!p.HasKey(ObtainLedger::KEY))
        return book;
    std::string text = p.GetString(ObtainLedger::KEY);
    try {
        json doc = json::parse(text);
        book.next = doc.value("next", int64_t{1});
        for (const auto& e : doc.at("grants"))
            book.grants.push_back(FromJson(e));
        // Raises next past the stored ids so that a new grant cannot share one: a stored next of 3
        // beside a grant with id 5 becomes 6.
        for (const auto& g : book.grants)
            book.next = std::max(book.next, g.id + 1);
    } catch (const std::exception& e) {
        // Kept aside for a look by hand; nothing here can tell what was owed.
        Log::ErrorF("rewards: the pending rewards could not be read ({}); kept as {}.bad", e.what(), ObtainLedger::KEY);
        // Replaces an earlier copy under the same .bad key.
        p.SetString(std::string(ObtainLedger::KEY) + ".bad", text);
        p.DeleteKey(ObtainLedger::KEY);
        SaveStore();
        return Book{};
    }
    return book;
}

void WriteBook(const Book& book) {
    auto& p = Prefs();
    // An empty book is stored as no key at all, so numbering restarts at 1 with the next Add.
    if (book.grants.empty()) {
        p.DeleteKey(ObtainLedger::KEY);
        return;
    }
    json list = json::array();
    for (const auto& g : book.grants)
        list.push_back(ToJson(g));
    p.SetString(ObtainLedger::KEY, json{{"next", book.next}, {"grants", list}}.dump());
}

}  // namespace

std::vector<ObtainGrant> ObtainLedger::Load() {
    return ReadBook().grants;
}

int64_t ObtainLedger::Add(ObtainGrant grant) {
    Book book = ReadBook();
    grant.id = book.next++;
    grant.paidSteps = 0;
    book.grants.push_back(grant);
    WriteBook(book);
    SaveStore();
    return grant.id;
}

// Replaces the whole entry, paidSteps included, so the caller must pass a current copy. An unknown
// id changes no grant.
void ObtainLedger::Update(const ObtainGrant& grant) {
    Book book = ReadBook();
    for (auto& g : book.grants)
        if (g.id == grant.id)
            g = grant;
    WriteBook(book);
    SaveStore();
}

std::optional<ObtainGrant> ObtainLedger::Find(int64_t id) {
    for (auto& g : Load())
        if (g.id == id)
            return g;
    return std::nullopt;
}

bool ObtainLedger::Credit(int64_t id) {
    UserAgent* user = UserAgent::instance.Get();
    if (!user) {
        Log::Warning("rewards: no profile to credit; the reward stays owed");
        return false;
    }
    Book book = ReadBook();
    auto it = std::find_if(book.grants.begin(), book.grants.end(), [id](const ObtainGrant& g) { return g.id == id; });
    if (it == book.grants.end())
        return false;
    ObtainGrant grant = *it;
    auto steps = PlanCredit(grant);
    // Resumes after the steps already marked: with paidSteps 1 and three planned steps, only
    // indices 1 and 2 run. PlanCredit must therefore give the same order for the same grant.
    for (int i = std::max(grant.paidSteps, 0); i < static_cast<int>(steps.size()); ++i) {
        // The mark goes first, in memory; the wallet operation's own save writes both.
        it->paidSteps = i + 1;
        WriteBook(book);
        ApplyCredit(*user, steps[i]);
    }
    book.grants.erase(it);
    WriteBook(book);
    SaveStore();
    return true;
}

int ObtainLedger::SettleAll(const std::set<int64_t>& keep) {
    int n = 0;
    // Load returns a copy, so the erase inside Credit does not disturb this loop.
    for (const auto& g : Load()) {
        if (keep.count(g.id))
            continue;
        // Without a profile the later grants would fail too, so the first failure ends the pass.
        if (!Credit(g.id))
            break;
        Log::InfoF("rewards: a reward left open at the last exit was credited (kind {}, {} x{})",
                   static_cast<int>(g.type), g.count, g.rate);
        ++n;
    }
    return n;
}

}  // namespace glintwork
