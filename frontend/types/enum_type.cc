#include "frontend/types/enum_type.h"
