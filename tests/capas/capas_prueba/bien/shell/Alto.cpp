#include "report/Bajo.h"

#include <QString>
