// Column numbers of the page table, named once.
#pragma once

namespace kestrel::col {

inline constexpr int kPageColumns = 42;

// Section rows (rows 1 .. row count - 1).
inline constexpr int kBgp = 0;             // background material name
inline constexpr int kBgpAct = 1;          // background action word
inline constexpr int kBgm = 2;             // music material name
inline constexpr int kBgmAct = 3;          // music action word
inline constexpr int kSe = 4;              // sound-effect material name
inline constexpr int kEffectKind = 5;      // effect kind word
inline constexpr int kEffectPattern = 6;   // "イン", "アウト" or empty
inline constexpr int kEffectType = 7;      // effect type word
inline constexpr int kEffectBar = 8;       // duration in tenths of a second
inline constexpr int kEffectColor = 9;     // colour number
inline constexpr int kLeftName = 10;
inline constexpr int kLeftPattern = 11;
inline constexpr int kLeftAct = 12;
inline constexpr int kCenterName = 13;
inline constexpr int kCenterPattern = 14;
inline constexpr int kCenterAct = 15;
inline constexpr int kRightName = 16;
inline constexpr int kRightPattern = 17;
inline constexpr int kRightAct = 18;
inline constexpr int kStageColor = 19;     // colour number
inline constexpr int kSection = 20;        // section number within the page, 1-based
inline constexpr int kSectionCount = 21;   // sections of the page
inline constexpr int kPage = 22;           // page number, 1-based
inline constexpr int kPageCount = 23;      // row 1 only: number of pages
inline constexpr int kSectionPoints = 24;  // digits of the section ends, then "0"
inline constexpr int kText = 25;           // page text on the page's first row; "\n" as backslash n
// 26 .. 34 hold the material lists while a project file is written or read.
inline constexpr int kSaveCharaName = 26;
inline constexpr int kSaveCharaPattern = 27;
inline constexpr int kSaveCharaFile = 28;
inline constexpr int kSaveBgmName = 29;
inline constexpr int kSaveBgmFile = 30;
inline constexpr int kSaveBgpName = 31;
inline constexpr int kSaveBgpFile = 32;
inline constexpr int kSaveSeName = 33;
inline constexpr int kSaveSeFile = 34;
inline constexpr int kWindowColor = 35;    // text-window colour number
inline constexpr int kWindowAlpha = 36;    // text-window transparency
inline constexpr int kOwnOptions = 37;     // "1" own options, "" shared, "0" appended page
inline constexpr int kTxtSpeed = 39;
inline constexpr int kActionSpeed = 40;
inline constexpr int kActionWait = 41;

// Header row (row 0).
inline constexpr int kMagic = 0;
inline constexpr int kSavedRowCount = 1;
inline constexpr int kLoadCheck = 20;      // "0" show loading percentage, "1" do not
inline constexpr int kWindowCheck = 21;    // "1" text window not coloured
inline constexpr int kTxtType = 38;        // "0" 4-line, "1" 10-line

// Material lists.
inline constexpr int kMaterialName = 0;    // all lists
inline constexpr int kMaterialFile = 1;    // background, music and sound-effect lists
inline constexpr int kCharaName = 0;
inline constexpr int kCharaPattern = 1;
inline constexpr int kCharaFile = 2;

}  // namespace kestrel::col
