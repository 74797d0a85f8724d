#include "browser/ui/FileListView.h"
