#pragma once
// File readers over pack entries.
#include <memory>
#include <string>

#include "Engine/IFileAccess.h"
#include "PackArchive.h"

namespace Engine::Pack {

// Opens a reader over `entry`, an entry of `archive`. The first chunk is opened at once, so a
// damaged small entry fails here (null). A damaged later chunk stops the reader before it: Read
// hands over the bytes that passed authentication, then 0 from there on.
// With a `packName`, the first failure of an entry's check is said once on standard error,
// naming the pack and the entry.
// Each reader is for one thread at a time; different readers may run on different threads.
IFileReader* OpenEntryReader(std::shared_ptr<const PackArchive> archive, const PackEntry& entry,
                             const std::string& packName = "");

}  // namespace Engine::Pack
