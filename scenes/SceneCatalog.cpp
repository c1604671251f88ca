#include "scenes/SceneCatalog.h"

namespace scenes {

void RegisterAllScenes() {
    // Scene builders join here as they are written.
}

} // namespace scenes
