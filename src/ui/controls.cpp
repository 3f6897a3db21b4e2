// Control models.
#include "ui/controls.h"

#include <algorithm>

#include "core/text/display_lines.h"

namespace kestrel {
namespace {

thread_local InputGateForNewControls* madeUnder = nullptr;

}  // namespace

// Runs a user entry point inside the control's gate; input that arrives
// while the control is still handling earlier input is dropped.
class UserInput {
 public:
  explicit UserInput(const Observable& source)
      : source_(source),
        gate_(source.inputDepth_ == 0 ? source.Gate() : nullptr),
        dropped_(source.inputDepth_ > 0) {
    ++source_.inputDepth_;
    if (gate_) gate_->BeginUserInput(source);
  }
  ~UserInput() {
    if (gate_) gate_->EndUserInput();
    --source_.inputDepth_;
  }
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;
  bool Dropped() const { return dropped_; }

 private:
  const Observable& source_;
  InputGate* gate_;
  bool dropped_;
};

InputGateForNewControls::InputGateForNewControls(InputGate* gate)
    : gate_(gate), previous_(madeUnder) {
  madeUnder = this;
}

InputGateForNewControls::~InputGateForNewControls() {
  Release();
  // Models that outlive the list no longer name it.
  for (const Observable* model : made_) const_cast<Observable*>(model)->madeUnder_ = nullptr;
}

void InputGateForNewControls::Release() {
  if (released_) return;
  released_ = true;
  madeUnder = previous_;
}

Observable::Observable() : gate_(madeUnder ? madeUnder->gate_ : nullptr), madeUnder_(madeUnder) {
  if (madeUnder_) madeUnder_->made_.push_back(this);
}

Observable::~Observable() {
  if (!madeUnder_) return;
  // Models go in the reverse order they came: look from the end.
  auto& made = madeUnder_->made_;
  const auto it = std::find(made.rbegin(), made.rend(), this);
  if (it != made.rend()) made.erase(std::next(it).base());
}

int Observable::Subscribe(Listener listener) {
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Observable::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Observable::Notify() {
  if (listeners_.empty()) return;
  // A listener may subscribe or unsubscribe while being told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener();
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify();
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Notify();
}

void Control::SetGeometry(Rect geometry) {
  if (geometry_ == geometry) return;
  geometry_ = geometry;
  Notify();
}

void Control::SetToolTip(std::string text) {
  if (toolTip_ == text) return;
  toolTip_ = std::move(text);
  Notify();
}

void Control::RequestFocus() {
  ++focusRequests_;
  Notify();
}

void ComboBox::SetItems(std::vector<std::string> items) {
  if (items != items_) {
    items_ = std::move(items);
    ++itemsVersion_;
  }
  index_ = -1;
  Notify();
}

void ComboBox::SetItems(std::vector<std::string> items, std::string_view selected) {
  const auto it = std::find(items.begin(), items.end(), selected);
  const int index = it == items.end() ? -1 : static_cast<int>(it - items.begin());
  const bool changed = items != items_;
  if (!changed && index == index_) return;
  if (changed) {
    items_ = std::move(items);
    ++itemsVersion_;
  }
  index_ = index;
  Notify();
}

void ComboBox::ClearItems() {
  items_.clear();
  ++itemsVersion_;
  index_ = -1;
  Notify();
}

void ComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  ++itemsVersion_;
  Notify();
}

void ComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (index_ == index) return;
  index_ = index;
  Notify();
}

void ComboBox::SelectText(const std::string& text) {
  const auto it = std::find(items_.begin(), items_.end(), text);
  SetItemIndex(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
}

std::string ComboBox::Text() const { return index_ >= 0 ? items_[index_] : std::string(); }

void ComboBox::UserSelect(int index) {
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetItemIndex(index);
  if (onChange) onChange();
}

TrackBar::TrackBar(int min, int max, int position)
    : min_(min), max_(std::max(min, max)), position_(std::clamp(position, min_, max_)) {}

void TrackBar::SetPageStep(int step) {
  pageStep_ = step;
  Notify();
}

void TrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  const int clamped = std::clamp(position_, min_, max_);
  Notify();
  if (clamped != position_) SetPosition(clamped);
}

void TrackBar::UserSetPosition(int position) {
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetPosition(position);
}

void TrackBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Notify();
  if (onChange) onChange();
}

void CheckBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Notify();
}

void CheckBox::UserToggle() {
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetChecked(!checked_);
}

void CheckBox::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Notify();
  if (onClick) onClick();
}

void RadioGroup::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Notify();
}

void RadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  Notify();
}

void RadioGroup::UserSelect(int index) {
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetItemIndex(index);
}

void RadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index_ == index) return;
  index_ = index;
  Notify();
  if (onClick) onClick();
}

void TextBox::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  selStart_ = std::min(selStart_, text_.size());
  selLength_ = std::min(selLength_, text_.size() - selStart_);
  Notify();
  if (onChange) onChange();
}

void TextBox::UserSetText(std::string text) {
  const UserInput input(*this);
  if (input.Dropped()) return;
  if (inputFilter && !inputFilter(text)) {
    Notify();  // the shell shows the old text again
    return;
  }
  SetText(std::move(text));
}

void TextBox::SetWrapCells(int cells) {
  wrapCells_ = cells;
  Notify();
}

void TextBox::SetSelection(size_t start, size_t length) {
  selStart_ = std::min(start, text_.size());
  selLength_ = std::min(length, text_.size() - selStart_);
}

std::vector<std::string> TextBox::DisplayLines() const {
  return kestrel::DisplayLines(text_, wrapCells_ > 0 ? wrapCells_ : 1 << 30);
}

int TextBox::CaretLine() const {
  return DisplayLineAt(text_, selStart_, wrapCells_ > 0 ? wrapCells_ : 1 << 30);
}

void Label::SetCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Notify();
}

void Label::SetColor(int color) {
  if (color_ == color) return;
  color_ = color;
  Notify();
}

void Button::SetCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Notify();
}

void ColorSwatch::SetColor(int color) {
  if (color_ == color) return;
  color_ = color;
  Notify();
}

void ImageBox::SetPicture(std::shared_ptr<const Picture> picture, std::string path) {
  picture_ = std::move(picture);
  path_ = std::move(path);
  missing_.clear();
  pending_ = false;
  ++request_;
  Notify();
}

unsigned ImageBox::SetPending(std::string path) {
  picture_.reset();
  path_ = std::move(path);
  missing_.clear();
  pending_ = true;
  const unsigned request = ++request_;
  Notify();
  return request;
}

void ImageBox::SetMissing(std::string fileName) {
  picture_.reset();
  path_.clear();
  missing_ = std::move(fileName);
  pending_ = false;
  ++request_;
  Notify();
}

void TextBox::SetTextColor(int color) {
  if (hasTextColor_ && textColor_ == color) return;
  textColor_ = color;
  hasTextColor_ = true;
  Notify();
}

void ColorSwatch::SetOpacity(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (opacity_ == percent) return;
  opacity_ = percent;
  Notify();
}

void ImageBox::SetOpacity(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (opacity_ == percent) return;
  opacity_ = percent;
  Notify();
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, 0, 100);
  if (position_ == position) return;
  position_ = position;
  Notify();
}

void TabControl::SetCaptions(std::vector<std::string> captions) {
  captions_ = std::move(captions);
  Notify();
}

void TabControl::SetIndex(int index) {
  if (index_ == index) return;
  index_ = index;
  Notify();
}

void TabControl::UserSelect(int index) {
  if (index_ == index) return;
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetIndex(index);
  if (onChange) onChange();
}

void TimerModel::Tick() {
  const UserInput input(*this);
  if (input.Dropped()) return;
  if (onTimer) onTimer();
}

void TextBox::UserEnter() {
  const UserInput input(*this);
  if (input.Dropped()) return;
  if (onEnter) onEnter();
}

void Button::Click() {
  const UserInput input(*this);
  if (input.Dropped()) return;
  if (onClick) onClick();
}

void ColorSwatch::Click() {
  const UserInput input(*this);
  if (input.Dropped()) return;
  if (onClick) onClick();
}

void TimerModel::SetInterval(int ms) {
  interval_ = ms;
  Notify();
}

void TimerModel::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify();
}

void GridView::SetCell(int col, int row) {
  col_ = col;
  row_ = row;
  Notify();
}

void GridView::UserSelectCell(int col, int row) {
  const UserInput input(*this);
  if (input.Dropped()) return;
  SetCell(col, row);
  if (onSelectCell) onSelectCell();
}

}  // namespace kestrel
