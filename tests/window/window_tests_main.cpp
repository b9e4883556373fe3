// The window tests' main. Their death tests run the editor in a child
// after SDL has started threads of its own; a child made by fork alone
// could inherit a lock one of those threads held at that moment and hang
// there (seen under load). Each death test therefore starts the test
// binary anew for its child.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
