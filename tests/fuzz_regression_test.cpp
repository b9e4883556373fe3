// Replays every input of the fuzz targets' seed corpora and every input that
// once made a reader or the script parser fail, through the same harnesses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/paint_class.h"
#include "fuzz/fuzz_harnesses.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"bmp_reader", fuzz::BmpReader},
    {"pic_reader", fuzz::PicReader},
    {"script_parser", fuzz::ScriptParser},
};

class FuzzReplay : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override { fuzz::ResetEditor(); }
  void TearDown() override {
    delete Paint;
    Paint = nullptr;
  }
};

TEST_P(FuzzReplay, EveryStoredInputRunsClean) {
  int replayed = 0;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(PAINT13_FUZZ_DATA) / folder / GetParam().name;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      SCOPED_TRACE(entry.path().string());
      // A harness aborts on a fault it sees; the sanitizers catch the rest.
      EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no stored inputs for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
