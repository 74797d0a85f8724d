#include "browser/ShellItemRecords.h"
