#include "browser/ui/FolderTreeView.h"
