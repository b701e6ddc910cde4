#include "frontend/types/type_factory.h"
