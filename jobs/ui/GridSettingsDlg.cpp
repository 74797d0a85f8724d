#include "jobs/ui/GridSettingsDlg.h"
