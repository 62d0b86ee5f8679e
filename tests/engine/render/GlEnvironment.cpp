#include <gtest/gtest.h>

#include "GlHarness.h"

namespace {

// Opens the shared GL window before any test runs, so that no test's own window is the last
// one and unloads the driver mid-run.
class GlEnvironment : public testing::Environment {
public:
    void SetUp() override { engine::test::GlHarness::get(); }
};

[[maybe_unused]] testing::Environment* const kGlEnvironment =
    testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace

// Mesa, the GL dispatch libraries and LLVM keep allocations for the life of the process; they
// are the driver's, not ours. Only stacks through those libraries are excused.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLX.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdrm.so\n";
}
