#include "browser/ShellFolder.h"
