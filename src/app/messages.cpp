// The words of the failures, one code at a time.
#include "app/messages.h"

#include <cstring>

#include "core/materials/material_report.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// The words of one failure. A message that ends in ": <path>" leaves that
// out when `shown` is its path: the box names the file on a line of its own.
struct Words {
  const std::string& shown;

  // ": <path>" after a reason, when the failure names its file.
  std::string OnFile(const ErrorDetails& d) const {
    return d.path.empty() || d.path == shown ? "" : ": " + d.path;
  }
  // "<what>: <path> (<the system's words>)", without the brackets when the
  // system gave no reason.
  std::string OfFile(const char* what, const ErrorDetails& d) const {
    if (d.systemError != 0) {
      return std::string(what) + ": " + d.path + " (" + std::strerror(d.systemError) + ")";
    }
    if (!d.text.empty()) return std::string(what) + ": " + d.path + " (" + d.text + ")";
    return what + OnFile(d);
  }
  std::string Of(const Status& s) const;
};

// A cell that must hold a number and does not.
std::string NotANumberMessage(std::string_view text) {
  return "'" + std::string(text) + "' は数値ではありません";
}

// Each item on a line of its own.
std::string Lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += "\r\n" + item;
  return text;
}

// The first ten items on lines of their own, and how many more there are
// (in `unit`s).
std::string FirstOf(const std::vector<std::string>& items, const char* unit = "個") {
  constexpr size_t kListed = 10;
  std::string text;
  for (size_t i = 0; i < items.size() && i < kListed; ++i) text += "\r\n" + items[i];
  if (items.size() > kListed) {
    text += "\r\nほか " + IntToText(static_cast<long long>(items.size() - kListed)) + " " + unit;
  }
  return text;
}

std::string Item(const std::vector<std::string>& items, size_t i) {
  return i < items.size() ? items[i] : std::string();
}

// Why, in brackets after a file: the system's words, a library's, or the
// failure underneath.
std::string Reason(const Status& s) {
  if (s.details.systemError != 0) return std::strerror(s.details.systemError);
  if (!s.details.text.empty()) return s.details.text;
  return CauseMessage(s);
}

// The cause's words on a line of their own, or nothing.
std::string CauseLine(const ErrorDetails& d) {
  if (!d.cause) return {};
  const std::string cause = Message(*d.cause);
  return cause.empty() ? std::string() : "\r\n" + cause;
}

std::string Words::Of(const Status& s) const {
  const ErrorDetails& d = s.details;
  switch (s.code) {
    case ErrorCode::kNone: return {};
    case ErrorCode::kFailed: return {};
    case ErrorCode::kCancelled: return "キャンセルされました";
    case ErrorCode::kOpenCancelled: return "開きませんでした: " + d.path;
    case ErrorCode::kExportCancelled: return "書き出しを取り消しました。";

    case ErrorCode::kFileNotFound: return "ファイルが見つかりません" + OnFile(d);
    case ErrorCode::kCannotCreateFile: return OfFile("ファイルを作成できません", d);
    case ErrorCode::kCannotWriteFile: return OfFile("ファイルに書き込めません", d);
    case ErrorCode::kCannotReplaceFile: return OfFile("ファイルを置き換えられません", d);
    case ErrorCode::kCannotOpenFile: return OfFile("ファイルを開けません", d);
    case ErrorCode::kCannotReadFile: return OfFile("ファイルを読み込めません", d);
    case ErrorCode::kCannotCreateFolder: return OfFile("フォルダを作成できません", d);
    case ErrorCode::kFileTooLarge:
      return "ファイルが大きすぎるため読み込みませんでした (上限 " +
             std::to_string(d.number / 1024) + " KB)" + OnFile(d);
    case ErrorCode::kFolderNotReadable: return "フォルダは読み込めません" + OnFile(d);
    case ErrorCode::kNotRegularFile:
      return "通常のファイルではない (FIFO やデバイスなど) ため読み込みませんでした" + OnFile(d);
    case ErrorCode::kLinkOutsideFolder:
      return "フォルダの外を指すリンクのため読み込みません" + OnFile(d);
    case ErrorCode::kFileChangedWhileRead:
      return "読み込む間にファイルが変わったため読み込みません" + OnFile(d);
    case ErrorCode::kSystemError: return std::strerror(d.systemError);
    case ErrorCode::kNotShiftJisText:
      return "Shift-JIS のテキストとして読み込めません" + OnFile(d);
    case ErrorCode::kNotEncodable:
      return "Shift-JIS で保存できない文字が含まれています" + OnFile(d);
    case ErrorCode::kUnsafeContent: return d.text + OnFile(d);
    case ErrorCode::kSetAside:
      return CauseMessage(s) + (d.name.empty()
                                    ? std::string(" (") + std::strerror(d.systemError) + ")"
                                    : " → " + d.name);
    case ErrorCode::kSettingsSetAside:
      return "設定ファイルを読み込めないため、使わずに始めました: " + CauseMessage(s);
    case ErrorCode::kIsSymlink: return "シンボリックリンクです" + OnFile(d);
    case ErrorCode::kLockSetAside:
      return "ロックファイルとして読めないものがあったため、移して新しいロックファイルを"
             "作りました。\r\n" +
             CauseMessage(s) + "\r\n→ " + d.name;

    case ErrorCode::kCannotCreateGameFolder:
      return "フォルダを作成できませんでした: " + d.path + "\r\n" + d.text;
    case ErrorCode::kCannotCopyPlayer:
      return "プレイヤーのファイルをコピーできませんでした: " + d.path + "\r\n" + d.text;

    case ErrorCode::kBadMaterialFileName: return "ファイル名が正しくありません" + OnFile(d);
    case ErrorCode::kMaterialNameTaken:
      return d.name + " フォルダには「" + d.path + "」という別のファイルがあるため、コピーしませんでした。";
    case ErrorCode::kSameMaterialName: return "同一名称は登録できません";
    case ErrorCode::kNameNotRenamable: return "その名称は変更できません";
    case ErrorCode::kNoMaterialName: return "文字を入力して下さい";
    case ErrorCode::kMaterialNotCopied:
      return "ファイルをコピーできませんでした。\r\n" + d.path + "\r\n" + CauseMessage(s);
    case ErrorCode::kUnusableMaterialFile:
      return d.path + "（" + std::string(FileProblemText(static_cast<FileInFolder>(d.number))) +
             "）";
    case ErrorCode::kPictureNotShown: return "画像を読み込めませんでした: " + d.path;
    case ErrorCode::kBadMaterialFile: return "素材のファイル名が正しくありません: " + d.path;
    case ErrorCode::kMaterialFileNotRead:
      return "素材のファイルを読み込みません (" +
             std::string(FileProblemText(static_cast<FileInFolder>(d.number))) + "): " + d.path;
    case ErrorCode::kNoSoundOutput: return "音声を再生できる出力装置がありません。";
    case ErrorCode::kSoundUnreadable: return "音声ファイルを読み込めませんでした。 " + d.path;
    case ErrorCode::kUnregisteredMaterials:
      return "ページが使う次の素材は素材登録にありません。登録するか、ページから外してください。" +
             Lines(d.items);
    case ErrorCode::kMaterialFilesMissing: {
      std::string text;
      if (!d.items.empty()) {
        text = "次の素材ファイルが見つからないため、書き出しを中止しました。" + Lines(d.items);
      }
      if (!d.others.empty()) {
        if (!text.empty()) text += "\r\n";
        text += "次の素材ファイルは使えないため、書き出しを中止しました。" + Lines(d.others);
      }
      return text;
    }

    case ErrorCode::kNoStartPage:
      return "指定ページ " + IntToText(d.number) + " がありません。開始ページを指定し直して下さい。";
    case ErrorCode::kColorNotANumber:
      return NotANumberMessage(d.text) + "\r\n（" + Item(d.items, 0) + " ページ目、セクション " +
             Item(d.items, 1) + " の" + d.name + "）";
    case ErrorCode::kUnencodableCharacter:
      return d.name;
    case ErrorCode::kCannotHoldCharacter:
      return "「" + d.name + "」は Shift-JIS で書き出せない文字のため、" + d.path +
             " を作成できません。";
    case ErrorCode::kNoXmlFolder: return "書き出し先の xml フォルダがありません。\r\n" + d.path;
    case ErrorCode::kPublishFolderIsLink:
      return "公開先の xml フォルダがシンボリックリンクのため、公開しません。\r\n" + d.path;
    case ErrorCode::kCannotPublish:
      return "公開するファイルを書き出せません: " + d.path + " (" + Reason(s) + ")";
    case ErrorCode::kPlayerPageNotFound:
      return "プレイヤーページ kpw.html が見つかりません。\r\n" + d.path;
    case ErrorCode::kPlayerPageOutside:
      return "プレイヤーページ kpw.html がゲームフォルダの外を指すリンクため、書き出せません。\r\n" +
             d.path;
    case ErrorCode::kPlayerPageNotRegular:
      return "プレイヤーページ kpw.html が通常のファイルではないため、書き出せません。\r\n" + d.path;
    case ErrorCode::kPlayerPageMissing:
      return "プレイヤーページ kpw.html が見つからないため、書き出せません。\r\n" + d.path;
    case ErrorCode::kForeignFiles:
      return "書き出し先のフォルダには、以前の書き出しで書いたものではないファイルがあるため、"
             "書き出しを中止しました。\r\n" +
             d.path + FirstOf(d.items) + "\r\nこれらのファイルを移すか、別のフォルダを指定してください。";
    case ErrorCode::kReplaceForeignFiles:
      return "書き出し先のフォルダには、以前の書き出しのあとで加えられた"
             "ファイルがあります。置き換えると、これらのファイルは消えます。\r\n" +
             d.path + FirstOf(d.items) + "\r\n\r\n置き換えますか？";
    case ErrorCode::kTargetDanglingLink:
      return "書き出し先は、リンク先のないシンボリックリンクです。\r\n" + d.path;
    case ErrorCode::kTargetParentNotFolder:
      return "書き出し先の親はフォルダではありません。\r\n" + d.path;
    case ErrorCode::kTargetParentMissing: return "書き出し先の親フォルダがありません。\r\n" + d.path;
    case ErrorCode::kTargetNotFolder: return "書き出し先はフォルダではありません。\r\n" + d.path;
    case ErrorCode::kTargetNotEmpty:
      return "書き出し先のフォルダは空ではなく、このプロジェクトを書き出したフォルダでもないため、"
             "書き出しを中止しました。\r\n" +
             d.path + "\r\n空のフォルダか、新しいフォルダ名を指定してください。" +
             (d.name.empty()
                  ? "\r\n（プロジェクトを保存してから書き出すと、同じフォルダへ書き出し直せます。）"
                  : "");
    case ErrorCode::kTargetInsideSource:
      return "書き出し先が、書き出すフォルダの中にあります。\r\n" + d.path;
    case ErrorCode::kSourceInsideTarget:
      return "書き出し先のフォルダの中に、書き出しに使うファイルやフォルダがあるため、"
             "書き出しを中止しました。\r\n" +
             d.path + "\r\n書き出し先には別のフォルダを指定してください。";
    case ErrorCode::kTargetNotZip:
      return "書き出し先は ZIP ファイルではないため、置き換えません。\r\n" + d.path;
    case ErrorCode::kTargetIsSource: return "書き出し先が、書き出しに使うファイルです。\r\n" + d.path;
    case ErrorCode::kNameUnsafeOnWindows:
      return "次のファイルの名前は Windows で展開できない (: * ? \" < > | を含む、点や空白で終わる、"
             "CON などの予約された名前) ため、ZIP ファイルに書き出せません。素材のファイル名を"
             "変えてください。\r\n" +
             d.path;
    case ErrorCode::kCannotWriteGame:
      return "ゲームフォルダを書き出せません: " + d.path + " (" + Reason(s) + ")";
    case ErrorCode::kGameFolderNotWritten:
      return "ゲームフォルダを書き出せません。\r\n" + CauseMessage(s);
    case ErrorCode::kUnusableLink:
      return "フォルダの外を指すリンクのため、書き出しに使えません: " + d.path;
    case ErrorCode::kUnusableNotRegular:
      return "通常のファイルではない (FIFO やデバイスなど) ため、書き出しに使えません: " + d.path;

    case ErrorCode::kNotProjectFile:
      return "プロジェクトファイル (.kps / .kpw) ではありません: " + d.path;
    case ErrorCode::kNotAFile: return "ファイルではありません: " + d.path;
    case ErrorCode::kStartPageBeyond:
      return "指定ページ " + IntToText(d.number) + " がありません（" + IntToText(d.high) +
             " ページのプロジェクトです）。";
    case ErrorCode::kProjectNotSaved: return "プロジェクトを保存できませんでした";
    case ErrorCode::kSaveTargetIsFolder:
      return "プロジェクトを保存できませんでした\r\n保存先はフォルダです: " + d.path;

    case ErrorCode::kNoGameFolder: return "ゲームフォルダがありません: " + d.path;
    case ErrorCode::kOutputNotWritten: return "結果を標準出力に書き込めませんでした。";
    case ErrorCode::kSampleMissing: return "サンプルが見つかりません。\r\n" + d.path;

    case ErrorCode::kOverlongPage:
      return d.name + "ページ目の文字数が多すぎます。\r450文字程度に収めて下さい。";
    case ErrorCode::kOverlongPages: {
      std::string list;
      for (const std::string& page : d.items) list += (list.empty() ? "" : ", ") + page;
      return "次のページの文字数が保存できる量（1000バイト）を超えています: " + list +
             "\r450文字程度に収めて下さい。";
    }
    case ErrorCode::kNotSaved: return "ファイルを保存できませんでした。\r\n" + CauseMessage(s);

    case ErrorCode::kOptionNotANumber:
      return "「" + d.name + "」(行 " + IntToText(d.number) + ", 列 " + IntToText(d.low) +
             "): " + NotANumberMessage(d.text);
    case ErrorCode::kOptionNotZeroOrOne:
      return "「" + d.name + "」(行 " + IntToText(d.number) + ", 列 " + IntToText(d.low) + "): '" +
             IntToText(d.high) + "' は 0 か 1 ではありません";
    case ErrorCode::kPageNumberNotANumber:
      return "行 " + IntToText(d.number) + " のページ番号: " + NotANumberMessage(d.text);
    case ErrorCode::kPagesNotInOrder:
      return "行 " + IntToText(d.number) + " のページ番号が続いていません: " + d.text;
    case ErrorCode::kPageCountNotANumber: return "ページ数: " + NotANumberMessage(d.text);
    case ErrorCode::kWrongPageOrder: return "ページの並びが正しくありません。";
    case ErrorCode::kNoPageToDelete: return "削除するページがありません。";
    case ErrorCode::kCannotDeleteAllPages: return "すべてのページは削除できません。";
    case ErrorCode::kCannotCutAllPages: return "すべてのページは切り取れません。";
    case ErrorCode::kOnlyOnePage: return "ページが1つしかないため削除できません。";
    case ErrorCode::kNoSuchPage: return "ページがありません。";
    case ErrorCode::kNoPageToPaste: return "貼り付けるページがありません。";
    case ErrorCode::kEmptyPageNotPasted: return "行のないページは貼り付けられません。";
    case ErrorCode::kTooManySectionsToPaste: return "セクションが多すぎるページは貼り付けられません。";
    case ErrorCode::kBadSectionsToPaste: return "貼り付けるページのセクション情報が正しくありません。";
    case ErrorCode::kNoPageChosen: return "ページが選ばれていません。";
    case ErrorCode::kCannotPaste: return "貼り付けられません: " + CauseMessage(s);
    case ErrorCode::kClipTooLarge: return "データが大きすぎます";
    case ErrorCode::kNotPageData: return "ページのデータではありません";
    case ErrorCode::kClipLineCount: return "行の数が合いません";
    case ErrorCode::kClipMaterialKind: return "素材の種類が正しくありません";
    case ErrorCode::kClipMaterialRow: return "素材の行が正しくありません";
    case ErrorCode::kClipMaterialName: return "素材の名前が正しくありません";
    case ErrorCode::kClipMaterialFile: return "素材のファイル名が正しくありません";
    case ErrorCode::kClipTooManyCells: return "行のセルが多すぎます";
    case ErrorCode::kClipNotStorable: return "Shift-JIS で保存できない文字があります";
    case ErrorCode::kClipTextTooLong: return "ページの文章が長すぎます";
    case ErrorCode::kClipSectionText: return "セクションの行に文章があります";
    case ErrorCode::kClipSectionInfo: return "セクション情報が正しくありません";
    case ErrorCode::kClipTooManySections: return "セクションが多すぎます";
    case ErrorCode::kClipSameMaterial: return "同じ名前の素材が2つあります: " + d.name;

    case ErrorCode::kUnusableCharacter: return "この文字は使用できません: " + d.name;
    case ErrorCode::kCharacterNotTyped:
      return "「" + d.name + "」は Shift-JIS で保存できない文字のため入力できません。";
    case ErrorCode::kStoredBreak: return "\\n は使用できません";
    case ErrorCode::kLineBreakInReplacement: return "置換する文字列に改行は使用できません";

    case ErrorCode::kEmptyFile: return "ファイルが空です。";
    case ErrorCode::kNoBreakCount: return "1行目が改頁情報の数ではありません。";
    case ErrorCode::kNoBreakEnd: return "改頁情報の終わりを示す行がありません。";
    case ErrorCode::kBadBreakLine: return "改頁情報の行番号が正しくありません: " + d.text;
    case ErrorCode::kBreakCountMismatch: return "改頁情報の数と行番号の数が合いません。";
    case ErrorCode::kOpenWithoutBreaks:
      return "このファイルには改頁情報がありません（" + CauseMessage(s) +
             "）。\r\n改頁のないテキストとして開きますか？\r\n" + d.path;
    case ErrorCode::kImportTextUnreadable:
      return "インポートテキストを読み込めませんでした。\r\n" + d.path + "\r\n" + CauseMessage(s);

    case ErrorCode::kUntitledRecoveryNamed:
      return "無題のプロジェクトの復元ファイルに名前があります" + OnFile(d);
    case ErrorCode::kBadRecoveryName: return "プロジェクトファイルの名前が正しくありません" + OnFile(d);
    case ErrorCode::kRecoveryNameNotProject:
      return "プロジェクトファイルの名前ではありません" + OnFile(d);
    case ErrorCode::kOtherRecoveryName: return "別の復元ファイルの名前です" + OnFile(d);
    case ErrorCode::kRecoveryPutAside:
      return d.path + "\r\n    " + CauseMessage(s) +
             (d.text.empty() ? "" : "\r\n    (移せませんでした: " + d.text + ")");
    case ErrorCode::kRecoveriesPutAside:
      return "読み込めない復元ファイルがありました。次からは尋ねないよう、" + d.path +
             " へ移しました。" + FirstOf(d.items, "件");
    case ErrorCode::kAutosaveFailed:
      return "自動保存できませんでした (次の自動保存でもう一度試みます): " + CauseMessage(s);

    case ErrorCode::kNotAPicture: return "JPEG でも PNG でもない画像です" + OnFile(d);
    case ErrorCode::kPictureTooLarge: return "画像が大きすぎて読み込めません" + OnFile(d);
    case ErrorCode::kJpegUnreadable: return "JPEG 画像を読み込めません" + OnFile(d);
    case ErrorCode::kPngUnreadable: return "PNG 画像を読み込めません" + OnFile(d);
    case ErrorCode::kPictureTooSlow:
      return "画像の読み込みに時間がかかりすぎるため中止しました" + OnFile(d);
    case ErrorCode::kTooManyScans: return "JPEG 画像のスキャンが多すぎて読み込めません" + OnFile(d);

    case ErrorCode::kUnreadableProject: return "このファイルは読み込めません" + CauseLine(d);
    case ErrorCode::kNotShiftJis:
      return "Shift-JIS のテキストではありません" + OnFile(d);
    case ErrorCode::kNoProjectMagic: return "先頭が " + d.name + " で始まっていません";
    case ErrorCode::kItemBlank:
      return IntToText(d.number) + "行目の" + d.name + "が空欄です";
    case ErrorCode::kItemNotANumber:
      return IntToText(d.number) + "行目の" + d.name + ": " +
             NotANumberMessage(d.text);
    case ErrorCode::kPageItemBlank:
      return IntToText(d.number) + "ページ目の" + d.name + "が空欄です";
    case ErrorCode::kPageItemNotANumber:
      return IntToText(d.number) + "ページ目の" + d.name + ": " +
             NotANumberMessage(d.text);
    case ErrorCode::kItemOutOfRange:
      return IntToText(d.number) + "行目の" + d.name + " " + d.text + " は " +
             std::to_string(d.low) + " から " + std::to_string(d.high) + " の範囲にありません";
    case ErrorCode::kRowCountOutOfRange:
      return "1行目の行数 " + std::to_string(d.number) + " は 2 からファイルの行数 " +
             std::to_string(d.high) + " の範囲にありません";
  }
  return {};
}

}  // namespace

std::string Message(const Status& status) {
  static const std::string kNoFile;
  return Words{kNoFile}.Of(status);
}

std::string OpenRefusalMessage(const Status& status, const std::string& path) {
  const Words words{path};
  const std::string reason =
      status.code == ErrorCode::kUnreadableProject
          ? (status.details.cause ? words.Of(*status.details.cause) : std::string())
          : words.Of(status);
  return "このファイルは読み込めません\r\n" + path + (reason.empty() ? "" : "\r\n" + reason);
}

std::string CauseMessage(const Status& status) {
  return status.details.cause ? Message(*status.details.cause) : std::string();
}

}  // namespace kestrel
