/*
 * Holds the single process-wide set of hidden-feature switches and resets it to all off.
 */
#include "platform/hidden_features.h"

namespace zv {
namespace {

HiddenFeatures g_features;

}  // namespace

HiddenFeatures& hidden_features() { return g_features; }

void hidden_features_clear() { g_features = HiddenFeatures{}; }

}  // namespace zv
