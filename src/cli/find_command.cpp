// kestrel-cli find: every place a text occurs in the page texts.
#include <algorithm>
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
    "      その行 (改行から改行まで) をそのまま出力します。1 つの行に 2 か所\n"
    "      以上あるときも行は 1 度だけ、最初の場所と数 (「(3か所)」) を添えて\n"
    "      出力します。--fold-width では全角と半角 (Ａ と A、ｶ と カ) を同じ\n"
    "      文字として探します。--json では {\"matches\": [{\"page\", \"section\",\n"
    "      \"line\", \"text\", \"count\"}]} (UTF-8)。\n"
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
  // Each written line that holds a match is printed once, at its first
  // match, with the number of matches on it; the line is cut out of the
  // page text once for all of them. The output is gathered in pieces of
  // some size: a match is a few short texts, and each WriteOut is a pass of
  // its own.
  std::string out;
  constexpr size_t kPieceBytes = 1 << 16;
  if (json) out += "{\"matches\": [";
  int lastRow = -1;
  std::string text;
  bool first = true;
  for (size_t i = 0; i < matches.size();) {
    const TextMatch& m = matches[i];
    if (m.row != lastRow) {
      text = PageTextFromStored(table.Cell(col::kText, m.row));
      lastRow = m.row;
    }
    const std::string line = WrittenLineAt(text, m.begin);
    // WrittenLineAt gives the line holding m.begin; find where it ends.
    size_t lineBegin = m.begin;
    while (lineBegin > 0 && text[lineBegin - 1] != '\n') --lineBegin;
    const size_t lineEnd = std::max(lineBegin + line.size(), m.begin + 1);
    size_t count = 0;
    while (i < matches.size() && matches[i].row == m.row && matches[i].begin < lineEnd) {
      ++count;
      ++i;
    }
    const std::string counted = IntToText(static_cast<long long>(count));
    if (json) {
      out += first ? "\n  " : ",\n  ";
      out.append("{\"page\": ").append(IntToText(m.page));
      out.append(", \"section\": ").append(IntToText(m.section));
      out.append(", \"line\": ").append(IntToText(m.line)).append(", \"text\": ");
      out.append(JsonString(line)).append(", \"count\": ").append(counted).append("}");
    } else {
      out.append(IntToText(m.page)).append("ページ ").append(IntToText(m.section));
      out.append("セクション ").append(IntToText(m.line)).append("行");
      if (count > 1) out.append(" (").append(counted).append("か所)");
      out.append(": ").append(line).append("\n");
    }
    if (out.size() >= kPieceBytes) {
      WriteOut(out);
      out.clear();
    }
    first = false;
  }
  if (json) out += matches.empty() ? "]}\n" : "\n]}\n";
  WriteOut(out);
  if (!FinishOut()) return kNotLoaded;
  return matches.empty() ? kNotFound : kFound;
}

}  // namespace kestrel::cli
