#include "grid/GridFit.h"

#include <gtest/gtest.h>

TEST(GridFit, TextColumnsFitTheirContentsWithinHalfTheWindow) {
  struct Case {
    int caption, content, window, expected;
  } cases[] = {
      {60, 150, 800, 150},  // the contents
      {60, 30, 800, 60},    // never narrower than the caption
      {60, 900, 800, 400},  // at most half the window
      {500, 900, 800, 500}, // a caption wider than that keeps its width
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitTextWidth(c.caption, c.content, c.window), c.expected) << c.caption << " " << c.content;
}
