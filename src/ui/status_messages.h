// The status bar's message as a model: each message has a cause, and goes
// when its cause ends (an undo takes back the move whose seams it warned of,
// the next find, a picture file that is back), rather than standing until
// another message happens to replace it. A short log keeps the latest ones.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "ui/controls.h"

namespace kestrel {

// Why a message is shown; a cause's end takes its message away.
enum class StatusCause {
  Notice,     // a command's outcome ("保存しました: …"): stays until the next message
  Seam,       // what the check found at the seams of a page change
  Find,       // a find that found nothing
  Picture,    // a picture file that cannot be shown
  Sound,      // a sound the preview cannot open or play
  Materials,  // material files of the project that are missing
};

class StatusMessages : public Observable {
 public:
  // Whether the message still holds, asked after every change of the
  // document; none holds until its cause ends.
  using Holds = std::function<bool()>;
  // How many messages the log keeps.
  static constexpr size_t kLogSize = 20;

  // Shows `text` for `cause`, in place of the message shown now.
  void Show(StatusCause cause, std::string text, Holds holds = {});
  // The cause ended: its message goes (a message of another cause stays).
  void End(StatusCause cause);
  // After a change of the document: a message that no longer holds goes.
  void Recheck();

  // The same, with a longer `detail` for the message's tooltip (a file's
  // whole path behind its name).
  void ShowWithDetail(StatusCause cause, std::string text, std::string detail);

  const std::string& Text() const { return text_; }
  // What the tooltip says: the detail, else the text itself.
  const std::string& Detail() const { return detail_.empty() ? text_ : detail_; }
  StatusCause Cause() const { return cause_; }
  // The latest messages, oldest first.
  const std::deque<std::string>& Log() const { return log_; }
  // Told the text shown (empty once a message went).
  std::function<void(const std::string&)> onShown;

 private:
  void Set(StatusCause cause, std::string text, Holds holds);
  std::string text_;
  std::string detail_;
  StatusCause cause_ = StatusCause::Notice;
  Holds holds_;
  std::deque<std::string> log_;
};

}  // namespace kestrel
