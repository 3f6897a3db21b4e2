// The ヘルプ menu: the key list is made from the key map itself, so every
// shortcut is listed and none that does not exist; the guide and the
// version are shown in boxes of their own.
#include <gtest/gtest.h>

#include <set>

#include "ui/help.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

TEST(Help, TheKeyListShowsEveryKeyOfTheKeyMap) {
  // The keys of every line, before its description.
  std::set<std::string> listed;
  const std::string list = KeyListText();
  for (size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2)) {
    const size_t end = list.find("　", at);
    std::string keys = list.substr(at + 2, end - at - 2);
    for (size_t from = 0;;) {
      const size_t bar = keys.find(" / ", from);
      listed.insert(keys.substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
  }
  std::set<std::string> bound;
  for (const KeyBinding& binding : KeyMap()) {
    std::string key(binding.key);
    if (key.ends_with("Enter")) continue;  // the keypad's, listed as Return is
    if (key.ends_with("Return")) key.replace(key.size() - 6, 6, "Enter");
    if (key.ends_with("Ins")) key += "ert";
    if (key.ends_with("Del")) key += "ete";
    bound.insert(key);
  }
  EXPECT_EQ(listed, bound);
}

TEST(Help, EveryCommandWithAKeyIsDescribed) {
  for (const KeyBinding& binding : KeyMap()) {
    EXPECT_FALSE(CommandDescription(binding.command).empty()) << binding.key;
  }
}

struct HelpMenu : testing::FormFixture {};

TEST_F(HelpMenu, EachItemShowsItsText) {
  std::vector<Command> commands;
  for (const MenuItem& item : HelpMenuItems()) commands.push_back(item.command);
  EXPECT_EQ(commands, (std::vector<Command>{Command::HelpKeys, Command::HelpGuide, Command::About}));
  for (Command command : commands) form.Run(command);
  ASSERT_EQ(platform.messages.size(), 3u);
  EXPECT_EQ(platform.messages[0].text, KeyListText());
  EXPECT_NE(platform.messages[1].text.find("F12"), std::string::npos);
  EXPECT_NE(platform.messages[2].text.find("バージョン 0.90"), std::string::npos);
  for (const auto& box : platform.messages) EXPECT_EQ(box.icon, MessageIcon::Information);
}

}  // namespace
}  // namespace kestrel
