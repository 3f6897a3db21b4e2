// kestrel-cli find: every place a text occurs in the page texts.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/session.h"
#include "core/editor/find_replace.h"
#include "core/scenario/page_operations.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"

namespace kestrel::cli {

const char* const kFindUsage =
    "  kestrel-cli find PROJECT TEXT [--json] [--fold-width]\n"
    "      PROJECT のページの文章から TEXT をすべて探し、見つかったページ、\n"
    "      セクション、始まる表示行 (エディタと同じく 52 桁で折り返した行) と、\n"
    "      その行 (改行から改行まで) をそのまま出力します。--fold-width では\n"
    "      全角と半角 (Ａ と A、ｶ と カ) を同じ文字として探します。--json では\n"
    "      {\"matches\": [{\"page\", \"section\", \"line\", \"text\"}]} (UTF-8)。\n"
    "      見つかれば 0、見つからなければ 1、使い方の誤りやプロジェクトを読み\n"
    "      込めないとき、結果を書き込めないときは 2 で終わります。\n";

namespace {
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kNotLoaded = 2;
}  // namespace

int RunFind(const std::vector<std::string>& args, const std::string& programFolder) {
  std::vector<std::string> operands;
  bool json = false;
  FindOptions options;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg == "--fold-width") {
      options.foldWidth = true;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2 || operands[1].empty()) {
    WriteErr("kestrel-cli: 使い方: kestrel-cli find PROJECT TEXT [--json] [--fold-width]\n");
    return kNotLoaded;
  }
  // The text is searched as the editor would take it in.
  std::string bad;
  const auto needle = NormalizeCp932(operands[1], &bad);
  if (!needle) {
    WriteFailure(Status::Fail(ErrorCode::kUnusableCharacter, {.name = bad}));
    return kNotLoaded;
  }
  const auto opened = OpenProject(operands[0], programFolder);
  if (!opened) {
    WriteFailure(opened);
    return kNotLoaded;
  }
  const Grid& table = opened->read.pages;
  const auto matches = FindInPages(table, *needle, options);
  if (json) WriteOut("{\"matches\": [");
  // Every match prints its whole written line; a long line with many matches
  // would make the output far larger than the project, so each match is
  // written as it comes and a line is cut out (and quoted) once for all the
  // matches on it.
  int lastRow = -1;
  std::string text;
  size_t lineBegin = 0, lineEnd = 0;
  std::string shownLine;
  for (size_t i = 0; i < matches.size(); ++i) {
    const TextMatch& m = matches[i];
    if (m.row != lastRow) {
      text = PageTextFromStored(table.Cell(col::kText, m.row));
      lastRow = m.row;
      lineBegin = lineEnd = 0;
      shownLine.clear();
    }
    if (shownLine.empty() || m.begin < lineBegin || m.begin >= lineEnd) {
      const std::string line = WrittenLineAt(text, m.begin);
      // WrittenLineAt gives the line holding m.begin; find where it sits.
      lineBegin = m.begin;
      while (lineBegin > 0 && text[lineBegin - 1] != '\n') --lineBegin;
      lineEnd = lineBegin + line.size();
      if (lineEnd <= m.begin) lineEnd = m.begin + 1;
      shownLine = json ? JsonString(line) : line;
    }
    if (json) {
      WriteOut(std::string(i == 0 ? "\n  " : ",\n  ") + "{\"page\": " + IntToText(m.page) +
               ", \"section\": " + IntToText(m.section) + ", \"line\": " + IntToText(m.line) +
               ", \"text\": ");
      WriteOut(shownLine);
      WriteOut("}");
    } else {
      WriteOut(IntToText(m.page) + "ページ " + IntToText(m.section) + "セクション " +
               IntToText(m.line) + "行: ");
      WriteOut(shownLine);
      WriteOut("\n");
    }
  }
  if (json) WriteOut(matches.empty() ? "]}\n" : "\n]}\n");
  if (!FinishOut()) return kNotLoaded;
  return matches.empty() ? kNotFound : kFound;
}

}  // namespace kestrel::cli
