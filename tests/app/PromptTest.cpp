/*
 * Checks that Confirm asks only when Idiotic is exactly 1 and then follows the answer; for any
 * other value it proceeds without asking.
 */
#include "app/Prompt.h"
#include "app/Settings.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(Confirm, AsksOnlyWhenIdioticIsOne) {
  struct Case { int idiotic; TAnswer answer; bool asked; bool proceeds; };
  const Case cases[] = {
      {1, TAnswer::Yes, true, true},
      {1, TAnswer::No, true, false},
      {0, TAnswer::No, false, true},
      {2, TAnswer::No, false, true},
  };
  for (const Case& c : cases) {
    ScriptedPrompter p;
    Settings().Idiotic = c.idiotic;
    p.answer(c.answer);
    EXPECT_EQ(Confirm("Are you sure?"), c.proceeds) << "Idiotic=" << c.idiotic;
    EXPECT_EQ(p.questions().size(), c.asked ? 1 : 0);
  }
  Settings().Idiotic = 0;
}
