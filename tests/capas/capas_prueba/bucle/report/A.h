#pragma once
#include "report/B.h"
