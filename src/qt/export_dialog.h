// The export dialog: the game's title, a folder or one ZIP file, and where.
#pragma once

#include <optional>

#include "app/platform.h"

class QWidget;

namespace kestrel::qt {

// Shows the dialog over `parent` until the author exports or cancels.
std::optional<ExportDialogAnswer> RunExportDialog(QWidget* parent,
                                                  const ExportDialogRequest& request);

}  // namespace kestrel::qt
