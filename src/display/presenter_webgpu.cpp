#include "display/presenter.h"

namespace zv {

// This build has no GPU back end yet; choosing it falls back to the SDL presenter.
const Presenter* webgpu_presenter() { return nullptr; }

}  // namespace zv
