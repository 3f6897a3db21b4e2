// Start-up, reset and New.
#include <gtest/gtest.h>

#include "form/main_form.h"
#include "form/recording_platform.h"

namespace kestrel {
namespace {

TEST(StartUp, NewProjectState) {
  RecordingPlatform platform;
  MainForm form(platform, "/tmp/kestrel-test/");
  form.FormCreate({});
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.Cell(col::kPage, 1), "1");
  EXPECT_EQ(t.Cell(col::kSectionPoints, 1), "0");
  EXPECT_EQ(t.Cell(col::kWindowColor, 1), "16777215");
  EXPECT_EQ(t.Cell(col::kTxtSpeed, 1), "15");
  EXPECT_EQ(t.Cell(col::kActionWait, 1), "50");
}

}  // namespace
}  // namespace kestrel
