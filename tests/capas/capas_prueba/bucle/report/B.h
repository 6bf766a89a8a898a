#pragma once
#include "report/C.h"
