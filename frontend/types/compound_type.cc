#include "frontend/types/compound_type.h"
