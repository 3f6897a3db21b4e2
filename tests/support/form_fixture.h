// A main form on the recording platform over a fresh program folder
// (bgp/ cha/ bgm/ se/ xml/ img/), started as the program starts it. The
// tests of one tab derive from it and add their own shortcuts and helpers.
#pragma once

#include <gtest/gtest.h>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/temp_folder.h"

namespace kestrel::testing {

// The page table for a test to write directly. Taken inside a scope: the
// writes themselves still count as outside one when they are made outside.
inline Grid& PageForTests(MainForm& form) {
  form.BeginEdit();
  Grid& page = form.project.EditPage();
  form.EndEdit();
  return page;
}

struct FormFixture : ::testing::Test {
  TempFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};

  // With decodePictures false, from start-up on a picture load is recorded
  // and always succeeds, so tests need no real picture files.
  explicit FormFixture(bool decodePictures = true) {
    folder.MakeProgramFolders();
    platform.decodePictures = decodePictures;
    form.FormCreate({});
  }
};

}  // namespace kestrel::testing
