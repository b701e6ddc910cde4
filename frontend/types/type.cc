#include "frontend/types/type.h"
