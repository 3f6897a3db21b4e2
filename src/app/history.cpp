// The project's undo history.
#include "app/history.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace kestrel {
namespace {

enum OpKind : unsigned char {
  kCellOp = 1,      // column, row, old text, new text
  kRowOp = 2,       // row, old cells, new cells
  kInsertOp = 3,    // first, count (empty rows)
  kEraseOp = 4,     // first, count, the rows
  kInsertAtOp = 5,  // indices (empty rows)
  kEraseAtOp = 6,   // indices, the rows
};

void PutNumber(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

uint64_t GetNumber(const std::string& in, size_t& at) {
  uint64_t value = 0;
  for (int shift = 0; at < in.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    value |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) break;
  }
  return value;
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, text.size());
  out += text;
}

std::string GetText(const std::string& in, size_t& at) {
  const size_t size = GetNumber(in, at);
  std::string text = in.substr(at, size);
  at += size;
  return text;
}

void SkipText(const std::string& in, size_t& at) { at += GetNumber(in, at); }

void PutRow(std::string& out, const std::vector<std::string>& cells) {
  PutNumber(out, cells.size());
  for (const auto& cell : cells) PutText(out, cell);
}

// A row of a grid as PutRow writes its cells, read in place.
void PutGridRow(std::string& out, const Grid& grid, int row) {
  std::vector<std::string_view> cells(row >= 0 && row < grid.RowCount() ? grid.ColumnCount() : 0);
  grid.RowCells(row, cells);
  PutNumber(out, cells.size());
  for (const std::string_view cell : cells) PutText(out, cell);
}

std::vector<std::string> GetRow(const std::string& in, size_t& at) {
  std::vector<std::string> cells(GetNumber(in, at));
  for (auto& cell : cells) cell = GetText(in, at);
  return cells;
}

void SkipRow(const std::string& in, size_t& at) {
  for (uint64_t n = GetNumber(in, at); n > 0; --n) SkipText(in, at);
}

void PutIndices(std::string& out, const std::vector<int>& rows) {
  PutNumber(out, rows.size());
  int previous = 0;
  for (int row : rows) {
    PutNumber(out, static_cast<uint64_t>(row - previous));
    previous = row;
  }
}

std::vector<int> GetIndices(const std::string& in, size_t& at) {
  std::vector<int> rows(GetNumber(in, at));
  int previous = 0;
  for (int& row : rows) {
    row = previous + static_cast<int>(GetNumber(in, at));
    previous = row;
  }
  return rows;
}

// The offset after the change that starts at `at`.
size_t SkipOp(const std::string& in, size_t at) {
  const auto kind = static_cast<unsigned char>(in[at]);
  at += 2;
  switch (kind) {
    case kCellOp:
      GetNumber(in, at);
      GetNumber(in, at);
      SkipText(in, at);
      SkipText(in, at);
      break;
    case kRowOp:
      GetNumber(in, at);
      SkipRow(in, at);
      SkipRow(in, at);
      break;
    case kInsertOp:
      GetNumber(in, at);
      GetNumber(in, at);
      break;
    case kEraseOp: {
      GetNumber(in, at);
      for (uint64_t n = GetNumber(in, at); n > 0; --n) SkipRow(in, at);
      break;
    }
    case kInsertAtOp:
      GetIndices(in, at);
      break;
    case kEraseAtOp: {
      const size_t n = GetIndices(in, at).size();
      for (size_t i = 0; i < n; ++i) SkipRow(in, at);
      break;
    }
    default:
      at = in.size();
      break;
  }
  return at;
}

size_t StepBytes(const std::string& ops) { return ops.capacity() + 128; }

// Steps larger than this are kept deflated: their changes repeat themselves
// (rows of the same shape, the same names) and shrink several times over.
constexpr size_t kDeflateFrom = size_t{64} << 10;

}  // namespace

History::History(std::vector<Grid*> tables, HistoryLimits limits)
    : tables_(std::move(tables)), limits_(limits) {
  for (Grid* table : tables_) table->SetObserver(this);
  Clear();
}

History::~History() {
  for (Grid* table : tables_) table->SetObserver(nullptr);
}

int History::TableOf(const Grid& grid) const {
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (tables_[i] == &grid) return static_cast<int>(i);
  }
  return -1;
}

void History::OpenPending(const EditPlace& where, int mergeKey) {
  pending_ = Step{};
  pending_.before = where;
  pending_.after = where;
  pending_.mergeKey = mergeKey;
  pendingChanged_ = false;
}

void History::Begin(const EditPlace& where, int mergeKey) {
  CloseImplicit();
  if (depth_++ == 0) {
    if (mergeKey != 0 && mergeKey == OpenBurstKey()) {
      pending_ = std::move(steps_.back());
      bytes_ -= StepBytes(pending_.ops);
      steps_.pop_back();
      Inflate(pending_);
      --position_;
      pendingChanged_ = false;
    } else {
      burstOpen_ = false;
      OpenPending(where, mergeKey);
    }
    marks_.clear();
  }
  // A write in this scope never merges into one made before it, so what the
  // scope did can be taken back alone.
  pending_.lastCell = std::string::npos;
  marks_.push_back({pending_.ops.size(), pending_.asides.size(), revision_, pendingChanged_});
}

void History::RollBack() {
  if (depth_ == 0 || marks_.empty() || replaying_) return;
  // Changes joined to the previous step belong to it; the scope's own start
  // after the join.
  if (joining_ || joinWaiting_) EndJoin();
  const ScopeMark mark = marks_.back();
  if (pending_.ops.size() > mark.ops) {
    Step made;
    made.ops = pending_.ops.substr(mark.ops);
    Replay(made, false);
    pending_.ops.resize(mark.ops);
  }
  for (size_t i = pending_.asides.size(); i > mark.asides; --i) pending_.asides[i - 1]->Undone();
  pending_.asides.resize(std::min(pending_.asides.size(), mark.asides));
  pending_.lastCell = std::string::npos;
  revision_ = mark.revision;
  pendingChanged_ = mark.changed;
}

void History::End(const EditPlace& where) {
  if (depth_ == 0) return;
  if (!marks_.empty()) marks_.pop_back();
  if (--depth_ > 0) return;
  lastPlace_ = where;
  if (pending_.ops.empty()) return;
  if (pendingChanged_) pending_.after = where;
  pending_.revision = revision_;
  burstOpen_ = pending_.mergeKey != 0;
  Push(std::move(pending_));
  pending_ = Step{};
}

void History::BeginJoin() {
  if (joining_ || depth_ == 0 || implicit_ || !pending_.ops.empty() || position_ == 0 ||
      position_ != static_cast<int>(steps_.size())) {
    return;
  }
  // The step is taken up again only when a change comes.
  joinWaiting_ = true;
}

void History::TakeUpJoinedStep() {
  if (!joinWaiting_ || replaying_) return;
  joinWaiting_ = false;
  joining_ = true;
  joinedScope_ = std::move(pending_);
  pending_ = std::move(steps_.back());
  bytes_ -= StepBytes(pending_.ops);
  steps_.pop_back();
  --position_;
  Inflate(pending_);
  pendingChanged_ = false;
}

void History::EndJoin() {
  joinWaiting_ = false;
  if (!joining_) return;
  joining_ = false;
  pending_.revision = revision_;
  const int key = pending_.mergeKey;
  Push(std::move(pending_));
  pending_ = std::move(joinedScope_);
  joinedScope_ = Step{};
  pendingChanged_ = false;
  burstOpen_ = burstOpen_ && key != 0;
}

void History::Label(std::string_view label) {
  if (depth_ == 0 || !pending_.label.empty()) return;
  pending_.label = label;
}

void History::Attach(std::shared_ptr<StepAside> aside) {
  if (depth_ == 0 || !aside) return;
  pending_.asides.push_back(std::move(aside));
}

std::string History::UndoLabel() const {
  return position_ > 0 ? steps_[position_ - 1].label : std::string();
}

std::string History::RedoLabel() const {
  return position_ < static_cast<int>(steps_.size()) ? steps_[position_].label : std::string();
}

int History::OpenBurstKey() const {
  if (!burstOpen_ || position_ == 0 || position_ != static_cast<int>(steps_.size())) return 0;
  return steps_.back().mergeKey;
}

void History::CloseImplicit() {
  if (!implicit_) return;
  implicit_ = false;
  depth_ = 1;
  End(lastPlace_);
}

void History::Deflate(Step& step) {
  if (step.rawSize != 0 || step.ops.size() < kDeflateFrom) return;
  uLongf size = compressBound(step.ops.size());
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(step.ops.data()), step.ops.size(),
                Z_BEST_SPEED) != Z_OK) {
    return;  // kept as it is
  }
  packed.resize(size);
  packed.shrink_to_fit();
  step.rawSize = step.ops.size();
  step.ops = std::move(packed);
}

void History::Inflate(Step& step) {
  if (step.rawSize == 0) return;
  std::string ops(step.rawSize, '\0');
  uLongf size = step.rawSize;
  uncompress(reinterpret_cast<Bytef*>(ops.data()), &size,
             reinterpret_cast<const Bytef*>(step.ops.data()), step.ops.size());
  ops.resize(size);
  step.ops = std::move(ops);
  step.rawSize = 0;
}

void History::Push(Step step) {
  steps_.erase(steps_.begin() + position_, steps_.end());
  step.ops.shrink_to_fit();
  Deflate(step);
  bytes_ += StepBytes(step.ops);
  steps_.push_back(std::move(step));
  position_ = static_cast<int>(steps_.size());
  Trim();
}

void History::Trim() {
  while (steps_.size() > 1 &&
         (static_cast<int>(steps_.size()) > limits_.maxSteps || bytes_ > limits_.maxBytes)) {
    if (position_ > 0) {
      baseRevision_ = steps_.front().revision;
      bytes_ -= StepBytes(steps_.front().ops);
      steps_.pop_front();
      --position_;
    } else {
      bytes_ -= StepBytes(steps_.back().ops);
      steps_.pop_back();
    }
  }
}

bool History::CanUndo() const { return depth_ == 0 && (position_ > 0 || implicit_); }
bool History::CanRedo() const {
  return depth_ == 0 && !implicit_ && position_ < static_cast<int>(steps_.size());
}

int History::UndoSteps() const { return position_ + (implicit_ && !pending_.ops.empty()); }

size_t History::Bytes() const { return bytes_ + StepBytes(pending_.ops); }

std::optional<EditPlace> History::Undo() {
  CloseImplicit();
  if (depth_ > 0 || position_ == 0) return std::nullopt;
  burstOpen_ = false;
  const Step& step = steps_[--position_];
  Replay(step, false);
  revision_ = position_ > 0 ? steps_[position_ - 1].revision : baseRevision_;
  for (auto it = step.asides.rbegin(); it != step.asides.rend(); ++it) (*it)->Undone();
  return step.before;
}

std::optional<EditPlace> History::Redo() {
  CloseImplicit();
  if (depth_ > 0 || position_ >= static_cast<int>(steps_.size())) return std::nullopt;
  burstOpen_ = false;
  const Step& step = steps_[position_++];
  Replay(step, true);
  revision_ = step.revision;
  for (const auto& aside : step.asides) aside->Redone();
  return step.after;
}

void History::NoteWriteAccess(const Grid& grid) {
  if (depth_ == 0 && !replaying_ && grid.Observer() == this) changedOutsideScope_ = true;
}

void History::Suspend() {
  for (Grid* table : tables_) table->SetObserver(nullptr);
}

void History::Pause() {
  ++paused_;
  for (Grid* table : tables_) table->SetObserver(nullptr);
}

void History::Resume() {
  if (paused_ > 0) --paused_;
}

void History::Clear() {
  if (paused_ == 0) {
    for (Grid* table : tables_) table->SetObserver(this);
  }
  steps_.clear();
  position_ = 0;
  bytes_ = 0;
  implicit_ = false;
  OpenPending(lastPlace_, pending_.mergeKey);
  burstOpen_ = false;
  changedOutsideScope_ = false;
  revision_ = baseRevision_ = nextRevision_++;
}

bool History::StartRecord(const Grid& grid, int kind) {
  if (replaying_) return false;
  if (depth_ == 0 && !implicit_) {
    implicit_ = true;
    changedOutsideScope_ = true;
    burstOpen_ = false;
    OpenPending(lastPlace_, 0);
  }
  if (!pendingChanged_) {
    pendingChanged_ = true;
    revision_ = nextRevision_++;
  }
  pending_.lastCell = std::string::npos;
  pending_.ops.push_back(static_cast<char>(kind));
  pending_.ops.push_back(static_cast<char>(TableOf(grid)));
  return true;
}

void History::CellChanging(const Grid& grid, int column, int row, const std::string& text) {
  Tell(grid, column, row, row, false);
  if (replaying_) return;
  TakeUpJoinedStep();
  const int table = TableOf(grid);
  std::string before = grid.Cell(column, row);
  if (pending_.lastCell != std::string::npos && (depth_ > 0 || implicit_) &&
      pending_.cellTable == table && pending_.cellColumn == column && pending_.cellRow == row) {
    // The same cell again: keep the text it had before the first write.
    size_t at = pending_.lastCell + 2;
    GetNumber(pending_.ops, at);
    GetNumber(pending_.ops, at);
    before = GetText(pending_.ops, at);
    pending_.ops.resize(pending_.lastCell);
  }
  StartRecord(grid, kCellOp);
  const size_t start = pending_.ops.size() - 2;
  PutNumber(pending_.ops, static_cast<uint64_t>(column));
  PutNumber(pending_.ops, static_cast<uint64_t>(row));
  PutText(pending_.ops, before);
  PutText(pending_.ops, text);
  pending_.lastCell = start;
  pending_.cellTable = table;
  pending_.cellColumn = column;
  pending_.cellRow = row;
}

void History::RowChanging(const Grid& grid, int row, const std::vector<std::string>& cells) {
  Tell(grid, -1, row, row, false);
  TakeUpJoinedStep();
  if (!StartRecord(grid, kRowOp)) return;
  PutNumber(pending_.ops, static_cast<uint64_t>(row));
  PutGridRow(pending_.ops, grid, row);
  PutRow(pending_.ops, cells);
}

void History::RowsInserted(const Grid& grid, int at, int count) {
  Tell(grid, -1, at, at + count - 1, true);
  TakeUpJoinedStep();
  if (!StartRecord(grid, kInsertOp)) return;
  PutNumber(pending_.ops, static_cast<uint64_t>(at));
  PutNumber(pending_.ops, static_cast<uint64_t>(count));
}

void History::RowsErasing(const Grid& grid, int first, int count) {
  Tell(grid, -1, first, first + count - 1, true);
  TakeUpJoinedStep();
  if (!StartRecord(grid, kEraseOp)) return;
  PutNumber(pending_.ops, static_cast<uint64_t>(first));
  PutNumber(pending_.ops, static_cast<uint64_t>(count));
  for (int r = first; r < first + count; ++r) PutGridRow(pending_.ops, grid, r);
}

void History::RowsInsertedAt(const Grid& grid, const std::vector<int>& rows) {
  if (!rows.empty()) Tell(grid, -1, rows.front(), rows.back(), true);
  TakeUpJoinedStep();
  if (!StartRecord(grid, kInsertAtOp)) return;
  PutIndices(pending_.ops, rows);
}

void History::RowsErasingAt(const Grid& grid, const std::vector<int>& rows) {
  if (!rows.empty()) Tell(grid, -1, rows.front(), rows.back(), true);
  TakeUpJoinedStep();
  if (!StartRecord(grid, kEraseAtOp)) return;
  PutIndices(pending_.ops, rows);
  for (int r : rows) PutGridRow(pending_.ops, grid, r);
}

void History::Replay(const Step& step, bool forward) {
  std::string inflated;
  if (step.rawSize != 0) {
    Step copy;
    copy.ops = step.ops;
    copy.rawSize = step.rawSize;
    Inflate(copy);
    inflated = std::move(copy.ops);
  }
  const std::string& ops = step.rawSize != 0 ? inflated : step.ops;
  std::vector<size_t> starts;
  for (size_t at = 0; at < ops.size(); at = SkipOp(ops, at)) starts.push_back(at);
  if (!forward) std::reverse(starts.begin(), starts.end());
  replaying_ = true;
  for (size_t start : starts) {
    size_t at = start;
    const auto kind = static_cast<unsigned char>(ops[at]);
    const auto table = static_cast<unsigned char>(ops[at + 1]);
    at += 2;
    if (table >= tables_.size()) continue;
    Grid& grid = *tables_[table];
    switch (kind) {
      case kCellOp: {
        const int column = static_cast<int>(GetNumber(ops, at));
        const int row = static_cast<int>(GetNumber(ops, at));
        std::string before = GetText(ops, at);
        std::string after = GetText(ops, at);
        grid.SetCell(column, row, forward ? std::move(after) : std::move(before));
        break;
      }
      case kRowOp: {
        const int row = static_cast<int>(GetNumber(ops, at));
        auto before = GetRow(ops, at);
        auto after = GetRow(ops, at);
        grid.SetRow(row, forward ? std::move(after) : std::move(before));
        break;
      }
      case kInsertOp: {
        const int first = static_cast<int>(GetNumber(ops, at));
        const int count = static_cast<int>(GetNumber(ops, at));
        forward ? grid.InsertRowsAt(first, count) : grid.EraseRows(first, count);
        break;
      }
      case kEraseOp: {
        const int first = static_cast<int>(GetNumber(ops, at));
        const int count = static_cast<int>(GetNumber(ops, at));
        if (forward) {
          grid.EraseRows(first, count);
          break;
        }
        grid.InsertRowsAt(first, count);
        for (int r = first; r < first + count; ++r) grid.SetRow(r, GetRow(ops, at));
        break;
      }
      case kInsertAtOp: {
        const auto rows = GetIndices(ops, at);
        forward ? grid.InsertEmptyRowsAt(rows) : grid.EraseRowsAt(rows);
        break;
      }
      case kEraseAtOp: {
        const auto rows = GetIndices(ops, at);
        if (forward) {
          grid.EraseRowsAt(rows);
          break;
        }
        grid.InsertEmptyRowsAt(rows);
        for (int r : rows) grid.SetRow(r, GetRow(ops, at));
        break;
      }
      default:
        break;
    }
  }
  replaying_ = false;
}

}  // namespace kestrel
