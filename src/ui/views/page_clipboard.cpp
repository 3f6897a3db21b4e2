// The page overview's clipboard: copy, cut, paste and duplicate pages as a
// page clip (materials/page_clip), each one undo step. A pasted clip whose
// materials the project lacks offers to register those found in the game
// folder.
#include <algorithm>

#include "core/materials/page_clip.h"
#include "core/scenario/page_operations.h"
#include "core/text/numbers.h"
#include "ui/main_model.h"
#include "ui/views/page_overview_step.h"
#include "ui/views/page_overview_view.h"

namespace kestrel {
namespace {

std::string MaterialLabel(const ClipMaterial& m) {
  std::string label = std::string(KindInfo(m.kind).word) + "「" + m.name;
  if (m.kind == MaterialKind::Cha) label += " " + m.face;
  return label + "」(" + m.file + ")";
}

}  // namespace

void PageOverview::CopyPages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.AsStatus());
    return;
  }
  f.platform.SetClipboard(std::string(kPageClipMimeType), WritePageClip(*clip),
                          PageClipPlainText(*clip));
  f.status.Show(StatusCause::Notice, IntToText(clip->pages.size()) + " ページをコピーしました");
}

void PageOverview::CutPages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.AsStatus());
    return;
  }
  if (clip->pages.size() >= static_cast<size_t>(PageCount())) {
    ShowRefusal(f, Status::Fail(ErrorCode::kCannotCutAllPages));
    return;
  }
  PageStep step(f, kCutPagesLabel);
  const int editorPage = TextToInt(f.mainDataGrid.Cell(col::kPage, f.PageTop())).value_or(1);
  auto change = DeletePages(f.project.EditPage(), pages);
  if (!change) {
    ShowRefusal(f, change.AsStatus());
    return;
  }
  f.platform.SetClipboard(std::string(kPageClipMimeType), WritePageClip(*clip),
                          PageClipPlainText(*clip));
  // The editor stays on its page, or goes to the first page left after it
  // (the last page when none is).
  int newPage = 0;
  for (int p = editorPage; p <= static_cast<int>(change->newPageOf.size()) && newPage == 0; ++p) {
    newPage = change->newPageOf[p - 1];
  }
  const auto pagesNow = PagesOf(f.mainDataGrid);
  if (newPage == 0) newPage = static_cast<int>(pagesNow->size());
  const bool samePage = change->newPageOf[editorPage - 1] != 0;
  const int section = samePage ? f.Row() - f.PageTop() : 0;
  const int top = pagesNow->at(newPage - 1).top;
  f.project.SetCursor({top + section, top});
  const int first = pages.front();
  Follow(*change, {std::min(first, static_cast<int>(pagesNow->size()))});
  step.Commit();
}

void PageOverview::PastePages() {
  const auto data = f.platform.ClipboardData(std::string(kPageClipMimeType));
  if (!data) {
    f.status.Show(StatusCause::Notice, "クリップボードにページがありません");
    return;
  }
  PageStep step(f, kPastePagesLabel);
  if (PasteClip(*data)) step.Commit();
}

void PageOverview::DuplicatePages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.AsStatus());
    return;
  }
  PageStep step(f, kDuplicatePagesLabel);
  if (PasteClip(WritePageClip(*clip))) step.Commit();
}

bool PageOverview::PasteClip(const std::string& data) {
  const auto clip = ReadPageClip(data);
  if (!clip) {
    ShowRefusal(f, clip.AsStatus());
    return false;
  }
  // Materials are found by name; those the project lacks are listed, and
  // the ones whose files are in this game folder can be registered.
  const auto missing = MaterialsMissingFrom(*clip, f.materials);
  std::vector<ClipMaterial> inFolder, elsewhere;
  for (const ClipMaterial& m : missing) {
    (MaterialFileState(f.programFolder, m.kind, m.file) == FileInFolder::Regular ? inFolder
                                                                                 : elsewhere)
        .push_back(m);
  }
  bool registered = false;
  if (!inFolder.empty()) {
    std::string text =
        "次の素材はこのプロジェクトに登録されていませんが、ファイルはフォルダにあります。"
        "登録しますか？";
    for (const ClipMaterial& m : inFolder) text += "\r\n" + MaterialLabel(m);
    text +=
        "\r\n\r\nはい: 登録してから貼り付けます。"
        "\r\nいいえ: 登録せずに貼り付けます。ページは素材の名前を保ちますが、登録するまで"
        "公開も書き出しもできません。"
        "\r\nキャンセル: 貼り付けをやめます（ページは貼り付けられません）。";
    const MessageAnswer answer =
        f.platform.ShowMessage(text, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel) return false;
    if (answer == MessageAnswer::Yes) {
      for (const ClipMaterial& m : inFolder)
        registered |= RegisterClipMaterial(m, f.project.EditMaterials());
    } else {
      elsewhere.insert(elsewhere.end(), inFolder.begin(), inFolder.end());
    }
  }
  const int after = InsertionPoint();
  auto change = InsertPages(f.project.EditPage(), after, clip->pages, !f.options.TenLineText());
  if (!change) {
    ShowRefusal(f, change.AsStatus());
    return false;
  }
  if (registered) {
    for (MaterialKind kind : kMaterialKinds) f.materialTab.RefillChoices(kind);
  }
  // The editor stays on its page, which may have moved down.
  if (f.PageTop() >= change->seamRows.front()) {
    const int section = f.Row() - f.PageTop();
    int rows = 0;
    for (const auto& page : clip->pages) rows += f.options.TenLineText() ? page.size() : 1;
    const int top = f.PageTop() + rows;
    f.project.SetCursor({top + section, top});
  }
  Follow(*change, change->placedPages);
  if (!elsewhere.empty()) {
    std::string text = "次の素材はこのプロジェクトに登録されていません:";
    for (const ClipMaterial& m : elsewhere) text += "\r\n" + MaterialLabel(m);
    text += "\r\n\r\n素材登録タブで登録するまで、これらを使うページは公開も書き出しもできません。";
    f.platform.ShowMessage(text, MessageIcon::Warning, MessageButtons::Ok);
  }
  return true;
}

}  // namespace kestrel
