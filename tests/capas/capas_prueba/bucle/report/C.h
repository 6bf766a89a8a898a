#pragma once
#include "report/A.h"
