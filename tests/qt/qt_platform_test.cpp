// The Qt platform's pieces that need no user: pictures and the audio player.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCoreApplication>
#include <QMediaPlayer>
#include <QSettings>
#include <QTranslator>

#include "qt/qt_platform.h"
#include "qt/settings.h"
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

// Qt's own dialog and button texts are Japanese, as the rest of the window.
TEST(QtPlatform, QtsOwnTextsAreJapanese) {
  QCoreApplication& app = *QCoreApplication::instance();
  ASSERT_TRUE(qt::InstallJapaneseQtTexts(app)) << "Qt's Japanese translations are missing";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("キャンセル"));
  for (QTranslator* translator : app.findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}

// The settings file is checked before Qt opens it, so its name must be the
// one Qt reads.
TEST(QtPlatform, TheSettingsFileIsTheOneQtReads) {
  const QString organisation = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Kestrel Page Work");
  EXPECT_EQ(qt::SettingsFilePath(), QSettings().fileName().toStdString());
  QCoreApplication::setOrganizationName(organisation);
  QCoreApplication::setApplicationName(application);
}

// The settings are written through the file layer: a link in the settings
// file's place (to the reader's own file) is replaced, never written
// through, and what is written reads back, the other setting kept.
TEST(QtPlatform, TheSettingsReplaceALinkInTheirPlace) {
  const QString organisation = QCoreApplication::organizationName();
  const QString application = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName("Kestrel");
  QCoreApplication::setApplicationName("Kestrel settings link test");
  TempFolder home;
  home.Write(".bashrc", "the reader's own");
  const std::filesystem::path file = qt::SettingsFilePath();
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::remove(file);
  std::filesystem::create_symlink(home / ".bashrc", file);

  qt::StoreRecentProjects({"/games/story.kps"});
  EXPECT_EQ(home.Read(".bashrc"), "the reader's own");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  qt::StoreGameFolder("/games/");
  EXPECT_EQ(qt::ReadRecentProjects(QSettings()), std::vector<std::string>{"/games/story.kps"});
  EXPECT_EQ(qt::ReadGameFolder(QSettings()), "/games/");
  std::filesystem::remove(file);
  QCoreApplication::setOrganizationName(organisation);
  QCoreApplication::setApplicationName(application);
}

// Values Qt would decode as serialised objects (whose lengths it trusts) are
// never written by the editor: a file holding one is refused before Qt reads
// it; strings, lists and paths that merely contain the words are not.
TEST(QtPlatform, SerialisedSettingsValuesAreRefused) {
  const std::pair<std::string, bool> cases[] = {
      {"[General]\ngameFolder=@Variant(\\0\\0\\0\\x7f)\n", true},
      {"[General]\nrecentProjects=/a.kps, @Variant(\\0\\0\\0\\t7f)\n", true},
      {"[General]\ngameFolder = @DateTime(\\0\\0)\n", true},
      {"[General]\ngameFolder=/home/a/games\nrecentProjects=/a.kps, /b.kps\n", false},
      {"[General]\ngameFolder=@@Variant(x)\n", false},
      {"[General]\ngameFolder=/home/a/@Variant(x)\n", false},
  };
  for (const auto& [bytes, refused] : cases) {
    EXPECT_EQ(qt::SerialisedSettingsValue(bytes).has_value(), refused) << bytes;
  }
}

}  // namespace
}  // namespace kestrel::testing
