// The main window's drag pictures, which the plan windows show as the
// pointer while a template position is dragged: number 1 the picture of the
// template grids, 2 the picture over the later-works grid. The start routine
// registers their source; without it (tools, tests of this folder) there is
// none and a drag keeps the ordinary pointer.
#pragma once

#include <functional>
#include <memory>

namespace gfx {
class Image;
}

namespace plan {

using ZiehBildQuelle = std::function<std::shared_ptr<const gfx::Image>(int nummer)>;

void setZiehBildQuelle(ZiehBildQuelle quelle);
// The registered picture with that number, nullptr without a source.
std::shared_ptr<const gfx::Image> ZiehBild(int nummer);

} // namespace plan
