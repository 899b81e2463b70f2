#pragma once

#include "editor/landmark_document.h"
#include "exchange/recovery_copy.h"

namespace vandor {

// The recovery copy (exchange/recovery_copy.h) of the document's open set.

// The origin of the document's open set: its source file and the chosen map, kind and folder
// (the last valid map when the typed text matches none).
RecoveryOrigin recoveryOriginOf(const LandmarkDocument &document);

// The copy of what the document holds.
Bytes encodeRecoveryCopy(const LandmarkDocument &document);

} // namespace vandor
