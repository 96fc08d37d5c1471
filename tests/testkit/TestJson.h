#pragma once

#include <string>

#include "utils/Json.h"

// Parses a JSON fixture (keys keep their order, integers stay integers).
inline Json J(const char* text) { return Json::parse(text); }
// Compact text of a value, for exact comparisons of key order and number kinds.
inline std::string T(const Json& v) { return v.dump(); }
// The fixture text normalised through the JSON library (the expected form of a writer).
inline std::string N(const char* text) { return Json::parse(text).dump(); }
