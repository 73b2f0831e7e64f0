// The change of several files and its recovery now live beside the table engine, in platform/swaps; this header keeps
// the earlier place of their declarations working.
#pragma once

#include "platform/swaps/file_swap.h"
#include "platform/swaps/recovery.h"
