// Publishing is all or nothing even when the process dies: kestrel-cli
// publish is stopped at every step of swapping in the new files, and the
// xml folder then holds the whole earlier set or the whole new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cli/check_cli_runner.h"
#include "core/publish/published_folder.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#ifndef _WIN32
#include "support/ended_process.h"
#endif

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(KESTREL_FIXTURES) + "/publish/";

// Name and bytes of every file directly inside `folder`.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder))) {
    files[Utf8FromPath(entry.path().filename())] = ReadWhole(Utf8FromPath(entry.path()));
  }
  return files;
}

std::vector<std::string> HiddenIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder))) {
    const std::string name = Utf8FromPath(entry.path().filename());
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

CliRun Publish(const TempFolder& program, const std::string& project, const char* crashAt) {
  if (crashAt) kestrel::testing::SetEnv("KESTREL_CRASH_AT", crashAt);
  const CliRun run =
      RunCli({"publish", kGolden + project + "/project.kps", "--folder", program.path()});
  kestrel::testing::UnsetEnv("KESTREL_CRASH_AT");
  return run;
}

TEST(PublishCrash, TheXmlFolderHoldsTheOldSetOrTheNewOneAfterAKillAtAnyStep) {
  // The sets of two projects, and a file of the author's own in xml/.
  std::map<std::string, std::string> oldSet, newSet;
  {
    TempFolder program;
    program.MakeProgramFolders();
    ASSERT_EQ(Publish(program, "doubled-chara", nullptr).status, 0);
    oldSet = Contents(program / "xml");
    ASSERT_EQ(Publish(program, "special-chars", nullptr).status, 0);
    newSet = Contents(program / "xml");
    ASSERT_EQ(newSet.size(), 5u);
    ASSERT_NE(oldSet.at("data.xml"), newSet.at("data.xml"));
    ASSERT_NE(oldSet.at("cha.xml"), newSet.at("cha.xml"));
  }
  oldSet["notes.txt"] = newSet["notes.txt"] = "the author's";

  bool sawNew = false;
  for (std::string_view step : kPublishCrashSteps) {
    SCOPED_TRACE(std::string(step));
    TempFolder program;
    program.MakeProgramFolders();
    ASSERT_EQ(Publish(program, "doubled-chara", nullptr).status, 0);
    program.Write("xml/notes.txt", "the author's");

    const CliRun killed = Publish(program, "special-chars", std::string(step).c_str());
    EXPECT_EQ(killed.status, kCrashExitStatus) << killed.err;
    const auto after = Contents(program / "xml");
    EXPECT_TRUE(after == oldSet || after == newSet);
    // Once the new set has shown, every later step keeps it.
    if (after == newSet) sawNew = true;
    EXPECT_EQ(after == newSet, sawNew);

    // The next publish succeeds beside what the kill left, and removes it:
    // the process that made it has ended.
    ASSERT_EQ(Publish(program, "special-chars", nullptr).status, 0);
    EXPECT_EQ(Contents(program / "xml"), newSet);
    EXPECT_TRUE(HiddenIn(program.path()).empty());
  }
  EXPECT_TRUE(sawNew);
}

// Where folders cannot be swapped in one step (Windows), xml/ is renamed
// aside and the fresh folder into its place: a kill between the two leaves
// no xml/ at all. The next publish finishes that swap first, keeping what
// the author had put into xml/, instead of refusing a missing folder.
TEST(PublishCrash, APublishKilledBetweenTheRenamesOfItsSwapIsFinishedByTheNext) {
  TempFolder program;
  program.MakeProgramFolders();
  ASSERT_EQ(Publish(program, "doubled-chara", nullptr).status, 0);
  program.Write("xml/notes.txt", "the author's");
#ifdef _WIN32
  const CliRun killed = Publish(program, "special-chars", "publish-moved-aside");
  ASSERT_EQ(killed.status, kCrashExitStatus) << killed.err;
#else
  // The same state by hand: this system swaps in one step.
  const std::string fresh = program / TemporaryName("xml", "publish", EndedProcessId());
  fs::rename(PathFromUtf8(program / "xml"), PathFromUtf8(fresh + ".old"));
  fs::copy(PathFromUtf8(fresh + ".old"), PathFromUtf8(fresh));
#endif
  ASSERT_FALSE(fs::exists(PathFromUtf8(program / "xml")));

  const CliRun next = Publish(program, "special-chars", nullptr);
  ASSERT_EQ(next.status, 0) << next.err;
  const auto after = Contents(program / "xml");
  EXPECT_EQ(after.size(), 6u);
  EXPECT_EQ(after.at("notes.txt"), "the author's");
  EXPECT_TRUE(HiddenIn(program.path()).empty());
}

}  // namespace
}  // namespace kestrel::testing
