// The Qt platform's pieces that need no user: pictures and the audio player.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrel::testing
