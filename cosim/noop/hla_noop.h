#pragma once
#include "core/hla_resign.h"
