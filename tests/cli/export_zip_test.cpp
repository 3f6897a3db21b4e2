// kestrel-cli export with --title and --zip, and odd targets: a ZIP file
// that holds the same game as the folder (UTF-8 names flagged, media
// stored), refusals that leave what was there, a link that leads nowhere,
// and an empty mount point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "cli/check_cli_runner.h"
#include "core/text/system_calls.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProject = std::string(KESTREL_FIXTURES) + "/publish/doubled-chara/project.kps";

struct ZipEntry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t madeBy = 0;      // high byte: the system the attributes are for (3: Unix)
  uint32_t attributes = 0;  // for Unix: the file's mode in the high 16 bits
};

uint32_t Le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The central directory of a ZIP file: each name with its flags and method.
std::map<std::string, ZipEntry> CentralDirectory(const std::string& zip) {
  std::map<std::string, ZipEntry> entries;
  const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return entries;
  size_t at = Le(zip, end + 16, 4);
  for (uint32_t n = Le(zip, end + 10, 2); n > 0 && zip.compare(at, 4, "PK\x01\x02") == 0; --n) {
    const uint32_t nameLength = Le(zip, at + 28, 2);
    entries[zip.substr(at + 46, nameLength)] = {
        static_cast<uint16_t>(Le(zip, at + 8, 2)), static_cast<uint16_t>(Le(zip, at + 10, 2)),
        static_cast<uint16_t>(Le(zip, at + 4, 2)), Le(zip, at + 38, 4)};
    at += 46 + nameLength + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
  }
  return entries;
}

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ZipCli {
  ZipCli() {
    program.MakeProgramFolders();
    program.Write("kpw.html", "<html><head><title>Kestrel Page Work</title></head></html>");
    program.Write("player/kpw.js", "play();");
    program.Write("player/ふぉんと.css", "body{}");
    program.Write("img/loading.jpg", "loading");
    program.Write("img/load_complete.jpg", "complete");
    for (const char* file : {"bgp/sky.jpg", "cha/a1.png", "cha/b1.png"}) program.Write(file, file);
  }
  CliRun Export(const std::vector<std::string>& target) {
    std::vector<std::string> args = {"export", kProject};
    args.insert(args.end(), target.begin(), target.end());
    args.insert(args.end(), {"--folder", program.path()});
    return RunCli(args);
  }
  TempFolder program, dest;
};

TEST(ExportZip, HoldsWhatTheFolderHoldsWithUtf8NamesFlagged) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: unpacks with the unzip program, which Windows has not";
#endif
  ZipCli t;
  const std::string zip = t.dest / "game.zip";
  for (int run = 0; run < 2; ++run) {  // written, then replaced
    const CliRun result = t.Export({"--zip", zip, "--title", "森の & 館"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
  ASSERT_EQ(t.Export({t.dest / "folder", "--title", "森の & 館"}).status, 0);
  EXPECT_EQ(t.dest.Read("folder/index.html"),
            "<html><head><title>森の &amp; 館</title></head></html>");
  EXPECT_EQ(t.dest.Read("folder/kpw.html"), t.dest.Read("folder/index.html"));

  // Only the ZIP file and the folder are left, nothing temporary.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(t.dest.path()))
    left.insert(Utf8FromPath(entry.path().filename()));
  EXPECT_EQ(left, (std::set<std::string>{"game.zip", "folder"}));

  const auto entries = CentralDirectory(t.dest.Read("game.zip"));
  std::set<std::string> files;
  for (const auto& [name, entry] : entries) {
    if (!name.ends_with("/")) files.insert(name);
  }
  std::set<std::string> folder = FilesUnder(t.dest / "folder");
  folder.erase(".kestrel-export");  // the marker names the author's own path
  EXPECT_EQ(files, folder);
  EXPECT_TRUE(entries.contains("bgm/")) << "the empty folders too";
  constexpr uint16_t kUtf8 = 1 << 11;
  EXPECT_TRUE(entries.at("player/ふぉんと.css").flags & kUtf8);
  EXPECT_EQ(entries.at("bgp/sky.jpg").method, 0) << "stored";
  EXPECT_EQ(entries.at("xml/data.xml").method, 8) << "deflated";
  // Unix modes as the folder export writes them: nothing writable by all.
  for (const auto& [name, entry] : entries) {
    EXPECT_EQ(entry.madeBy >> 8, 3) << name;
    EXPECT_EQ(entry.attributes >> 16, name.ends_with("/") ? 040755u : 0100644u) << name;
  }

  // Unpacked, it is the folder byte for byte.
  const std::string unpacked = t.dest / "unpacked";
  ASSERT_EQ(std::system(("unzip -q " + Quote(zip) + " -d " + Quote(unpacked)).c_str()), 0);
  EXPECT_EQ(FilesUnder(unpacked), folder);
  for (const std::string& file : folder) {
    EXPECT_EQ(t.dest.Read("unpacked/" + file), t.dest.Read("folder/" + file)) << file;
    EXPECT_EQ(fs::status(unpacked + "/" + file).permissions(),
              fs::status(fs::path(t.dest / "folder") / file).permissions())
        << file;
  }
}

TEST(ExportZip, RefusalsLeaveWhatWasThere) {
#ifdef _WIN32
  GTEST_SKIP() << "Left out on Windows: plants symbolic links, which Wine cannot make";
#endif
  const struct {
    const char* what;
    std::function<std::vector<std::string>(ZipCli&)> arrange;  // the target arguments
    int status;
    std::string errPart;
  } cases[] = {
      {"a file that is not a ZIP file",
       [](ZipCli& t) {
         t.dest.Write("notes.zip", "my notes");
         return std::vector<std::string>{"--zip", t.dest / "notes.zip"};
       },
       1, "ZIP ファイルではない"},
      {"a folder",
       [](ZipCli& t) {
         fs::create_directories(t.dest / "dir.zip");
         return std::vector<std::string>{"--zip", t.dest / "dir.zip"};
       },
       1, "ZIP ファイルではない"},
      {"a ZIP file in a folder that is not there",
       [](ZipCli& t) {
         return std::vector<std::string>{"--zip", t.dest / "no/game.zip"};
       },
       1, "親フォルダがありません"},
      {"a link to a ZIP file that is not there",
       [](ZipCli& t) {
         fs::create_symlink(t.dest / "nowhere.zip", t.dest / "link.zip");
         return std::vector<std::string>{"--zip", t.dest / "link.zip"};
       },
       1, "リンク先のないシンボリックリンク"},
      {"a link to a folder that is not there",
       [](ZipCli& t) {
         fs::create_symlink(t.dest / "nowhere", t.dest / "game");
         return std::vector<std::string>{t.dest / "game"};
       },
       1, "リンク先のないシンボリックリンク"},
      {"DIR beside --zip",
       [](ZipCli& t) {
         return std::vector<std::string>{t.dest / "game", "--zip", t.dest / "game.zip"};
       },
       2, "--zip では PROJECT だけを指定し"},
      {"--zip without a file", [](ZipCli&) { return std::vector<std::string>{"--zip"}; }, 2,
       "--zip には値が要ります"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZipCli t;
    const std::vector<std::string> target = c.arrange(t);
    std::set<std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(t.dest.path())) {
      before.insert(entry.path().string() + (entry.is_symlink() ? " link" : ""));
    }
    const CliRun result = t.Export(target);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.errPart), std::string::npos) << result.err;
    std::set<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(t.dest.path())) {
      after.insert(entry.path().string() + (entry.is_symlink() ? " link" : ""));
    }
    EXPECT_EQ(after, before);
  }
}

// Mounts a file system in a mount namespace: left out of the Windows build.
#ifndef _WIN32
TEST(ExportZip, AnEmptyMountPointIsFilledFromInside) {
  if (::geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and mount namespaces to mount a file system";
  }
  ZipCli t;
  fs::create_directories(t.dest / "mnt");
  // In a mount namespace of its own, so the mount goes with the process.
  const std::string script =
      "mount -t tmpfs none " + Quote(t.dest / "mnt") + " || exit 99; " + Quote(KESTREL_CLI) +
      " export " + Quote(kProject) + " " + Quote(t.dest / "mnt") + " --folder " +
      Quote(t.program.path()) + " 2>" + Quote(t.dest / "err1") + " || exit 1; " +
      // Again, as an earlier export of the same project.
      Quote(KESTREL_CLI) + " export " + Quote(kProject) + " " + Quote(t.dest / "mnt") +
      " --folder " + Quote(t.program.path()) + " 2>" + Quote(t.dest / "err2") + " || exit 2; " +
      "cd " + Quote(t.dest / "mnt") + " && find . -mindepth 1 | sort >" + Quote(t.dest / "list");
  const int raw = std::system(("unshare -m sh -c " + Quote(script)).c_str());
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 99) GTEST_SKIP() << "tmpfs cannot be mounted here";
  ASSERT_EQ(raw, 0) << t.dest.Read("err1") << t.dest.Read("err2");
  const std::string list = t.dest.Read("list");
  for (const char* file :
       {"./kpw.html", "./index.html", "./xml/data.xml", "./bgp/sky.jpg", "./.kestrel-export"}) {
    EXPECT_NE(list.find(std::string(file) + "\n"), std::string::npos) << file << "\n" << list;
  }
  EXPECT_EQ(list.find("export-"), std::string::npos) << "nothing temporary left\n" << list;
}
#endif  // !_WIN32

}  // namespace
}  // namespace kestrel::testing
