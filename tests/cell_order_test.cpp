// The copies between the files' row order and the canvas's column order,
// and the colour mapping, against the plain rule cell by cell: sizes on
// either side of the 16 x 16 blocks and of the 64 x 256 tiles, both row
// orders, strides with padding, rows taken from or put at a row inside
// the columns, and the bytes the copies must not touch.
#include "picture_files/cell_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/guarded_columns.h"

namespace {

using picture_files::RowOrder;

using test_support::kGuard;
using test_support::kGuardBytes;
using test_support::Pattern;

struct Shape {
  const char* name;
  int width;
  int height;
  int padding;  // stride - width
  RowOrder order;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

struct ShapeName {
  std::string operator()(const ::testing::TestParamInfo<Shape>& info) const {
    return info.param.name;
  }
};

// The picture row that a row-order block holds at position r.
int PictureRow(const Shape& s, int r) {
  return s.order == RowOrder::kTopFirst ? r : s.height - 1 - r;
}

using Columns = test_support::GuardedColumns;

class CellOrderTest : public ::testing::TestWithParam<Shape> {};

TEST_P(CellOrderTest, RowsToColumnsTakesEachCellFromItsRow) {
  const Shape& s = GetParam();
  const std::size_t stride = static_cast<std::size_t>(s.width + s.padding);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(s.height));
  for (int r = 0; r < s.height; ++r) {
    for (int x = 0; x < s.width + s.padding; ++x) {
      // Padding bytes hold a value that no cell of the picture holds there.
      rows[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(x)] =
          x < s.width ? Pattern(x, PictureRow(s, r)) : 0xEE;
    }
  }
  Columns columns(s.width, s.height, 15);

  picture_files::RowsToColumns(rows.data(), stride, s.order, s.width, s.height, columns.get());

  for (int cx = 0; cx < s.width; ++cx) {
    for (int cy = 0; cy < s.height; ++cy) {
      ASSERT_EQ(columns.at(cx, cy), Pattern(cx, cy)) << "cell (" << cx << ", " << cy << ")";
    }
  }
  EXPECT_TRUE(columns.guards_intact()) << "a copy wrote past the end of a column";
}

TEST_P(CellOrderTest, ColumnsToRowsPutsEachCellInItsRow) {
  const Shape& s = GetParam();
  const std::size_t stride = static_cast<std::size_t>(s.width + s.padding);
  Columns columns(s.width, s.height, 0);
  for (int cx = 0; cx < s.width; ++cx) {
    for (int cy = 0; cy < s.height; ++cy) columns.get()[cx][cy] = Pattern(cx, cy);
  }
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(s.height) + kGuardBytes, kGuard);

  picture_files::ColumnsToRows(columns.get(), s.width, s.height, rows.data(), stride, s.order);

  for (int r = 0; r < s.height; ++r) {
    for (int x = 0; x < s.width + s.padding; ++x) {
      const std::uint8_t expected = x < s.width ? Pattern(x, PictureRow(s, r)) : kGuard;
      ASSERT_EQ(rows[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(x)], expected)
          << "row " << r << ", byte " << x;
    }
  }
  for (std::size_t k = rows.size() - kGuardBytes; k < rows.size(); ++k) EXPECT_EQ(rows[k], kGuard);
}

TEST_P(CellOrderTest, ColumnsToRowsTakesTheRowsFromTheGivenRowOn) {
  // The rows below row 37 of taller columns; the rows above hold a value
  // that no cell of the picture holds there.
  const Shape& s = GetParam();
  constexpr int kTop = 37;
  const std::size_t stride = static_cast<std::size_t>(s.width + s.padding);
  Columns columns(s.width, s.height + kTop, 0);
  for (int cx = 0; cx < s.width; ++cx) {
    for (int cy = 0; cy < s.height + kTop; ++cy) {
      columns.get()[cx][cy] = cy < kTop ? 0xEE : Pattern(cx, cy - kTop);
    }
  }
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(s.height), kGuard);

  picture_files::ColumnsToRows(columns.get(), s.width, s.height, rows.data(), stride, s.order,
                               kTop);

  for (int r = 0; r < s.height; ++r) {
    for (int x = 0; x < s.width + s.padding; ++x) {
      const std::uint8_t expected = x < s.width ? Pattern(x, PictureRow(s, r)) : kGuard;
      ASSERT_EQ(rows[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(x)], expected)
          << "row " << r << ", byte " << x;
    }
  }
  EXPECT_TRUE(columns.guards_intact()) << "the copy wrote into the columns";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CellOrderTest,
    ::testing::Values(Shape{"OneCell", 1, 1, 3, RowOrder::kBottomFirst},
                      Shape{"OneRowBottomFirst", 37, 1, 3, RowOrder::kBottomFirst},
                      Shape{"OneColumnTopFirst", 1, 300, 0, RowOrder::kTopFirst},
                      Shape{"OneBlock", 16, 16, 0, RowOrder::kTopFirst},
                      Shape{"BlockLessOne", 15, 15, 1, RowOrder::kBottomFirst},
                      Shape{"BlockAndOne", 17, 17, 3, RowOrder::kBottomFirst},
                      Shape{"OneTile", 64, 256, 0, RowOrder::kBottomFirst},
                      Shape{"TileLessOneEachWay", 63, 255, 1, RowOrder::kTopFirst},
                      Shape{"TileAndOneEachWay", 65, 257, 3, RowOrder::kBottomFirst},
                      Shape{"WideAndLow", 301, 7, 3, RowOrder::kBottomFirst},
                      Shape{"NarrowAndTall", 7, 601, 1, RowOrder::kTopFirst},
                      Shape{"SeveralTiles", 200, 530, 0, RowOrder::kTopFirst},
                      Shape{"SeveralTilesBottomFirst", 203, 517, 1, RowOrder::kBottomFirst}),
    ShapeName());

TEST(CellOrder, NothingIsCopiedForAnEmptyPicture) {
  Columns columns(3, 0, 0);
  std::vector<std::uint8_t> rows(kGuardBytes, kGuard);
  picture_files::RowsToColumns(rows.data(), 4, RowOrder::kBottomFirst, 3, 0, columns.get());
  picture_files::ColumnsToRows(columns.get(), 0, 5, rows.data(), 4, RowOrder::kBottomFirst);
  EXPECT_TRUE(columns.guards_intact());
  for (std::uint8_t b : rows) EXPECT_EQ(b, kGuard);
}

TEST(CellOrder, MapThroughTableMapsEveryByteOnce) {
  // Tables that move every index, so a byte mapped twice or not at all
  // shows; counts and starts on either side of the eight-byte steps, and
  // runs long enough to go through the table of pairs, with a second table
  // after the first, which must not be mapped with the pairs of the first.
  for (const int factor : {5, 3}) {
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i * factor + 1);
    for (std::size_t start : {0u, 1u, 3u}) {
      for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 16u, 23u, 256u, 131071u, 131072u, 131081u}) {
        std::vector<std::uint8_t> bytes(start + count + kGuardBytes, kGuard);
        for (std::size_t i = 0; i < count; ++i) bytes[start + i] = static_cast<std::uint8_t>(i * 3);
        picture_files::MapThroughTable(bytes.data() + start, count, table);
        for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(bytes[i], kGuard);
        for (std::size_t i = 0; i < count; ++i) {
          ASSERT_EQ(bytes[start + i], table[static_cast<std::uint8_t>(i * 3)])
              << "factor " << factor << ", start " << start << ", count " << count << ", byte "
              << i;
        }
        for (std::size_t i = start + count; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], kGuard);
      }
    }
  }
}

}  // namespace
