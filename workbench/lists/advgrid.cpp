#include "advgrid.h"
