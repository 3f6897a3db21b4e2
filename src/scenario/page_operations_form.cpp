// Page operations.
#include "scenario/page_operations_form.h"

#include "form/main_form.h"

namespace kestrel {

void PageOperations::DeletePage() {}
void PageOperations::InsertPage() {}
void PageOperations::InsertPageEX() {}

}  // namespace kestrel
