// kestrel-cli report: the material report and the story statistics of a
// project, as text or as JSON.
#include <charconv>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/session.h"
#include "core/materials/material_report.h"
#include "core/scenario/story_statistics.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel::cli {

const char* const kReportUsage =
    "  kestrel-cli report PROJECT [--json] [--folder DIR]\n"
    "      PROJECT の統計 (ページ数、セクション数、文字数、読み終えるまでの目安の\n"
    "      時間) と、登録した素材ごとにそれを使うページ、使われていない素材、\n"
    "      ゲームフォルダ DIR (省略時は publish と同じく探します) にファイルが\n"
    "      ない素材を出力します。--json では 1 つの JSON オブジェクト (UTF-8) で\n"
    "      \"pages\"、\"sections\"、\"characters\"、\"materials\" を出力します。\n"
    "      0 で終わり、使い方の誤りやプロジェクトを読み込めないとき、結果を書き込め\n"
    "      ないときは 2 で終わります。\n";

namespace {
constexpr int kReported = 0;
constexpr int kNotLoaded = 2;

// The page numbers, written straight into `out`: a material of a long story
// has thousands of them.
void AppendPageList(std::string& out, const std::vector<int>& pages, std::string_view separator) {
  char digits[16];
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) out += separator;
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, pages[i]);
    out.append(digits, static_cast<size_t>(end - digits));
  }
}

std::string Json(const StoryStatistics& stats, const std::vector<MaterialUse>& report) {
  std::string out = "{\"pages\": " + IntToText(stats.pages) +
                    ", \"sections\": " + IntToText(stats.sections) +
                    ", \"characters\": " + IntToText(stats.characters) + ", \"materials\": [";
  for (size_t i = 0; i < report.size(); ++i) {
    const MaterialUse& m = report[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"kind\": " + JsonString(MaterialKindKey(m.kind)) + ", \"name\": " + JsonString(m.name);
    if (m.kind == MaterialKind::Cha) out += ", \"face\": " + JsonString(m.face);
    out += ", \"file\": " + JsonString(m.file) + ", \"pages\": [";
    AppendPageList(out, m.pages, ", ");
    out += std::string("], \"missing\": ") + (m.missing ? "true" : "false") +
           ", \"registered\": " + (m.registered ? "true" : "false");
    // A file that is there but is not read: a link out of its folder, or
    // no regular file.
    if (m.fileState == FileInFolder::Outside) out += ", \"outside\": true";
    if (m.fileState == FileInFolder::NotRegular) out += ", \"notRegularFile\": true";
    out += "}";
  }
  out += report.empty() ? "]}\n" : "\n]}\n";
  return out;
}

std::string Text(const StoryStatistics& stats, const std::vector<MaterialUse>& report) {
  std::string out = "ページ数: " + IntToText(stats.pages) + "\n" +
                    "セクション数: " + IntToText(stats.sections) + "\n" +
                    "文字数: " + IntToText(stats.characters) + "\n" +
                    "読了時間の目安: " + ReadingTimeText(stats.readingMs) + "\n";
  std::string unused, missing, outside, notRegular, unregistered;
  for (const MaterialUse& m : report) {
    if (!m.registered) {
      unregistered += "  " + UnregisteredMaterialText(m) + "\n";
      continue;
    }
    std::string label = std::string(KindInfo(m.kind).word) + " " + m.name;
    if (m.kind == MaterialKind::Cha) label += " " + m.face;
    label += " (" + m.file + ")";
    out += label + ": " + IntToText(m.rows) + "セクション";
    if (!m.pages.empty()) {
      out += ", ページ ";
      AppendPageList(out, m.pages, ",");
    }
    out += "\n";
    if (m.Unused()) unused += "  " + label + "\n";
    if (m.missing) missing += "  " + label + "\n";
    if (m.fileState == FileInFolder::Outside) outside += "  " + label + "\n";
    if (m.fileState == FileInFolder::NotRegular) notRegular += "  " + label + "\n";
  }
  if (!unused.empty()) out += "使われていない素材:\n" + unused;
  if (!missing.empty()) out += "ファイルが見つからない素材:\n" + missing;
  if (!outside.empty())
    out += "ファイルが素材フォルダの外を指すリンクの素材 (読み込みません):\n" + outside;
  if (!notRegular.empty()) {
    out += "ファイルが通常のファイルではない素材 (FIFO やデバイスなど):\n" + notRegular;
  }
  if (!unregistered.empty()) out += "素材登録にない素材:\n" + unregistered;
  return out;
}
}  // namespace

int RunReport(const std::vector<std::string>& args, const std::string& programFolder) {
  std::vector<std::string> operands;
  bool json = false;
  std::string folder;
  bool usable = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--folder") {
      if (i + 1 >= args.size() || args[i + 1].empty()) usable = false;
      else folder = args[++i];
    } else if (args[i].rfind("--folder=", 0) == 0) {
      folder = args[i].substr(9);
      if (folder.empty()) usable = false;
    } else {
      operands.push_back(args[i]);
    }
  }
  if (!usable || operands.size() != 1) {
    WriteErr("kestrel-cli: 使い方: kestrel-cli report PROJECT [--json] [--folder DIR]\n");
    return kNotLoaded;
  }
  // A mistyped folder would report every material file as missing.
  if (!folder.empty() && KindBehindLinks(folder) != FileKind::Folder) {
    WriteFailure(Status::Fail(ErrorCode::kNoGameFolder, {.path = folder}));
    return kNotLoaded;
  }
  const auto opened = OpenProject(
      operands[0], folder.empty() ? programFolder : AsProgramFolder(folder), !folder.empty());
  if (!opened) {
    WriteFailure(opened);
    return kNotLoaded;
  }
  const ReadProject& project = opened->read;
  const StoryStatistics stats = ComputeStoryStatistics(project.pages);
  const auto report = BuildMaterialReport(project.pages, project.materials, opened->programFolder);
  WriteOut(json ? Json(stats, report) : Text(stats, report));
  return FinishOut() ? kReported : kNotLoaded;
}

}  // namespace kestrel::cli
