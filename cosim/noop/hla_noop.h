#pragma once
#include "frame/core/hla_resign.h"
