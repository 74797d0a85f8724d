#include "browser/FileListModel.h"
