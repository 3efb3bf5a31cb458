#pragma once
// The text of a running countdown on an offer: "{phrase "countdown"}: HH:MM:SS" of the time
// left, hours not capped at 24 and never below zero.
//
//   countdown->SetText(CountdownText(endMs - Utils::CurrentTimeMillis()));   // "Ends in: 23:59:59"

#include <cstdint>
#include <string>

namespace glintwork {

// msLeft is cut to whole seconds (1999 ms shows 00:00:01).
std::string CountdownText(int64_t msLeft);
// The same with the label given, for tests and callers that have their own phrase.
std::string CountdownText(const std::string& label, int64_t msLeft);

}  // namespace glintwork
