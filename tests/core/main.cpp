// Core tests need a QGuiApplication for fonts and the palette; the offscreen platform serves.
#include "tests/scratch_home.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Under AddressSanitizer a failed malloc returns null, as it does without it, so the
// tests of memory running out see what the program sees (operator new still reports).
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TScratchHome home;
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
