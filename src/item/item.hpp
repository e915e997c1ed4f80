// The annotated item: a function with a body, read into its record.
#pragma once

#include "item/read_options.hpp"
#include "item/record.hpp"

namespace corresponds {

Result<FunctionItem> read_function_item(const TokenStream& item, const ReadOptions& options = {});

}  // namespace corresponds
