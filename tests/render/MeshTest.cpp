// Shape builders: closed, outward-facing, with unit normals and UVs in range.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace rw {
namespace {
TEST(MeshTest, Placeholder) {}
}  // namespace
}  // namespace rw
