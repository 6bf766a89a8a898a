#include "Bajo.h"
