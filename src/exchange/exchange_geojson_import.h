#pragma once

// The GeoJSON import has two readers of one set of rules. The quick one (RapidJSON's event
// parser) takes the texts it can judge on its own; whatever it cannot take, a refusal included, is
// read again by the full one (nlohmann-json's event parser), which decides and words every
// refusal. importGeoJson is the two together.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "exchange/landmark_exchange.h"

namespace vandor::exchange {

// The full reader alone: what importGeoJson gives for every text. The fuzz target compares the
// two on any input.
Result<ImportedSet> importGeoJsonFullReader(std::string_view text, const std::string &fileName);

// The quick reader alone: the set, or nothing when it leaves the text to the full reader.
std::optional<ImportedSet> importGeoJsonQuickly(std::string_view text, const std::string &fileName);

} // namespace vandor::exchange
