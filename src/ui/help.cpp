// The ヘルプ menu's texts.
#include "ui/help.h"

#include <vector>

namespace kestrel {
namespace {

#ifndef KESTREL_VERSION
#define KESTREL_VERSION "0.90"
#endif

struct Described {
  Command command;
  std::string_view description;
};

// In the order the list shows them.
constexpr Described kDescriptions[] = {
    {Command::Open, "開く"},
    {Command::New, "新規作成"},
    {Command::Save, "上書き保存"},
    {Command::SaveAs, "名前をつけて保存"},
    {Command::Exit, "終了"},
    {Command::Undo, "元に戻す"},
    {Command::Redo, "やり直し"},
    {Command::Cut, "切り取り"},
    {Command::Copy, "コピー"},
    {Command::Paste, "貼り付け"},
    {Command::SelectAll, "全てを選択"},
    {Command::Find, "検索"},
    {Command::Replace, "置換"},
    {Command::NextPage, "次のページへ（最後のページでは新しいページ）"},
    {Command::PreviousPage, "前のページへ"},
    {Command::NextSection, "次のセクションへ"},
    {Command::PreviousSection, "前のセクションへ"},
    {Command::SectionLineShortCut, "キャレットの行にセクションの区切りを付ける・外す"},
    {Command::SectionPointShortCut, "付けた区切りでセクションを作る"},
    {Command::MainTxtBreakLine, "ページの文章の改行ごとにセクションの区切りを付ける（10行表示）"},
    {Command::ImportPointShortCut, "インポートの改頁を付ける・外す"},
    {Command::InsertPage, "次のページに挿入"},
    {Command::InsertPageEX, "次にページを挿入し、あふれた行をそこへ移す"},
    {Command::DeletePage, "現在のページを削除"},
    {Command::MovePageUp, "ページを前へ移動"},
    {Command::MovePageDown, "ページを後ろへ移動"},
    {Command::DuplicatePages, "ページ一覧で選んだページを複製"},
    {Command::DisplayWindow, "テキストウィンドウを隠す・表示する"},
    {Command::Publish, "Kestrel生成（公開して動作確認）"},
    {Command::PublishFromCurrentPage, "今のページから公開して動作確認"},
    {Command::MainSheet, "メイン編集タブ"},
    {Command::MaterialSheet, "素材登録タブ"},
    {Command::ImportSheet, "インポートタブ"},
    {Command::CheckSheet, "動作確認タブ"},
    {Command::OptionSheet, "オプションタブ"},
    {Command::OverviewSheet, "ページ一覧タブ"},
};

// Every key bound to the command, as menus write them.
std::vector<std::string> KeysOf(Command command) {
  std::vector<std::string> keys;
  for (const KeyBinding& binding : KeyMap()) {
    if (binding.command != command) continue;
    std::string key(binding.key);
    // Return and the keypad's Enter are one key to the author.
    if (key.ends_with("Enter")) continue;
    if (key.ends_with("Return")) key.replace(key.size() - 6, 6, "Enter");
    if (key.ends_with("Ins")) key += "ert";
    if (key.ends_with("Del")) key += "ete";
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

std::string_view CommandDescription(Command command) {
  for (const Described& d : kDescriptions) {
    if (d.command == command) return d.description;
  }
  return {};
}

std::string KeyListText() {
  std::string text = "キー操作の一覧";
  for (const Described& d : kDescriptions) {
    const std::vector<std::string> keys = KeysOf(d.command);
    if (keys.empty()) continue;
    std::string line;
    for (const std::string& key : keys) line += (line.empty() ? "" : " / ") + key;
    text += "\r\n" + line + "　" + std::string(d.description);
  }
  return text;
}

std::string GuideText() {
  return "はじめてのゲーム作り\r\n"
         "1. 素材を置く: 背景画は bgp、立ち絵は cha、BGM は bgm、効果音は se フォルダに入れ、"
         "「素材登録」タブ（F2）の「一括登録」で登録します。\r\n"
         "2. ページを書く: 「メイン編集」タブ（F1）で背景画・立ち絵・BGM・効果音を選び、"
         "テキストウィンドウに文章を書きます。Ctrl+→ で次のページへ進みます。\r\n"
         "3. セクションで見せ方を変える: 10行表示（オプションタブ）では、行の左の「→」か "
         "Shift+Enter で区切りを付け、Ctrl+Enter でセクションを作ります。\r\n"
         "4. 確かめる: F12 で公開して「動作確認」タブで遊べます。Shift+F12 は今のページから始めます。"
         "「エラーチェック」で演出の誤りを探せます。\r\n"
         "5. 保存する: Ctrl+S でプロジェクト（.kps）を保存します。\r\n"
         "6. 配る: 「書き出し」でゲームをフォルダか ZIP ファイルにまとめ、読者に渡すか公開サイトに"
         "置きます。\r\n"
         "見本は「ファイル」→「サンプルを開く」で開けます（元のサンプルは変わりません）。";
}

std::string AboutText() {
  return std::string("Kestrel Page Work バージョン ") + KESTREL_VERSION +
         "\r\nページ単位のノベルゲームを作るエディタです。";
}

std::string OverviewKeysText() {
  std::string text = "クリック: 選ぶ　Shift/Ctrl+クリック: 範囲・追加で選ぶ　ドラッグ: 移動"
                     "\r\nEnter・ダブルクリック: ページを開く";
  for (Command command : {Command::MovePageUp, Command::MovePageDown, Command::DuplicatePages,
                          Command::Cut, Command::Copy, Command::Paste, Command::Undo}) {
    const std::vector<std::string> keys = KeysOf(command);
    if (keys.empty()) continue;
    text += "\r\n" + keys.front() + ": " + std::string(CommandDescription(command));
  }
  return text;
}

}  // namespace kestrel
