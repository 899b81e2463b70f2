/*
 * Gathers the document's source file, map, kind, template entry, records and comment, and passes
 * them to the recovery encoder.
 */
#include "editor/document_recovery.h"

#include "common/campaign_maps.h"

namespace vandor {

RecoveryOrigin recoveryOriginOf(const LandmarkDocument &document)
{
    RecoveryOrigin origin;
    const MapChoice &choice = document.choice();
    origin.sourceFile = document.sourceFile();
    origin.map = isMapIndex(choice.mapPosition) ? choice.mapPosition : document.state().mapIndex;
    origin.kind = choice.kind;
    origin.templateEntry = choice.templateEntry;
    return origin;
}

Bytes encodeRecoveryCopy(const LandmarkDocument &document)
{
    // Three arguments select the encoder from exchange/recovery_copy.h, so this is not a recursive
    // call.
    return encodeRecoveryCopy(recoveryOriginOf(document), document.state().lmSet, document.comment());
}

} // namespace vandor
