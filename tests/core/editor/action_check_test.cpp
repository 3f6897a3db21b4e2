// The action check: every pair rule on every track, the first-row rule and
// the order in which broken rules are reported.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "core/editor/action_check.h"
#include "core/scenario/columns.h"

namespace kestrel {
namespace {

const std::string kFI = "フェードイン";
const std::string kFO = "フェードアウト";
const std::string kCI = "カットイン";
const std::string kCO = "カットアウト";
const std::string kKP = "キープ";

struct TrackCase {
  const char* label;
  int action;
  int identity;
};
// Written out here rather than taken from the vocabulary, so that a wrong
// column or label there shows up.
const TrackCase kTrackCases[] = {
    {"背景画", 1, 0},         {"BGM", 3, 2},          {"左の立ち絵", 12, 11},
    {"中央の立ち絵", 15, 14}, {"右の立ち絵", 18, 17},
};

// A page table of `rows` section rows; `acts[track action column]` gives the
// actions of rows 1, 2, ...
Grid Table(int rows) { return Grid(col::kPageColumns, rows + 1); }

void SetTrack(Grid& t, const TrackCase& track, const std::vector<std::string>& acts,
              const std::vector<std::string>& ids = {}) {
  for (size_t i = 0; i < acts.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    t.SetCell(track.action, row, acts[i]);
    t.SetCell(track.identity, row, i < ids.size() ? ids[i] : "m");
  }
}

std::string Box(int row, const std::string& label, const std::string& message) {
  return std::to_string(row) + "ページ目の" + label + "にアクションエラーがあります。\r\n" +
         message;
}

std::string FirstRowBox(const std::string& label) {
  return "1ページ目の" + label +
         "にアクションエラーがあります。\r\nここではフェードインとカットインのみ指定できます。";
}

TEST(ActionCheck, EveryPairRuleOnEveryTrack) {
  const std::string cutInNext = "カットイン後のアクションを指定して下さい。";
  const std::string fadeInNext = "フェードイン後のアクションを指定して下さい。";
  const std::string keepNext = "キープ後のアクションを指定して下さい。";
  const std::string afterCutOut = "カットアウト後にはカットインとフェードインのみ指定できます。";
  const std::string afterFadeOut = "フェードアウト後にはカットインとフェードインのみ指定できます。";
  const std::string noCutOut = "カットインかフェードインしていないものをカットアウトは出来ません。";
  const std::string noFadeOut =
      "カットインかフェードインしていないものをフェードアウトは出来ません。";
  const std::string noKeep = "カットインかフェードインしていないものをキープは出来ません。";
  struct Rule {
    std::string before, after;
    bool identityChanges;
    std::string message;
  };
  const Rule rules[] = {
      {kCI, "", false, cutInNext},     {kFI, "", false, fadeInNext},
      {kKP, "", false, keepNext},      {kCO, kCO, false, afterCutOut},
      {kCO, kFO, false, afterCutOut},  {kFO, kCO, false, afterFadeOut},
      {kFO, kFO, false, afterFadeOut}, {"", kCO, false, noCutOut},
      {"", kFO, false, noFadeOut},     {kCO, kKP, false, noKeep},
      {kFO, kKP, false, noKeep},       {"", kKP, false, noKeep},
      {kCI, kCO, true, noCutOut},      {kCI, kFO, true, noFadeOut},
      {kFI, kCO, true, noCutOut},      {kFI, kFO, true, noFadeOut},
      {kKP, kCO, true, noCutOut},      {kKP, kFO, true, noFadeOut},
      {kCI, kKP, true, noKeep},        {kFI, kKP, true, noKeep},
      {kKP, kKP, true, noKeep},
  };
  // Rows 1 and 2 lead into `before` on row 3 without breaking any rule.
  const std::map<std::string, std::vector<std::string>> leadIn = {
      {"", {kCI, kCO}}, {kCI, {"", ""}},  {kFI, {"", ""}},
      {kKP, {"", kCI}}, {kCO, {"", kCI}}, {kFO, {"", kFI}},
  };
  for (const TrackCase& track : kTrackCases) {
    for (size_t i = 0; i < std::size(rules); ++i) {
      const Rule& rule = rules[i];
      SCOPED_TRACE(std::string(track.label) + " rule " + std::to_string(i + 1));
      std::vector<std::string> acts = leadIn.at(rule.before);
      acts.push_back(rule.before);
      acts.push_back(rule.after);
      Grid t = Table(4);
      SetTrack(t, track, acts, {"m", "m", "m", "n"});
      EXPECT_EQ(ActionCheckMessages(t),
                std::vector<std::string>{Box(4, track.label, rule.message)});
      const ActionCheckHit hit = rule.identityChanges
                                     ? FindActionPairChanged(t, rule.before, rule.after)
                                     : FindActionPair(t, rule.before, rule.after);
      EXPECT_EQ(hit.row, 4);
      ASSERT_NE(hit.track, nullptr);
      EXPECT_EQ(TrackLabel(*hit.track), track.label);

      // The same pair with the identity kept: only the first twelve rules apply.
      SetTrack(t, track, acts, {"m", "m", "m", "m"});
      const auto kept = ActionCheckMessages(t);
      if (rule.identityChanges) {
        EXPECT_TRUE(kept.empty());
      } else {
        EXPECT_EQ(kept, std::vector<std::string>{Box(4, track.label, rule.message)});
      }
    }
  }
}

TEST(ActionCheck, PairsThatBreakNothing) {
  // Every sequence here is sound; the last row may end in an entering action.
  const std::vector<std::vector<std::string>> sound = {
      {kCI, kKP, kKP, kCO, "", kFI, kFO, kCI},
      {kFI, kCO, kCI, kFO, kFI},
      {"", "", kCI},
      {kCI},
      {kFI, kKP},
  };
  for (const auto& acts : sound) {
    Grid t = Table(static_cast<int>(acts.size()));
    SetTrack(t, kTrackCases[2], acts);
    EXPECT_TRUE(ActionCheckMessages(t).empty()) << acts.size();
  }
  // A character slot is identified by its pattern: a new name with the same
  // pattern may be kept.
  Grid t = Table(2);
  SetTrack(t, kTrackCases[2], {kFI, kKP}, {"通常", "通常"});
  t.SetCell(col::kLeftName, 1, "太郎");
  t.SetCell(col::kLeftName, 2, "花子");
  EXPECT_TRUE(ActionCheckMessages(t).empty());
  // A new pattern may not.
  t.SetCell(col::kLeftPattern, 1, "笑顔");
  EXPECT_EQ(ActionCheckMessages(t),
            std::vector<std::string>{Box(
                2, "左の立ち絵", "カットインかフェードインしていないものをキープは出来ません。")});
}

TEST(ActionCheck, FirstRowRule) {
  for (const std::string& act : {kKP, kCO, kFO, std::string("他"), std::string(" ")}) {
    for (const TrackCase& track : kTrackCases) {
      Grid t = Table(1);
      t.SetCell(track.action, 1, act);
      EXPECT_EQ(ActionCheckMessages(t), std::vector<std::string>{FirstRowBox(track.label)})
          << track.label << " " << act;
      const ActionCheckHit hit = FindFirstRowError(t);
      EXPECT_EQ(hit.row, 1);
      EXPECT_EQ(TrackLabel(*hit.track), track.label);
    }
  }
  Grid t = Table(1);
  for (const TrackCase& track : kTrackCases) t.SetCell(track.action, 1, kCI);
  t.SetCell(kTrackCases[1].action, 1, kFI);
  EXPECT_EQ(FindFirstRowError(t).row, 0);
  // A one-row table has no pairs: an entering action there is fine.
  EXPECT_TRUE(ActionCheckMessages(t).empty());
}

TEST(ActionCheck, FirstRowErrorHidesThePairScansThatReachItsTrack) {
  // The background starts with a keep: every pair scan stops there, so later
  // breaks of the music are not reported.
  Grid t = Table(5);
  SetTrack(t, kTrackCases[0], {kKP, kKP, kKP, kKP, kKP});
  SetTrack(t, kTrackCases[1], {kFI, kFI, kFO, kKP, ""});
  EXPECT_EQ(ActionCheckMessages(t), std::vector<std::string>{FirstRowBox("背景画")});
  EXPECT_EQ(FindActionPair(t, kFO, kKP).row, 1);

  // A first-row error on the right slot hides nothing of the tracks before.
  Grid u = Table(3);
  SetTrack(u, kTrackCases[4], {kKP, kKP, kKP});
  SetTrack(u, kTrackCases[0], {kCI, kCO, kKP});
  EXPECT_EQ(ActionCheckMessages(u),
            (std::vector<std::string>{
                FirstRowBox("右の立ち絵"),
                Box(3, "背景画", "カットインかフェードインしていないものをキープは出来ません。")}));

  // A break on the left slot after a first-row error of the music is hidden.
  Grid v = Table(3);
  SetTrack(v, kTrackCases[1], {kFO, "", ""});
  SetTrack(v, kTrackCases[2], {"", "", kKP});
  EXPECT_EQ(ActionCheckMessages(v), std::vector<std::string>{FirstRowBox("BGM")});
  EXPECT_EQ(FindFirstRowError(v).row, 1);
  EXPECT_EQ(TrackLabel(*FindFirstRowError(v).track), "BGM");
}

TEST(ActionCheck, TracksBeforeRowsAndRulesInTableOrder) {
  // The background breaks rule 11 on row 50, the music on row 3: one box, for
  // the background.
  Grid t = Table(50);
  std::vector<std::string> bgp(50, kKP), bgm(50, kKP);
  bgp[0] = kCI;
  bgp[48] = kFO;
  bgm[0] = kFI;
  bgm[1] = kFO;
  SetTrack(t, kTrackCases[0], bgp);
  SetTrack(t, kTrackCases[1], bgm);
  EXPECT_EQ(ActionCheckMessages(t),
            std::vector<std::string>{
                Box(50, "背景画", "カットインかフェードインしていないものをキープは出来ません。")});
  const ActionCheckHit hit = FindActionPair(t, kFO, kKP);
  EXPECT_EQ(hit.row, 50);
  EXPECT_EQ(TrackLabel(*hit.track), "背景画");

  // Rule 12 breaks on row 2 and rule 1 on row 4: rule 1 is reported first.
  Grid u = Table(4);
  SetTrack(u, kTrackCases[3], {"", kKP, kKP, kKP});
  SetTrack(u, kTrackCases[0], {"", "", kCI, ""});
  EXPECT_EQ(
      ActionCheckMessages(u),
      (std::vector<std::string>{
          Box(4, "背景画", "カットイン後のアクションを指定して下さい。"),
          Box(2, "中央の立ち絵", "カットインかフェードインしていないものをキープは出来ません。")}));
}

// The whole check answers as the rule-by-rule searches do, on tables whose
// tracks mix every word, empty cells, an unknown word and changing
// identities, a wrong first row now and then included.
TEST(ActionCheck, WholeCheckAgreesWithTheRuleByRuleSearches) {
  const std::vector<std::string> words = {kFI, kFO, kCI, kCO, kKP, "", "", "他"};
  unsigned state = 12345;
  const auto next = [&](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int round = 0; round < 300; ++round) {
    const int rows = 1 + static_cast<int>(next(12));
    Grid t = Table(rows);
    for (const TrackCase& track : kTrackCases) {
      std::vector<std::string> acts, ids;
      for (int r = 0; r < rows; ++r) {
        // Mostly a first row that is allowed, so later tracks get scanned.
        const bool allowedFirst = r == 0 && next(8) != 0;
        acts.push_back(allowedFirst ? words[2 * next(2)]
                                    : words[next(static_cast<unsigned>(words.size()))]);
        ids.push_back(next(3) == 0 ? "x" : "m");
      }
      SetTrack(t, track, acts, ids);
    }
    std::vector<std::string> expected;
    if (const ActionCheckHit hit = FindFirstRowError(t); hit.row == 1) {
      expected.push_back(FirstRowErrorText(*hit.track));
    }
    for (const ActionPairRule& rule : kActionPairRules) {
      const ActionCheckHit hit = rule.identityChanges
                                     ? FindActionPairChanged(t, rule.before, rule.after)
                                     : FindActionPair(t, rule.before, rule.after);
      if (hit.row >= 2) expected.push_back(ActionPairErrorText(hit.row, *hit.track, rule.message));
    }
    ASSERT_EQ(ActionCheckMessages(t), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace kestrel
