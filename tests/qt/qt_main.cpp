// The Qt tests' main: one QApplication for every test, headless unless a
// platform is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    // Listing the tests (CTest's discovery) needs no display at all.
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return RUN_ALL_TESTS();
  }
  // The preview keeps its storage in the user's data folder; each test
  // process gets its own, removed when it ends, unless a test that runs
  // this program again hands its own folder on.
  QTemporaryDir data;
  if (!data.isValid()) return 1;
  const QByteArray given = qgetenv("KESTREL_TEST_DATA_HOME");
  qputenv("XDG_DATA_HOME", given.isEmpty() ? data.path().toUtf8() : given);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
