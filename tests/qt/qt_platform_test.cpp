// The Qt platform's pieces that need no user: pictures and the audio player.
#include <gtest/gtest.h>

#include <QMediaPlayer>

#include "qt/qt_platform.h"
#include "support/temp_folder.h"

namespace kestrel::testing {
namespace {

TEST(QtPlatform, PicturesAndSoundFilesAreOpenedByPath) {
  TempFolder folder;
  folder.Write("bad.png", "not a picture");
  folder.Write("tune.mp3", std::string(64, '\0'));
  qt::QtPlatform platform;
  EXPECT_FALSE(platform.LoadPicture(folder / "bad.png"));
  EXPECT_FALSE(platform.LoadPicture(folder / "missing.png"));

  AudioPlayer& audio = platform.Audio();
  EXPECT_FALSE(audio.Open(folder / "missing.mp3"));
  EXPECT_TRUE(audio.Open(folder / "tune.mp3"));  // opened, waiting for play
  audio.Pause();
  audio.Stop();
  audio.Close();
}

}  // namespace
}  // namespace kestrel::testing
