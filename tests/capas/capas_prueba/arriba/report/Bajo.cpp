#include "shell/Alto.h"
