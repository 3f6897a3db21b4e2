// Models of the window's controls: the state the behaviour reads and writes,
// without pixels. The Qt shell mirrors each model into one widget and
// forwards the user's changes through the User* calls.
//
// Semantics the behaviour relies on, kept here once:
// - a user's change always runs the control's handler;
// - program code selecting an item of a choice list never runs its handler;
// - program code setting a text box's text, a bar's position, a radio
//   group's choice or a check box's state runs the handler exactly when the
//   shown value changes; a bar clamps the value into its range first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/picture.h"

namespace kestrel {

class Observable;
class UserInput;

// Where user input enters the form. Every user entry point of a control (the
// User* calls, Click, a timer's Tick) runs between BeginUserInput and
// EndUserInput of the gate the control was made under, so the form can
// gather what the input changes into one edit.
class InputGate {
 public:
  virtual void BeginUserInput(const Observable& source) = 0;
  virtual void EndUserInput() = 0;

 protected:
  ~InputGate() = default;
};

// While one lives (and until Release), controls made on this thread take
// `gate` as theirs: the form holds one while it builds its controls. It
// keeps the models made meanwhile, so that the form can walk all of its
// controls (a model made later, or one gone again, is not among them).
class InputGateForNewControls {
 public:
  explicit InputGateForNewControls(InputGate* gate);
  ~InputGateForNewControls();
  InputGateForNewControls(const InputGateForNewControls&) = delete;
  InputGateForNewControls& operator=(const InputGateForNewControls&) = delete;
  void Release();
  // The models made under this gate, in the order they were made.
  const std::vector<const Observable*>& Made() const { return made_; }

 private:
  friend class Observable;
  InputGate* gate_;
  InputGateForNewControls* previous_;
  bool released_ = false;
  std::vector<const Observable*> made_;
};

// Listeners are told after every change of a model's state (the Qt shell
// uses this to mirror the model into its widget).
class Observable {
 public:
  Observable();
  // A model stands for one thing on the screen: it is never copied.
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;
  virtual ~Observable();
  using Listener = std::function<void()>;
  int Subscribe(Listener listener);
  void Unsubscribe(int id);
  InputGate* Gate() const { return gate_; }
  // True while the user's input on this model is being carried out. Input
  // that arrives meanwhile (a modal box's own event loop delivering a key
  // to the control whose handler opened it) is dropped, never nested.
  bool InUserInput() const { return inputDepth_ > 0; }

 protected:
  void Notify();

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  InputGate* gate_;
  // The gate's list of models this one is in, if any.
  InputGateForNewControls* madeUnder_;
  friend class InputGateForNewControls;
  friend class UserInput;
  mutable int inputDepth_ = 0;
};

// Tells its listeners that something happened that no value of a control
// shows (picture files on disk changed).
class ChangeSignal : public Observable {
 public:
  void Raise() { Notify(); }
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

class Control : public Observable {
 public:
  bool Enabled() const { return enabled_; }
  bool Visible() const { return visible_; }
  const Rect& Geometry() const { return geometry_; }
  void SetEnabled(bool enabled);
  void SetVisible(bool visible);
  void SetGeometry(Rect geometry);
  // Shown when the pointer rests on the control (the key of its command).
  const std::string& ToolTip() const { return toolTip_; }
  void SetToolTip(std::string text);
  // Asks the shell to give the control the keyboard focus; the count tells
  // the shell (and tests) that a request came.
  void RequestFocus();
  int FocusRequests() const { return focusRequests_; }

 private:
  int focusRequests_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  Rect geometry_;
  std::string toolTip_;
};

// A drop-down choice list without free text.
class ComboBox : public Control {
 public:
  std::function<void()> onChange;

  const std::vector<std::string>& Items() const { return items_; }
  // Counts the changes of Items(), so that a view tells a new list from
  // the one it shows without comparing every item.
  std::uint64_t ItemsVersion() const { return itemsVersion_; }
  void SetItems(std::vector<std::string> items);  // selection cleared
  // The list and the first item equal to `selected` (or none) at once,
  // told to the views once.
  void SetItems(std::vector<std::string> items, std::string_view selected);
  void ClearItems();
  void AddItem(std::string item);
  int ItemIndex() const { return index_; }
  // Program selection: never runs onChange. Out of range clears it.
  void SetItemIndex(int index);
  // Selects the first item equal to the text, or clears the selection.
  void SelectText(const std::string& text);
  // The selected item's text; empty when nothing is selected.
  std::string Text() const;
  // The user's choice: always runs onChange.
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  std::uint64_t itemsVersion_ = 0;
  int index_ = -1;
};

// A track bar or scroll bar.
class TrackBar : public Control {
 public:
  TrackBar(int min = 0, int max = 100, int position = 0);
  std::function<void()> onChange;

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageStep() const { return pageStep_; }
  void SetPageStep(int step);
  // Sets the range; a position outside it is clamped, which counts as a change.
  void SetRange(int min, int max);
  void SetMax(int max) { SetRange(min_, max); }
  // Clamps; runs onChange when the position changes.
  void SetPosition(int position);
  void UserSetPosition(int position);

 private:
  int min_, max_, position_;
  int pageStep_ = 5;
};

class CheckBox : public Control {
 public:
  std::function<void()> onClick;

  bool Checked() const { return checked_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // Runs onClick when the state changes.
  void SetChecked(bool checked);
  void UserToggle();

 private:
  bool checked_ = false;
  std::string caption_;
};

class RadioGroup : public Control {
 public:
  std::function<void()> onClick;

  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& Items() const { return items_; }
  void SetCaption(std::string caption);
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return index_; }
  // Runs onClick when the choice changes.
  void SetItemIndex(int index);
  void UserSelect(int index);

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int index_ = -1;
};

// A single- or multi-line text box. Texts use "\n" as line break; a
// multi-line box wraps by the display-line rule when `wrapCells` > 0.
class TextBox : public Control {
 public:
  std::function<void()> onChange;

  const std::string& Text() const { return text_; }
  // Runs onChange when the text changes.
  void SetText(std::string text);
  // The user's edit. `inputFilter`, when set, may rewrite the text or refuse
  // it (returning false); a refused edit leaves the text as it was.
  void UserSetText(std::string text);
  std::function<bool(std::string&)> inputFilter;
  // The user pressed Enter in the box.
  std::function<void()> onEnter;
  void UserEnter();

  int WrapCells() const { return wrapCells_; }
  void SetWrapCells(int cells);
  // The colour number the text is drawn in, once set; until then the
  // desktop's own text colour.
  bool HasTextColor() const { return hasTextColor_; }
  int TextColor() const { return textColor_; }
  void SetTextColor(int color);

  // Caret and selection as byte offsets into Text(), kept by the shell.
  size_t SelStart() const { return selStart_; }
  size_t SelLength() const { return selLength_; }
  void SetSelection(size_t start, size_t length);
  bool Focused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }
  int FirstVisibleLine() const { return firstVisibleLine_; }
  void SetFirstVisibleLine(int line) { firstVisibleLine_ = line; }

  std::vector<std::string> DisplayLines() const;
  // The display line of the caret, or of the start of the selection.
  int CaretLine() const;

 private:
  std::string text_;
  int wrapCells_ = 0;
  int textColor_ = 0;
  bool hasTextColor_ = false;
  size_t selStart_ = 0;
  size_t selLength_ = 0;
  bool focused_ = false;
  int firstVisibleLine_ = 0;
};

class Label : public Control {
 public:
  explicit Label(std::string caption = {}) : caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int Color() const { return color_; }
  void SetColor(int color);

 private:
  std::string caption_;
  int color_ = 0;
};

class Button : public Control {
 public:
  explicit Button(std::string caption = {}) : caption_(std::move(caption)) {}
  std::function<void()> onClick;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  void Click();

 private:
  std::string caption_;
};

// A thin coloured line (the section markers) or a coloured panel.
class ColorSwatch : public Control {
 public:
  std::function<void()> onClick;
  int Color() const { return color_; }
  void SetColor(int color);
  // 0 to 100; a panel drawn over the stage may let it show through.
  int Opacity() const { return opacity_; }
  void SetOpacity(int percent);
  void Click();

 private:
  int color_ = 0;
  int opacity_ = 100;
};
using MarkerLine = ColorSwatch;

class ImageBox : public Control {
 public:
  const std::shared_ptr<const Picture>& Image() const { return picture_; }
  // The file the picture came from; empty when the box is clear.
  const std::string& Path() const { return path_; }
  void SetPicture(std::shared_ptr<const Picture> picture, std::string path);
  void ClearPicture() { SetPicture(nullptr, {}); }
  // The picture of `path` is on its way (decoded off the interactive
  // path): the box shows a placeholder until SetPicture or SetMissing.
  // Returns the request's number; an answer for any earlier number is stale.
  unsigned SetPending(std::string path);
  bool Pending() const { return pending_; }
  unsigned Request() const { return request_; }
  // A picture that could not be loaded: the box shows a placeholder with
  // the file's name instead. Cleared by every SetPicture.
  const std::string& MissingFile() const { return missing_; }
  void SetMissing(std::string fileName);
  // How opaque the picture is drawn, 0 to 100 (a character that leaves the
  // stage is drawn faded).
  int Opacity() const { return opacity_; }
  void SetOpacity(int percent);

 private:
  std::shared_ptr<const Picture> picture_;
  std::string path_;
  std::string missing_;
  int opacity_ = 100;
  bool pending_ = false;
  unsigned request_ = 0;  // counts every change of what the box shows
};

class ProgressBar : public Control {
 public:
  int Position() const { return position_; }
  void SetPosition(int position);

 private:
  int position_ = 0;
};

// Tab pages. Program code selecting a page never runs onChange.
class TabControl : public Control {
 public:
  std::function<void()> onChange;

  const std::vector<std::string>& Captions() const { return captions_; }
  void SetCaptions(std::vector<std::string> captions);
  int Index() const { return index_; }
  void SetIndex(int index);
  void UserSelect(int index);

 private:
  std::vector<std::string> captions_;
  int index_ = 0;
};

// A repeating timer; the shell runs it while it is enabled.
class TimerModel : public Observable {
 public:
  std::function<void()> onTimer;
  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetInterval(int ms);
  void SetEnabled(bool enabled);
  void Tick();

 private:
  int interval_ = 50;
  bool enabled_ = false;
};

// A view of a string grid (a material list): the focused cell. The shell
// reads the cells from the grid itself; Refresh tells it the grid changed.
class GridView : public Control {
 public:
  std::function<void()> onSelectCell;
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCell(int col, int row);  // program: no handler
  void UserSelectCell(int col, int row);
  void Refresh() { Notify(); }
  // Column captions; none shows no header.
  std::vector<std::string> headers;

 private:
  int col_ = 0;
  int row_ = 0;
};

}  // namespace kestrel
