// TempDir is header-only; this file keeps the support library non-empty.
#include "TempDir.h"
