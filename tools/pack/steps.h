#pragma once

namespace orvalen {

class PackContext;

// Runs every packing step, and clears the store of stale files if none of them found a fault.
void PackAll(PackContext& context);

// Runs every check on a context that has just been packed.
void CheckAll(PackContext& context);

// The steps.
void CopyPlainFiles(PackContext& context);
void CollectTexts(PackContext& context);
void PackTables(PackContext& context);
void WriteLocalization(PackContext& context);
void PackArt(PackContext& context);
void PackSounds(PackContext& context);
void PackRigs(PackContext& context);
void WritePictureIndexes(PackContext& context);

// The checks.
void CheckTables(PackContext& context);
void CheckScenes(PackContext& context);

}  // namespace orvalen
