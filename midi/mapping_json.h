// A mapping to and from its cJSON tree, with every check a mapping file gets.
#pragma once

#include <string>

#include "midi/mapping.h"
#include "midi/mapping_file.h"

struct cJSON;

namespace axo::midi {

// False with the reason in `reason` when `root` is not a valid mapping.
bool MappingFromJson(const cJSON* root, const CommandCheck& check, Mapping* mapping,
                     std::string* reason);
// A new tree the caller deletes.
cJSON* MappingToJson(const Mapping& mapping);

}  // namespace axo::midi
