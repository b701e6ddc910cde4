#include "frontend/types/type_printing.h"
