// The action check: the rules on one track's action words in following rows,
// and the warning texts they give.
#include "core/editor/action_check.h"

#include "core/text/numbers.h"

namespace kestrel {
namespace {

bool FirstRowActionAllowed(std::string_view action) { return action.empty() || IsEntering(action); }

ActionCheckHit FindPair(const Grid& table, std::string_view a, std::string_view b,
                        bool identityChanges) {
  const int last = table.RowCount() - 1;
  for (const Track& track : kTracks) {
    const int act = track.actionColumn;
    if (!FirstRowActionAllowed(table.Cell(act, 1))) return {1, &track};
    const int id = track.IdentityColumn();
    for (int r = 1; r + 1 <= last; ++r) {
      if (table.Cell(act, r) != a || table.Cell(act, r + 1) != b) continue;
      if (identityChanges && table.Cell(id, r) == table.Cell(id, r + 1)) continue;
      return {r + 1, &track};
    }
  }
  return {};
}

constexpr std::string_view kAfterCutIn = "カットイン後のアクションを指定して下さい。";
constexpr std::string_view kAfterFadeIn = "フェードイン後のアクションを指定して下さい。";
constexpr std::string_view kAfterKeep = "キープ後のアクションを指定して下さい。";
constexpr std::string_view kOnlyInAfterCutOut =
    "カットアウト後にはカットインとフェードインのみ指定できます。";
constexpr std::string_view kOnlyInAfterFadeOut =
    "フェードアウト後にはカットインとフェードインのみ指定できます。";
constexpr std::string_view kCannotCutOut =
    "カットインかフェードインしていないものをカットアウトは出来ません。";
constexpr std::string_view kCannotFadeOut =
    "カットインかフェードインしていないものをフェードアウトは出来ません。";
constexpr std::string_view kCannotKeep =
    "カットインかフェードインしていないものをキープは出来ません。";

constexpr std::string_view kHeadline = "にアクションエラーがあります。";
constexpr std::string_view kFirstRowMessage = "ここではフェードインとカットインのみ指定できます。";

}  // namespace

const std::array<ActionPairRule, 21> kActionPairRules = {{
    {kCutIn, "", false, kAfterCutIn},
    {kFadeIn, "", false, kAfterFadeIn},
    {kKeep, "", false, kAfterKeep},
    {kCutOut, kCutOut, false, kOnlyInAfterCutOut},
    {kCutOut, kFadeOut, false, kOnlyInAfterCutOut},
    {kFadeOut, kCutOut, false, kOnlyInAfterFadeOut},
    {kFadeOut, kFadeOut, false, kOnlyInAfterFadeOut},
    {"", kCutOut, false, kCannotCutOut},
    {"", kFadeOut, false, kCannotFadeOut},
    {kCutOut, kKeep, false, kCannotKeep},
    {kFadeOut, kKeep, false, kCannotKeep},
    {"", kKeep, false, kCannotKeep},
    {kCutIn, kCutOut, true, kCannotCutOut},
    {kCutIn, kFadeOut, true, kCannotFadeOut},
    {kFadeIn, kCutOut, true, kCannotCutOut},
    {kFadeIn, kFadeOut, true, kCannotFadeOut},
    {kKeep, kCutOut, true, kCannotCutOut},
    {kKeep, kFadeOut, true, kCannotFadeOut},
    {kCutIn, kKeep, true, kCannotKeep},
    {kFadeIn, kKeep, true, kCannotKeep},
    {kKeep, kKeep, true, kCannotKeep},
}};

ActionCheckHit FindFirstRowError(const Grid& table) {
  for (const Track& track : kTracks) {
    if (!FirstRowActionAllowed(table.Cell(track.actionColumn, 1))) return {1, &track};
  }
  return {};
}

ActionCheckHit FindActionPair(const Grid& table, std::string_view a, std::string_view b) {
  return FindPair(table, a, b, false);
}

ActionCheckHit FindActionPairChanged(const Grid& table, std::string_view a, std::string_view b) {
  return FindPair(table, a, b, true);
}

std::string_view TrackLabel(const Track& track) { return track.label; }

std::string FirstRowErrorText(const Track& track) {
  return ActionPairErrorText(1, track, kFirstRowMessage);
}

std::string ActionPairErrorText(int row, const Track& track, std::string_view message) {
  std::string text = IntToText(row);
  text += "ページ目の";
  text += TrackLabel(track);
  text += kHeadline;
  text += "\r\n";
  text += message;
  return text;
}

namespace {

// The words a rule names, as small numbers; kOther for any other text.
enum ActionClass : unsigned char { kNone, kIn, kFade, kCut, kCutAway, kStay, kOther, kClasses };

ActionClass ClassOf(std::string_view action) {
  if (action.empty()) return kNone;
  if (action == kFadeIn) return kIn;
  if (action == kFadeOut) return kFade;
  if (action == kCutIn) return kCut;
  if (action == kCutOut) return kCutAway;
  if (action == kKeep) return kStay;
  return kOther;
}

// Every pair rule's answer on one track, found in one walk over its rows:
// for every pair of classes the first later row of a matching pair, and the
// first where the identity changes as well (0 for none).
struct TrackPairs {
  int first[kClasses][kClasses] = {};
  int firstChanged[kClasses][kClasses] = {};
};

// Every track walked in one pass over the rows (a track with a wrong first
// row is left out): each row is read once for all of them.
std::array<TrackPairs, kTracks.size()> WalkTracks(const Grid& table,
                                                  const std::array<bool, kTracks.size()>& skip) {
  std::array<TrackPairs, kTracks.size()> pairs;
  const int last = table.RowCount() - 1;
  // Of each row only the tracks' action and identity cells are read: for
  // track t, cells 2t and 2t + 1.
  std::array<int, 2 * kTracks.size()> columns;
  for (size_t t = 0; t < kTracks.size(); ++t) {
    columns[2 * t] = kTracks[t].actionColumn;
    columns[2 * t + 1] = kTracks[t].IdentityColumn();
  }
  std::array<std::string_view, columns.size()> cells[2];
  auto* row = &cells[0];
  auto* next = &cells[1];
  table.CellsOf(1, columns, *row);
  std::array<ActionClass, kTracks.size()> before;
  for (size_t t = 0; t < kTracks.size(); ++t) before[t] = ClassOf((*row)[2 * t]);
  for (int r = 1; r + 1 <= last; ++r) {
    table.CellsOf(r + 1, columns, *next);
    for (size_t t = 0; t < kTracks.size(); ++t) {
      if (skip[t]) continue;
      const ActionClass after = ClassOf((*next)[2 * t]);
      if (pairs[t].first[before[t]][after] == 0) pairs[t].first[before[t]][after] = r + 1;
      if (pairs[t].firstChanged[before[t]][after] == 0 && (*row)[2 * t + 1] != (*next)[2 * t + 1]) {
        pairs[t].firstChanged[before[t]][after] = r + 1;
      }
      before[t] = after;
    }
    std::swap(row, next);
  }
  return pairs;
}

}  // namespace

// The same answers as FindFirstRowError and FindActionPair(Changed) rule by
// rule, from one walk per track instead of one per rule and track.
std::vector<std::string> ActionCheckMessages(const Grid& table) {
  std::vector<std::string> texts;
  if (const ActionCheckHit hit = FindFirstRowError(table); hit.row == 1) {
    texts.push_back(FirstRowErrorText(*hit.track));
  }
  std::array<bool, kTracks.size()> firstRowWrong{};
  for (size_t t = 0; t < kTracks.size(); ++t) {
    // A track with a wrong first row ends every scan that reaches it.
    firstRowWrong[t] = !FirstRowActionAllowed(table.Cell(kTracks[t].actionColumn, 1));
  }
  const std::array<TrackPairs, kTracks.size()> walked = WalkTracks(table, firstRowWrong);
  for (const ActionPairRule& rule : kActionPairRules) {
    const ActionClass a = ClassOf(rule.before);
    const ActionClass b = ClassOf(rule.after);
    for (size_t t = 0; t < kTracks.size(); ++t) {
      // Row 1 is a first-row error, already reported above.
      if (firstRowWrong[t]) break;
      const int row = rule.identityChanges ? walked[t].firstChanged[a][b] : walked[t].first[a][b];
      if (row == 0) continue;
      texts.push_back(ActionPairErrorText(row, kTracks[t], rule.message));
      break;
    }
  }
  return texts;
}

}  // namespace kestrel
